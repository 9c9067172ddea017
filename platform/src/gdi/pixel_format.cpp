/*
 * Builds the pixel format descriptions that the row converters switch on: a layout, a depth and,
 * for direct colour, a mask, shift and width per channel. The fixed formats and those made from a
 * caller's masks both go through MakeChannel, which derives shift and width from the mask.
 */
#include "gdi/pixel_format.h"

#include <bit>

namespace plat::gdi {

namespace {

// Zero is refused first, because its trailing-zero count of 32 would be an invalid shift. For
// 0x07E0 the shift is 5 and the run 0x3F; 0x3F & 0x40 is 0, so it passes with 6 bits. For 0x0505,
// 0x505 & 0x506 leaves 0x504, so the gap is found.
bool MakeChannel(uint32_t mask, ChannelMask *out) {
  if (mask == 0) return false;
  int shift = std::countr_zero(mask);
  uint32_t run = mask >> shift;
  if ((run & (run + 1)) != 0) return false;  // not contiguous
  out->mask = mask;
  out->shift = shift;
  out->bits = std::popcount(mask);
  return true;
}

PixelFormat Direct(Layout layout, int bpp, uint32_t r, uint32_t g, uint32_t b) {
  PixelFormat f;
  f.layout = layout;
  f.bpp = bpp;
  MakeChannel(r, &f.red);
  MakeChannel(g, &f.green);
  MakeChannel(b, &f.blue);
  return f;
}

}  // namespace

PixelFormat IndexedFormat(int bpp) {
  PixelFormat f;
  f.bpp = bpp;
  f.layout = bpp == 1 ? Layout::Index1 : bpp == 4 ? Layout::Index4 : Layout::Index8;
  return f;
}

PixelFormat Rgb555Format() { return Direct(Layout::Rgb555, 16, 0x7C00, 0x03E0, 0x001F); }
PixelFormat Rgb565Format() { return Direct(Layout::Rgb565, 16, 0xF800, 0x07E0, 0x001F); }
PixelFormat Bgr24Format() { return Direct(Layout::Bgr24, 24, 0xFF0000, 0x00FF00, 0x0000FF); }
PixelFormat Xrgb32Format() { return Direct(Layout::Xrgb32, 32, 0xFF0000, 0x00FF00, 0x0000FF); }

bool DeviceFormat(int bpp, PixelFormat *out) {
  switch (bpp) {
    case 1:
    case 4:
    case 8: *out = IndexedFormat(bpp); return true;
    case 16: *out = Rgb565Format(); return true;
    case 24: *out = Bgr24Format(); return true;
    case 32: *out = Xrgb32Format(); return true;
    default: return false;
  }
}

bool FormatFromMasks(int bpp, uint32_t red, uint32_t green, uint32_t blue, PixelFormat *out) {
  if (bpp != 16 && bpp != 32) return false;
  if (bpp == 16 && ((red | green | blue) >> 16) != 0) return false;
  if ((red & green) || (red & blue) || (green & blue)) return false;
  PixelFormat f;
  f.bpp = bpp;
  if (!MakeChannel(red, &f.red) || !MakeChannel(green, &f.green) || !MakeChannel(blue, &f.blue)) return false;
  // The match is exact: 32-bit masks with red and blue exchanged become Masks32. *out is written
  // on success alone.
  if (bpp == 16 && red == 0x7C00 && green == 0x03E0 && blue == 0x001F) {
    f.layout = Layout::Rgb555;
  } else if (bpp == 16 && red == 0xF800 && green == 0x07E0 && blue == 0x001F) {
    f.layout = Layout::Rgb565;
  } else if (bpp == 32 && red == 0xFF0000 && green == 0x00FF00 && blue == 0x0000FF) {
    f.layout = Layout::Xrgb32;
  } else {
    f.layout = bpp == 16 ? Layout::Masks16 : Layout::Masks32;
  }
  *out = f;
  return true;
}

int64_t RowBytes(int64_t width, int bpp, int align) {
  if (width < 0) return 0;
  int64_t bits = width * bpp;
  int64_t alignBits = int64_t{align} * 8;
  // Rounds up to whole alignment units. Five 24-bit pixels at align 4 are 120 bits; (120 + 31) /
  // 32 is 4 units, or 16 bytes.
  int64_t bytes = (bits + alignBits - 1) / alignBits * align;
  return bytes > 0x7FFFFFFF ? 0 : bytes;
}

}  // namespace plat::gdi
