// Block transfers between DCs and from caller DIB bits, and single pixels.
#include <climits>
#include <cstdlib>

#include "gdi/blit.h"
#include "gdi/dc_target.h"
#include "gdi/dib_info.h"
#include "gdi/row_convert.h"

using namespace plat::gdi;

namespace {

// BLACKNESS writes index 0 (all bits clear) and WHITENESS the last index
// (all bits set) on indexed surfaces, black and white on the others.
uint32_t FillValue(const Surface &s, DWORD rop) {
  bool white = rop == WHITENESS;
  // On an indexed surface the palette is not consulted: 4 bits per pixel give (1 << 4) - 1 = 15
  // for white, whatever colour entry 15 holds.
  if (s.format.Indexed()) return white ? (1u << s.format.bpp) - 1 : 0;
  PaletteMatcher none(nullptr, 0);
  return EncodePixel(s, white ? 0xFFFFFF : 0, &none);
}

// Takes logical coordinates and draws nothing for a zero or negative extent, so a caller that
// accepts mirrored rectangles must normalise them first.
void FillBlock(DrawTarget &t, int x, int y, int cx, int cy, DWORD rop) {
  if (cx <= 0 || cy <= 0) return;
  RECT rc{x, y, AddClamped(x, cx), AddClamped(y, cy)};
  FillPixels(t.surface, t.ToSurface(rc), FillValue(t.surface, rop), t.clip);
}

}  // namespace

// The two fill codes are handled before src is looked at, so they work with a null source. A
// negative extent with them fills nothing yet still returns TRUE.
PLATAPI BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
  if (rop == BLACKNESS || rop == WHITENESS) {
    DcAccess access(dst);
    if (!access.ok()) return FALSE;
    FillBlock(access.first(), x, y, cx, cy, rop);
    return TRUE;
  }
  if (rop != SRCCOPY || !src) return FALSE;
  // One DcAccess opens both DCs because it holds the GDI mutex until it is destroyed; a second one
  // on this thread would lock the same mutex again. The lock also keeps both targets valid during
  // the copy.
  DcAccess access(dst, src);
  if (!access.ok()) return FALSE;
  DrawTarget &d = access.first();
  DrawTarget &s = access.second();
  CopyPixels(d.surface, AddClamped(x, d.origin.x), AddClamped(y, d.origin.y), s.surface, AddClamped(x1, s.origin.x),
             AddClamped(y1, s.origin.y), cx, cy, d.clip);
  return TRUE;
}

PLATAPI BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx, int scy,
                        DWORD rop) {
  if (rop == BLACKNESS || rop == WHITENESS) {
    DcAccess access(dst);
    if (!access.ok()) return FALSE;
    // A fill has no direction, so a negative extent is turned into the same area with a positive
    // one: x = 10, cx = -4 becomes left 6, width 4.
    FillBlock(access.first(), cx < 0 ? x + cx : x, cy < 0 ? y + cy : y, std::abs(cx), std::abs(cy), rop);
    return TRUE;
  }
  if (rop != SRCCOPY || !src) return FALSE;
  DcAccess access(dst, src);
  if (!access.ok()) return FALSE;
  DrawTarget &d = access.first();
  DrawTarget &s = access.second();
  // The extents keep their signs here, since StretchPixels reads a negative one as mirroring.
  // FALSE reports an extent beyond its limit, not a fully clipped stretch.
  return StretchPixels(d.surface, AddClamped(x, d.origin.x), AddClamped(y, d.origin.y), cx, cy, s.surface,
                       AddClamped(sx, s.origin.x), AddClamped(sy, s.origin.y), scx, scy, d.clip)
             ? TRUE
             : FALSE;
}

