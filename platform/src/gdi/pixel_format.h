// Pixel formats of bitmaps and of the screen, and the colour value that
// every conversion passes through.
#pragma once

#include <cstdint>

#include "plat/gdi.h"

namespace plat::gdi {

// The colour every conversion goes through: 0x00RRGGBB, 8 bits a channel
// (the memory layout of a 32-bit blue, green, red, unused pixel and of a
// colour-table entry).
using Xrgb = uint32_t;

constexpr Xrgb MakeXrgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }
constexpr Xrgb XrgbFromColorref(COLORREF c) { return MakeXrgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
constexpr COLORREF ColorrefFromXrgb(Xrgb v) { return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16); }

// How a row stores its pixels. The fixed layouts have fast kernels; the
// two mask layouts cover any other contiguous bit-field masks.
enum class Layout : uint8_t {
  Index1,
  Index4,
  Index8,
  Rgb555,  // 16 bits: x rrrrr ggggg bbbbb
  Rgb565,  // 16 bits: rrrrr gggggg bbbbb
  Bgr24,   // bytes blue, green, red
  Xrgb32,  // bytes blue, green, red, unused
  Masks16,
  Masks32,
};

struct ChannelMask {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
};

struct PixelFormat {
  Layout layout = Layout::Rgb565;
  int bpp = 16;
  // Channel masks, filled for every direct-colour layout (16, 24, 32 bits).
  ChannelMask red, green, blue;

  bool Indexed() const { return bpp <= 8; }
  bool operator==(const PixelFormat &o) const {
    return layout == o.layout && bpp == o.bpp && red.mask == o.red.mask && green.mask == o.green.mask &&
           blue.mask == o.blue.mask;
  }
};

PixelFormat IndexedFormat(int bpp);  // 1, 4 or 8
PixelFormat Rgb555Format();
PixelFormat Rgb565Format();
PixelFormat Bgr24Format();
PixelFormat Xrgb32Format();
// The format of a screen or device-dependent bitmap of this depth
// (16 = RGB565); false for depths without one.
bool DeviceFormat(int bpp, PixelFormat *out);
// A direct-colour format from bit-field masks (16 or 32 bits). Masks must
// be non-zero, contiguous and disjoint; a channel wider than 8 bits keeps
// its top 8 bits. Well-known masks map to the fixed layouts.
bool FormatFromMasks(int bpp, uint32_t red, uint32_t green, uint32_t blue, PixelFormat *out);

// Row length in bytes of a row of 'width' pixels, rounded up to 'align'
// bytes (4 for DIB sections, 2 for device-dependent bitmaps); 0 when it
// does not fit in 31 bits.
int64_t RowBytes(int64_t width, int bpp, int align);

// Expands a channel of 'bits' bits to 8 bits by a plain shift (5 bits:
// v << 3), and truncates 8 bits to 'bits' bits (v >> 3). Every
// conversion between depths follows these two rules, so a colour read back
// from a 16-bit surface is exactly the stored value shifted up.
constexpr uint32_t ExpandChannel(uint32_t v, int bits) { return bits <= 8 ? v << (8 - bits) : v >> (bits - 8); }
constexpr uint32_t TruncateChannel(uint32_t v8, int bits) { return bits <= 8 ? v8 >> (8 - bits) : v8 << (bits - 8); }

}  // namespace plat::gdi
