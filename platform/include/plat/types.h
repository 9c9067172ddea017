// Basic types, handles, geometry records and result constants of the
// platform layer. Names and numeric values follow the device's operating
// system so that component code reads as it would on the device; the
// declarations themselves are our own.
#pragma once

#include <cstddef>
#include <cstdint>

// PLATAPI marks the calls of the device's interface (C linkage);
// PLATCXXAPI the C++ calls of the host API.
#define PLATAPI extern "C" __attribute__((visibility("default")))
#define PLATCXXAPI __attribute__((visibility("default")))

typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef int INT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef size_t SIZE_T;

typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t UINT_PTR;
typedef uintptr_t DWORD_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

typedef void *LPVOID;
typedef const void *LPCVOID;

// Text is UTF-16 everywhere, as on the device; never wchar_t (32-bit here).
typedef char16_t WCHAR;
typedef WCHAR *LPWSTR;
typedef const WCHAR *LPCWSTR;
typedef char CHAR;
typedef CHAR *LPSTR;
typedef const CHAR *LPCSTR;

typedef DWORD COLORREF;

// Handles are opaque. Each kind is a distinct pointer type so that the
// compiler catches a bitmap passed where a window is expected. The values
// are table references inside the platform layer, never raw object
// addresses, so a stale or deleted handle makes a call fail instead of
// touching freed memory.
#define PLAT_DECLARE_HANDLE(name) \
  struct name##__;                \
  typedef struct name##__ *name

typedef void *HANDLE;
PLAT_DECLARE_HANDLE(HWND);
PLAT_DECLARE_HANDLE(HDC);
PLAT_DECLARE_HANDLE(HGDIOBJ);
PLAT_DECLARE_HANDLE(HBITMAP);
PLAT_DECLARE_HANDLE(HBRUSH);
PLAT_DECLARE_HANDLE(HFONT);
PLAT_DECLARE_HANDLE(HRGN);
PLAT_DECLARE_HANDLE(HPEN);
PLAT_DECLARE_HANDLE(HMODULE);
PLAT_DECLARE_HANDLE(HKEY);
PLAT_DECLARE_HANDLE(HMENU);
PLAT_DECLARE_HANDLE(HICON);
PLAT_DECLARE_HANDLE(HCURSOR);
typedef HMODULE HINSTANCE;

// GDI objects of every kind travel as HGDIOBJ through SelectObject and
// DeleteObject; these helpers keep the casts in one place.
inline HGDIOBJ AsGdiObj(HBITMAP h) { return reinterpret_cast<HGDIOBJ>(h); }
inline HGDIOBJ AsGdiObj(HBRUSH h) { return reinterpret_cast<HGDIOBJ>(h); }
inline HGDIOBJ AsGdiObj(HFONT h) { return reinterpret_cast<HGDIOBJ>(h); }
inline HGDIOBJ AsGdiObj(HRGN h) { return reinterpret_cast<HGDIOBJ>(h); }
inline HGDIOBJ AsGdiObj(HPEN h) { return reinterpret_cast<HGDIOBJ>(h); }

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

#define MAX_PATH 260

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT *LPRECT;
typedef const RECT *LPCRECT;

struct POINT {
  LONG x;
  LONG y;
};
typedef POINT *LPPOINT;

struct SIZE {
  LONG cx;
  LONG cy;
};
typedef SIZE *LPSIZE;

#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xFFFF))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xFF))
#define MAKELONG(a, b) \
  (static_cast<LONG>(static_cast<DWORD>(static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
// Signed coordinates packed into an lParam (stylus messages).
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(HIWORD(lp))))

#define RGB(r, g, b)                                                                 \
  (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                         (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>((c) & 0xFF))
#define GetGValue(c) (static_cast<BYTE>(((c) >> 8) & 0xFF))
#define GetBValue(c) (static_cast<BYTE>(((c) >> 16) & 0xFF))

// Error codes reported through GetLastError and the registry calls.
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_BAD_FORMAT 11L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_BADKEY 1010L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_DLL_INIT_FAILED 1114L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_TIMEOUT 1460L
#define ERROR_CANT_RESOLVE_FILENAME 1921L

PLATAPI DWORD GetLastError(void);
PLATAPI void SetLastError(DWORD code);

// Rectangle helpers.
PLATAPI BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom);
PLATAPI BOOL SetRectEmpty(LPRECT rc);
PLATAPI BOOL CopyRect(LPRECT dst, const RECT *src);
PLATAPI BOOL IsRectEmpty(const RECT *rc);
PLATAPI BOOL EqualRect(const RECT *a, const RECT *b);
PLATAPI BOOL PtInRect(const RECT *rc, POINT pt);
PLATAPI BOOL InflateRect(LPRECT rc, int dx, int dy);
PLATAPI BOOL OffsetRect(LPRECT rc, int dx, int dy);
PLATAPI BOOL IntersectRect(LPRECT dst, const RECT *a, const RECT *b);
PLATAPI BOOL UnionRect(LPRECT dst, const RECT *a, const RECT *b);
PLATAPI BOOL SubtractRect(LPRECT dst, const RECT *a, const RECT *b);
