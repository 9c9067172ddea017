// Brushes, pens, rectangle fills and lines.
#include <cstdlib>
#include <mutex>

#include "gdi/blit.h"
#include "gdi/dc_target.h"
#include "gdi/row_convert.h"

using namespace plat::gdi;

namespace {

// Turns a COLORREF into the bits the surface stores. The matcher gets 1 << bpp entries on an
// indexed surface and none on others, where EncodePixel does not use it. Red, COLORREF 0x0000FF,
// becomes Xrgb 0xFF0000 and is stored as 0xF800 on RGB565.
uint32_t RawColour(const Surface &s, COLORREF c) {
  PaletteMatcher matcher(s.palette, s.format.Indexed() ? 1 << s.format.bpp : 0);
  return EncodePixel(s, XrgbFromColorref(c), &matcher);
}

}  // namespace

PLATAPI HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<Brush>();
  b->color = color & 0xFFFFFF;
  // The brush is complete before the lock is taken, so the mutex covers just the table insertion.
  std::lock_guard<std::mutex> lock(GdiMutex());
  return ToHandle<HBRUSH>(AddObject(std::move(b)));
}

PLATAPI int FillRect(HDC dc, const RECT *rc, HBRUSH brush) {
  if (!rc) return 0;
  DcAccess access(dc);
  if (!access.ok()) return 0;
  Brush *b = FindBrush(brush);
  if (!b) return 0;
  // A hollow brush is a success that leaves the pixels as they are.
  if (b->hollow) return 1;
  DrawTarget &t = access.first();
  FillPixels(t.surface, t.ToSurface(*rc), RawColour(t.surface, b->color), t.clip);
  return 1;
}

// Pens draw one pixel wide whatever width they are given; styles other
// than the null pen (5) draw solid.
PLATAPI HPEN CreatePen(int style, int width, COLORREF color) {
  constexpr int kNullPenStyle = 5;
  if (style < 0 || style > 6) return nullptr;
  auto p = std::make_shared<Pen>();
  p->color = color & 0xFFFFFF;
  p->hollow = style == kNullPenStyle;
  std::lock_guard<std::mutex> lock(GdiMutex());
  return ToHandle<HPEN>(AddObject(std::move(p)));
}

PLATAPI BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  std::lock_guard<std::mutex> lock(GdiMutex());
  DeviceContext *d = FindDc(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->position;
  d->position = POINT{x, y};
  return TRUE;
}

// Draws from the current position up to, but not including, (x, y), and
// makes (x, y) the current position.
PLATAPI BOOL LineTo(HDC dc, int x, int y) {
  DcAccess access(dc);
  if (!access.ok()) return FALSE;
  DrawTarget &t = access.first();
  POINT from = t.dc->position;
  // The position moves before the pen is examined, so a null pen still advances it.
  t.dc->position = POINT{x, y};
  Pen *pen = FindPen(ToHandle<HPEN>(t.dc->pen));
  if (!pen || pen->hollow) return TRUE;
  uint32_t raw = RawColour(t.surface, pen->color);
  // Bresenham over the logical coordinates, in 64 bits.
  int64_t x0 = from.x, y0 = from.y, x1 = x, y1 = y;
  // ddy is kept negative so that one error term serves both axes. From (0, 0) to (3, 1), ddx is 3,
  // ddy is -1 and err starts at 2; the loop draws (0, 0), (1, 0) and (2, 1), then stops at the end
  // point undrawn.
  int64_t ddx = std::llabs(x1 - x0), ddy = -std::llabs(y1 - y0);
  int64_t stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
  int64_t err = ddx + ddy;
  RECT bounds = t.clip.Bounds();
  while (x0 != x1 || y0 != y1) {
    int64_t px = x0 + t.origin.x, py = y0 + t.origin.y;
    // The bounds test runs on 64-bit values, so the casts to int happen just for coordinates that
    // fit.
    if (px >= bounds.left && px < bounds.right && py >= bounds.top && py < bounds.bottom &&
        t.clip.Contains(static_cast<int>(px), static_cast<int>(py)))
      SetRawPixel(t.surface, static_cast<int>(px), static_cast<int>(py), raw);
    int64_t e2 = 2 * err;
    if (e2 >= ddy) {
      err += ddy;
      x0 += stepX;
    }
    if (e2 <= ddx) {
      err += ddx;
      y0 += stepY;
    }
  }
  return TRUE;
}
