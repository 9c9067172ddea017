// GDI drawing: device contexts, bitmaps, brushes, fonts, regions, blits
// and text, on the framebuffer screen.
#pragma once

#include "plat/types.h"

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14, "file header is 14 bytes");

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "information header is 40 bytes");
typedef BITMAPINFOHEADER *LPBITMAPINFOHEADER;

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

// A header followed by its colour table (or, with BI_BITFIELDS, by three
// DWORD masks red, green, blue).
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
typedef BITMAPINFO *LPBITMAPINFO;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
typedef BITMAP *LPBITMAP;

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

#define SRCCOPY 0x00CC0020UL
#define BLACKNESS 0x00000042UL
#define WHITENESS 0x00FF0062UL

#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define LOGPIXELSX 88
#define LOGPIXELSY 90

#define TRANSPARENT 1
#define OPAQUE 2

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800

#define CLR_INVALID 0xFFFFFFFFUL

// Region results and combine modes.
#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// Object kinds (GetObjectType) and stock objects.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

#define FW_NORMAL 400
#define FW_BOLD 700
#define LF_FACESIZE 32
struct LOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_LOOP 0x0008
#define SND_PURGE 0x0040
#define SND_FILENAME 0x00020000L

// Device contexts. GetDC gives a client-area DC of a window (null: the
// whole screen); it draws straight into the framebuffer, clipped to the
// window's visible part (children and siblings above clipped out, window
// region applied). A memory DC starts with a 1 x 1 monochrome bitmap.
PLATAPI HDC GetDC(HWND wnd);
PLATAPI HDC GetWindowDC(HWND wnd);
PLATAPI int ReleaseDC(HWND wnd, HDC dc);
PLATAPI HDC CreateCompatibleDC(HDC dc);
PLATAPI BOOL DeleteDC(HDC dc);
PLATAPI int GetDeviceCaps(HDC dc, int index);
PLATAPI HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
PLATAPI HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
// Refuses (FALSE) to delete a bitmap that is selected into a DC.
PLATAPI BOOL DeleteObject(HGDIOBJ obj);
PLATAPI HGDIOBJ GetStockObject(int index);
PLATAPI DWORD GetObjectType(HGDIOBJ obj);
// Bitmaps: BITMAP (or DIBSECTION for a DIB section); fonts: LOGFONTW.
// Reports a positive height for top-down DIB sections.
PLATAPI int GetObjectW(HGDIOBJ obj, int size, LPVOID out);

// Bitmaps. DIB sections at 1, 4, 8 bits (colour table), 16 (5-5-5, or bit
// fields 5-5-5 / 5-6-5), 24 and 32; negative height = top-down.
PLATAPI HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section,
                                 DWORD offset);
// A bitmap in the screen's format.
PLATAPI HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
PLATAPI HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits);

// Blits. Pixels are converted between all depths; a copy between two
// paletted bitmaps of the same depth copies indices. BitBlt writes only
// destination pixels whose source lies inside the source bitmap. 24 to 16
// bit conversion truncates (r >> 3, g >> 2, b >> 3); 16 to 24 bit expands
// by plain shifts (r5 << 3, g6 << 2, b5 << 3).
PLATAPI BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop);
PLATAPI BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx, int scy,
                        DWORD rop);
// Point sampling. The source rectangle follows the device's rule: for a
// bottom-up source ySrc counts from the bottom row; for a top-down source
// from the top row. Empty extents draw nothing. Returns the number of
// scan lines drawn (the destination height), 0 on failure.
PLATAPI int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                          int srcWidth, int srcHeight, const void *bits, const BITMAPINFO *info, UINT usage,
                          DWORD rop);
PLATAPI int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                              UINT startScan, UINT scanLines, const void *bits, const BITMAPINFO *info,
                              UINT usage);
PLATAPI COLORREF GetPixel(HDC dc, int x, int y);
PLATAPI COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);

// Brushes and filling.
PLATAPI HBRUSH CreateSolidBrush(COLORREF color);
PLATAPI int FillRect(HDC dc, const RECT *rc, HBRUSH brush);
PLATAPI HPEN CreatePen(int style, int width, COLORREF color);
PLATAPI BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
PLATAPI BOOL LineTo(HDC dc, int x, int y);

// Text, with a real proportional font.
PLATAPI COLORREF SetBkColor(HDC dc, COLORREF color);
PLATAPI COLORREF GetBkColor(HDC dc);
PLATAPI int SetBkMode(HDC dc, int mode);
PLATAPI COLORREF SetTextColor(HDC dc, COLORREF color);
PLATAPI BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT *rc, LPCWSTR text, UINT count,
                         const int *dx);
// Single-line drawing (DT_CENTER, DT_VCENTER, DT_SINGLELINE, DT_CALCRECT).
PLATAPI int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rc, UINT format);
PLATAPI BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int *fit, int *dx,
                                   LPSIZE size);
PLATAPI BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
PLATAPI HFONT CreateFontIndirectW(const LOGFONTW *lf);

// Regions: sets of rectangles.
#define RDH_RECTANGLES 1
struct RGNDATAHEADER {
  DWORD dwSize;    // of this header: 32
  DWORD iType;     // RDH_RECTANGLES
  DWORD nCount;    // rectangles that follow the header
  DWORD nRgnSize;  // bytes of the rectangles (may be 0)
  RECT rcBound;
};
static_assert(sizeof(RGNDATAHEADER) == 32, "region data header is 32 bytes");
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];  // nCount RECTs
};
typedef RGNDATA *LPRGNDATA;
// World transforms are not supported; ExtCreateRegion takes none.
struct XFORM {
  float eM11, eM12, eM21, eM22, eDx, eDy;
};

PLATAPI HRGN CreateRectRgn(int left, int top, int right, int bottom);
PLATAPI HRGN CreateRectRgnIndirect(const RECT *rc);
PLATAPI int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
PLATAPI int OffsetRgn(HRGN rgn, int dx, int dy);
PLATAPI BOOL PtInRegion(HRGN rgn, int x, int y);
PLATAPI int GetRgnBox(HRGN rgn, LPRECT rc);
PLATAPI BOOL EqualRgn(HRGN a, HRGN b);
PLATAPI BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
PLATAPI int SelectClipRgn(HDC dc, HRGN rgn);
// A region from a list of rectangles in one call. The rectangles may
// overlap and come in any order; listed in band order (top to bottom, and
// left to right within rows of equal top and bottom) the region is built
// in time linear in their number. count is the bytes of data, header
// included. Fails (null) for a transform, a header other than
// RDH_RECTANGLES of 32 bytes, or a count that does not fit the data.
PLATAPI HRGN ExtCreateRegion(const XFORM *xform, DWORD count, const RGNDATA *data);

// Sound: recorded for the host (there is no audio device).
PLATAPI BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags);