PLATAPI int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                          int srcWidth, int srcHeight, const void *bits, const BITMAPINFO *info, UINT usage,
                          DWORD rop) {
  if (rop != SRCCOPY || !bits) return 0;
  DibLayout layout;
  if (!ParseDibInfo(info, usage, &layout)) return 0;
  if (destWidth == 0 || destHeight == 0 || srcWidth == 0 || srcHeight == 0) return 0;
  DcAccess access(dc);
  if (!access.ok()) return 0;
  DrawTarget &d = access.first();
  // The surface points into the caller's bits and, for indexed formats, into layout.palette, so
  // layout must stay alive until the stretch is done.
  Surface source = DibSurface(layout, bits, layout.height);
  // The device counts ySrc from the bottom row of a bottom-up DIB and from
  // the top row of a top-down one; in top-down terms a bottom-up source
  // rectangle starts at height - ySrc - srcHeight.
  int64_t top = layout.bottomUp ? int64_t{layout.height} - ySrc - srcHeight : ySrc;
  // The sum is made in 64 bits and checked before it is narrowed. With height 100, ySrc 10 and
  // srcHeight 20, a bottom-up DIB gives top = 70.
  if (top < INT_MIN || top > INT_MAX) return 0;
  if (!StretchPixels(d.surface, AddClamped(xDest, d.origin.x), AddClamped(yDest, d.origin.y), destWidth, destHeight,
                     source, xSrc,
                     static_cast<int>(top), srcWidth, srcHeight, d.clip))
    return 0;
  // The result is the requested height, even when clipping left some or all of those rows undrawn.
  return std::abs(destHeight);
}

PLATAPI int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                              UINT startScan, UINT scanLines, const void *bits, const BITMAPINFO *info,
                              UINT usage) {
  // The unsigned extents are converted to int further down, so larger values are refused here.
  if (!bits || w > INT_MAX || h > INT_MAX) return 0;
  DibLayout layout;
  if (!ParseDibInfo(info, usage, &layout)) return 0;
  if (startScan >= static_cast<UINT>(layout.height)) return 0;
  // The bits hold scanLines rows starting at startScan.
  int lines = static_cast<int>(std::min<UINT>(scanLines, static_cast<UINT>(layout.height) - startScan));
  // A band running past the image is cut: height 100, startScan 90 and scanLines 20 leave 10
  // lines. Zero scanLines ends here, before DibSurface would compute a row offset from rows - 1.
  if (lines <= 0) return 0;
  DcAccess access(dc);
  if (!access.ok()) return 0;
  DrawTarget &d = access.first();
  Surface band = DibSurface(layout, bits, lines);
  int width = static_cast<int>(w), height = static_cast<int>(h);
  // Source row of the rectangle's top inside the band (top-down), by the
  // same origin rule as StretchDIBits.
  int64_t top = layout.bottomUp ? int64_t{startScan} + lines - ySrc - height : int64_t{ySrc} - startScan;
  // For startScan 8, 8 lines, ySrc 10 and height 4, a bottom-up band gives 8 + 8 - 10 - 4 = 2, and
  // a top-down one 10 - 8 = 2. A negative top is valid: CopyPixels skips rows outside the band, so
  // an image can be sent band by band with the same rectangle.
  if (top < INT_MIN || top > INT_MAX) return 0;
  CopyPixels(d.surface, AddClamped(xDest, d.origin.x), AddClamped(yDest, d.origin.y), band, xSrc,
             static_cast<int>(top), width, height, d.clip);
  return lines;
}

PLATAPI COLORREF GetPixel(HDC dc, int x, int y) {
  DcAccess access(dc);
  if (!access.ok()) return CLR_INVALID;
  DrawTarget &t = access.first();
  int sx = AddClamped(x, t.origin.x), sy = AddClamped(y, t.origin.y);
  // The surface bounds are tested before the raw read. A point outside the clip gives the same
  // CLR_INVALID as a DC that cannot be opened.
  if (!t.surface.Contains(sx, sy) || !t.clip.Contains(sx, sy)) return CLR_INVALID;
  return ColorrefFromXrgb(DecodePixel(t.surface, GetRawPixel(t.surface, sx, sy)));
}

PLATAPI COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  DcAccess access(dc);
  if (!access.ok()) return CLR_INVALID;
  DrawTarget &t = access.first();
  int sx = AddClamped(x, t.origin.x), sy = AddClamped(y, t.origin.y);
  if (!t.surface.Contains(sx, sy) || !t.clip.Contains(sx, sy)) return CLR_INVALID;
  // The matcher gets 1 << bpp palette entries on an indexed surface, for example 256 at 8 bits,
  // and none on the others.
  PaletteMatcher matcher(t.surface.palette, t.surface.format.Indexed() ? 1 << t.surface.format.bpp : 0);
  uint32_t raw = EncodePixel(t.surface, XrgbFromColorref(color), &matcher);
  SetRawPixel(t.surface, sx, sy, raw);
  // Decoding the stored value returns the colour the surface really holds, which can differ from
  // the requested one when the format or palette cannot represent it.
  return ColorrefFromXrgb(DecodePixel(t.surface, raw));
}
