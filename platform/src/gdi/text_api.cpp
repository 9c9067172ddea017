// Text: colours and modes of a DC, fonts, measuring and drawing.
#include <algorithm>
#include <mutex>

#include "gdi/blit.h"
#include "gdi/dc_target.h"
#include "gdi/font.h"
#include "gdi/row_convert.h"

using namespace plat::gdi;
using plat::RectSet;

namespace {

using Lock = std::lock_guard<std::mutex>;

// Requires the lock. The DC's font, opened at first use.
FontFace &FaceOf(DeviceContext *dc) {
  Font *font = FindFont(ToHandle<HFONT>(dc->font));
  if (!font) font = FindFont(ToHandle<HFONT>(StockObject(SYSTEM_FONT)));
  if (!font->face) font->face = FontFace::Open(font->logFont);
  return *font->face;
}

int TextLength(LPCWSTR text, int count) {
  if (!text) return 0;
  if (count >= 0) return count;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

int Sum(const std::vector<int> &v) {
  int64_t s = 0;
  for (int a : v) s += a;
  return static_cast<int>(std::min<int64_t>(s, INT32_MAX));
}

// Blends glyph coverage onto the surface: each channel moves from the
// pixel's colour towards the text colour by coverage / 255.
void BlendGlyph(const DrawTarget &t, const Glyph &g, int penX, int baseline, Xrgb colour, const RectSet &clip,
                PaletteMatcher *matcher) {
  RECT bounds = clip.Bounds();
  const uint32_t fr = (colour >> 16) & 0xFF, fg = (colour >> 8) & 0xFF, fb = colour & 0xFF;
  for (int gy = 0; gy < g.height; ++gy) {
    int y = baseline - g.top + gy;
    if (y < bounds.top || y >= bounds.bottom) continue;
    for (int gx = 0; gx < g.width; ++gx) {
      uint32_t a = g.alpha[static_cast<size_t>(gy) * g.width + gx];
      int x = penX + g.left + gx;
      if (a == 0 || x < bounds.left || x >= bounds.right || !clip.Contains(x, y)) continue;
      Xrgb under = DecodePixel(t.surface, GetRawPixel(t.surface, x, y));
      uint32_t r = (fr * a + ((under >> 16) & 0xFF) * (255 - a) + 127) / 255;
      uint32_t gg = (fg * a + ((under >> 8) & 0xFF) * (255 - a) + 127) / 255;
      uint32_t b = (fb * a + (under & 0xFF) * (255 - a) + 127) / 255;
      SetRawPixel(t.surface, x, y, EncodePixel(t.surface, MakeXrgb(r, gg, b), matcher));
    }
  }
}

uint32_t Raw(const Surface &s, COLORREF c, PaletteMatcher *m) { return EncodePixel(s, XrgbFromColorref(c), m); }

// Draws one line with its top-left corner at logical (x, y); fills the
// text's box with the background colour first when 'opaque'. Returns the
// width drawn.
int DrawRun(DrawTarget &t, int x, int y, const char16_t *text, int count, const int *dx, const RectSet &clip,
            bool opaque) {
  FontFace &face = FaceOf(t.dc);
  std::vector<int> advances;
  TextAdvances(face, text, count, &advances);
  if (dx)
    for (int i = 0; i < count; ++i) advances[i] = dx[i];
  int width = Sum(advances);
  PaletteMatcher matcher(t.surface.palette, t.surface.format.Indexed() ? 1 << t.surface.format.bpp : 0);
  int left = AddClamped(x, t.origin.x), top = AddClamped(y, t.origin.y);
  if (opaque) {
    FillPixels(t.surface, RECT{left, top, AddClamped(left, width), AddClamped(top, face.Height())},
               Raw(t.surface, t.dc->bkColor, &matcher), clip);
  }
  Xrgb colour = XrgbFromColorref(t.dc->textColor);
  int pen = left;
  int baseline = AddClamped(top, face.Ascent());
  for (int i = 0; i < count; ++i) {
    char32_t c = text[i];
    int step = advances[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
      step += advances[i];
    }
    BlendGlyph(t, face.GetGlyph(c), pen, baseline, colour, clip, &matcher);
    pen = AddClamped(pen, step);
  }
  return width;
}

}  // namespace

PLATAPI COLORREF SetBkColor(HDC dc, COLORREF color) {
  Lock lock(GdiMutex());
  DeviceContext *d = FindDc(dc);
  if (!d) return CLR_INVALID;
  COLORREF old = d->bkColor;
  d->bkColor = color & 0xFFFFFF;
  return old;
}

PLATAPI COLORREF GetBkColor(HDC dc) {
  Lock lock(GdiMutex());
  DeviceContext *d = FindDc(dc);
  return d ? d->bkColor : CLR_INVALID;
}

PLATAPI int SetBkMode(HDC dc, int mode) {
  Lock lock(GdiMutex());
  DeviceContext *d = FindDc(dc);
  if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = d->bkMode;
  d->bkMode = mode;
  return old;
}

PLATAPI COLORREF SetTextColor(HDC dc, COLORREF color) {
  Lock lock(GdiMutex());
  DeviceContext *d = FindDc(dc);
  if (!d) return CLR_INVALID;
  COLORREF old = d->textColor;
  d->textColor = color & 0xFFFFFF;
  return old;
}

PLATAPI HFONT CreateFontIndirectW(const LOGFONTW *lf) {
  if (!lf) return nullptr;
  auto f = std::make_shared<Font>();
  f->logFont = *lf;
  Lock lock(GdiMutex());
  return ToHandle<HFONT>(AddObject(std::move(f)));
}

// The reference point (x, y) is the top-left corner of the text.
// ETO_OPAQUE fills 'rc' with the background colour; ETO_CLIPPED keeps the
// text inside 'rc'. In OPAQUE background mode the text's own box is filled
// too.
PLATAPI BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT *rc, LPCWSTR text, UINT count,
                         const int *dx) {
  if (count > 0 && !text) return FALSE;
  if (count > INT32_MAX) return FALSE;
  DcAccess access(dc);
  if (!access.ok()) return FALSE;
  DrawTarget &t = access.first();
  if ((options & ETO_OPAQUE) && rc) {
    PaletteMatcher matcher(t.surface.palette, t.surface.format.Indexed() ? 1 << t.surface.format.bpp : 0);
    FillPixels(t.surface, t.ToSurface(*rc), Raw(t.surface, t.dc->bkColor, &matcher), t.clip);
  }
  if (count == 0) return TRUE;
  RectSet clip = t.clip;
  if ((options & ETO_CLIPPED) && rc) clip.Intersect(t.ToSurface(*rc));
  DrawRun(t, x, y, text, static_cast<int>(count), dx, clip, t.dc->bkMode == OPAQUE && !(options & ETO_OPAQUE));
  return TRUE;
}

