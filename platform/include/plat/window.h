// Windows, messages, timers, painting and input of the headless window
// system.
#pragma once

#include "plat/types.h"

typedef LRESULT (*WNDPROC)(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
typedef void (*TIMERPROC)(HWND wnd, UINT msg, UINT_PTR id, DWORD time);

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_DRAWITEM 0x002B
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_CAPTURECHANGED 0x0215
#define WM_USER 0x0400

// Button messages and notifications.
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BN_CLICKED 0
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_BORDER 0x00800000L
#define WS_TABSTOP 0x00010000L
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_OWNERDRAW 0x0000000BL
#define BS_TYPEMASK 0x0000000FL

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008

// The built-in button class.
#define WC_BUTTONW u"BUTTON"

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_SHOWNA 8

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

#define HWND_TOP (reinterpret_cast<HWND>(static_cast<intptr_t>(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<intptr_t>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-2)))

#define GWL_WNDPROC (-4)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)

#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_ALLCHILDREN 0x0080
#define RDW_NOCHILDREN 0x0040
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

#define MK_LBUTTON 0x0001

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ICONERROR 0x00000010L
#define IDOK 1
#define IDCANCEL 2

// Owner-draw records.
#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_DISABLED 0x0004
#define ODS_FOCUS 0x0010

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT *LPDRAWITEMSTRUCT;

struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};
typedef CREATESTRUCTW *LPCREATESTRUCTW;

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG *LPMSG;

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT *LPPAINTSTRUCT;

// Classes and windows. A window belongs to the thread that created it.
PLATAPI WORD RegisterClassW(const WNDCLASSW *wc);
PLATAPI BOOL UnregisterClassW(LPCWSTR className, HINSTANCE inst);
PLATAPI BOOL GetClassInfoW(HINSTANCE inst, LPCWSTR className, WNDCLASSW *wc);
PLATAPI HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                             int width, int height, HWND parent, HMENU menuOrId, HINSTANCE inst, LPVOID param);
// Destroys the children first, then the window; each gets WM_DESTROY.
PLATAPI BOOL DestroyWindow(HWND wnd);
PLATAPI LRESULT DefWindowProcW(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
PLATAPI LRESULT CallWindowProcW(WNDPROC proc, HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
PLATAPI BOOL IsWindow(HWND wnd);
PLATAPI BOOL IsWindowVisible(HWND wnd);
PLATAPI BOOL IsWindowEnabled(HWND wnd);
PLATAPI BOOL EnableWindow(HWND wnd, BOOL enable);
PLATAPI HWND GetParent(HWND wnd);
PLATAPI HWND SetParent(HWND wnd, HWND parent);
PLATAPI HWND GetDesktopWindow(void);
PLATAPI DWORD GetWindowThreadProcessId(HWND wnd, DWORD *processId);
PLATAPI int GetDlgCtrlID(HWND wnd);
PLATAPI HWND GetDlgItem(HWND parent, int id);
// Negative sizes clamp to 0. Size changes are applied synchronously and
// what becomes visible is invalidated.
PLATAPI BOOL SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
PLATAPI BOOL MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL repaint);
PLATAPI BOOL ShowWindow(HWND wnd, int cmd);
PLATAPI BOOL GetWindowRect(HWND wnd, LPRECT rc);
PLATAPI BOOL GetClientRect(HWND wnd, LPRECT rc);
PLATAPI BOOL ClientToScreen(HWND wnd, LPPOINT pt);
PLATAPI BOOL ScreenToClient(HWND wnd, LPPOINT pt);
PLATAPI int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count);
PLATAPI HWND WindowFromPoint(POINT pt);
PLATAPI BOOL SetWindowTextW(HWND wnd, LPCWSTR text);
PLATAPI int GetWindowTextW(HWND wnd, LPWSTR buffer, int max);
PLATAPI int GetWindowTextLengthW(HWND wnd);
// GWL_USERDATA holds a full pointer.
PLATAPI LONG_PTR GetWindowLongW(HWND wnd, int index);
PLATAPI LONG_PTR SetWindowLongW(HWND wnd, int index, LONG_PTR value);
// Takes ownership of the region and deletes the previous one; null removes
// the shape.
PLATAPI int SetWindowRgn(HWND wnd, HRGN rgn, BOOL redraw);
PLATAPI HWND SetFocus(HWND wnd);
PLATAPI HWND GetFocus(void);
PLATAPI HWND SetCapture(HWND wnd);
PLATAPI BOOL ReleaseCapture(void);
PLATAPI HWND GetCapture(void);
// Headless: records the text and caption for the host and answers IDOK.
PLATAPI int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// Messages. SendMessageW to a window of the calling thread calls its
// procedure directly; to another thread's window it queues the message
// there and blocks until it is handled, while still handling messages sent
// to the calling thread. Safe from any thread.
PLATAPI LRESULT SendMessageW(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
PLATAPI BOOL PostMessageW(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
PLATAPI BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wp, LPARAM lp);
PLATAPI void PostQuitMessage(int exitCode);
PLATAPI BOOL GetMessageW(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax);
PLATAPI BOOL PeekMessageW(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove);
PLATAPI BOOL TranslateMessage(const MSG *msg);
PLATAPI LRESULT DispatchMessageW(const MSG *msg);
PLATAPI BOOL InSendMessage(void);

// Timers run on the platform clock; WM_TIMER comes from the owning
// thread's message loop, at most one pending per timer. The same id on the
// same window replaces the timer. After KillTimer no WM_TIMER for that id
// arrives, not even one already due. Safe from any thread.
PLATAPI UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
PLATAPI BOOL KillTimer(HWND wnd, UINT_PTR id);

// Painting. InvalidateRect accumulates the update region (null rectangle:
// the whole client area); WM_PAINT comes when nothing else is queued and
// BeginPaint clips to the update region. Safe from any thread.
PLATAPI BOOL InvalidateRect(HWND wnd, const RECT *rc, BOOL erase);
PLATAPI BOOL InvalidateRgn(HWND wnd, HRGN rgn, BOOL erase);
PLATAPI BOOL ValidateRect(HWND wnd, const RECT *rc);
PLATAPI BOOL RedrawWindow(HWND wnd, const RECT *rc, HRGN rgn, UINT flags);
PLATAPI BOOL UpdateWindow(HWND wnd);
PLATAPI BOOL GetUpdateRect(HWND wnd, LPRECT rc, BOOL erase);
PLATAPI HDC BeginPaint(HWND wnd, LPPAINTSTRUCT ps);
PLATAPI BOOL EndPaint(HWND wnd, const PAINTSTRUCT *ps);

// Double clicks: a second down within this time and distance of the first
// becomes WM_LBUTTONDBLCLK for classes with CS_DBLCLKS.
PLATAPI UINT GetDoubleClickTime(void);
#define PLAT_DOUBLECLICK_DISTANCE 4
// Stylus messages carry client coordinates as 16-bit signed numbers; points
// beyond this range are clamped to it.
#define PLAT_COORD_MIN (-32768)
#define PLAT_COORD_MAX 32767