// One line of text in a rectangle. DT_VCENTER and DT_BOTTOM take effect
// with DT_SINGLELINE, as on the device; line breaks are not made (the
// text is always laid out as one line). Returns the text height.
PLATAPI int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rc, UINT format) {
  if (!rc) return 0;
  int n = TextLength(text, count);
  if (format & DT_CALCRECT) {
    Lock lock(GdiMutex());
    DeviceContext *d = FindDc(dc);
    if (!d) return 0;
    FontFace &face = FaceOf(d);
    std::vector<int> advances;
    TextAdvances(face, text, n, &advances);
    rc->right = AddClamped(rc->left, Sum(advances));
    rc->bottom = AddClamped(rc->top, face.Height());
    return face.Height();
  }
  DcAccess access(dc);
  if (!access.ok()) return 0;
  DrawTarget &t = access.first();
  FontFace &face = FaceOf(t.dc);
  std::vector<int> advances;
  TextAdvances(face, text, n, &advances);
  int width = Sum(advances);
  int64_t x = rc->left;
  if (format & DT_CENTER)
    x = (int64_t{rc->left} + rc->right - width) / 2;
  else if (format & DT_RIGHT)
    x = int64_t{rc->right} - width;
  int64_t y = rc->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = (int64_t{rc->top} + rc->bottom - face.Height()) / 2;
    else if (format & DT_BOTTOM)
      y = int64_t{rc->bottom} - face.Height();
  }
  RectSet clip = t.clip;
  if (!(format & DT_NOCLIP)) clip.Intersect(t.ToSurface(*rc));
  if (n > 0)
    DrawRun(t, static_cast<int>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
            static_cast<int>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)), text, n, nullptr, clip,
            t.dc->bkMode == OPAQUE);
  return face.Height();
}

// Partial extents: dx[i] is the width of the first i + 1 code units (all
// 'count' entries are filled). With 'fit', *fit is the number of code units
// whose extent stays within maxExtent.
PLATAPI BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int *fit, int *dx,
                                   LPSIZE size) {
  if (count < 0 || (count > 0 && !text)) return FALSE;
  Lock lock(GdiMutex());
  DeviceContext *d = FindDc(dc);
  if (!d) return FALSE;
  FontFace &face = FaceOf(d);
  std::vector<int> advances;
  TextAdvances(face, text, count, &advances);
  int64_t extent = 0;
  int fitting = 0;
  for (int i = 0; i < count; ++i) {
    extent += advances[i];
    int clamped = static_cast<int>(std::min<int64_t>(extent, INT32_MAX));
    if (dx) dx[i] = clamped;
    if (extent <= maxExtent) fitting = i + 1;
  }
  if (fit) *fit = fitting;
  if (size) {
    size->cx = static_cast<LONG>(std::min<int64_t>(extent, INT32_MAX));
    size->cy = face.Height();
  }
  return TRUE;
}

PLATAPI BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size);
}
