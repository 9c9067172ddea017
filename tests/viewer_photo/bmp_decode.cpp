/*
 * Decodes a BMP held in memory in stages and expands the result to 24-bit RGB for comparison with
 * a reference. Each stage relies on the layout read first, and the first failure ends the decode
 * with its status. The expansion therefore needs a result whose status is kOk.
 */
#include "bmp_decode.h"

namespace bmp_decode {

Decoded Decode(const std::vector<uint8_t> &file) {
  Decoded d;
  MemoryBmpSource src(file.data(), file.size());
  d.status = ReadBmpHeaders(src, &d.layout);
  if (d.status != BmpStatus::kOk) return d;
  d.header.assign(d.layout.HeaderBlockBytes(), 0);
  d.status = ReadBmpHeaderBlock(src, d.layout, d.header.data(), d.header.size());
  if (d.status != BmpStatus::kOk) return d;
  d.status = CheckBmpPixelsPresent(src, d.layout);
  if (d.status != BmpStatus::kOk) return d;
  d.pixels.assign(d.layout.PixelBytes(), 0);
  d.status = ReadBmpPixels(src, d.layout, d.pixels.data(), d.pixels.size(), nullptr);
  return d;
}

// The top byte is widened first, since shifting it as an int could reach the sign bit.
uint32_t U32(const uint8_t *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

picture::Rgb Shown(const Decoded &d) {
  picture::Rgb out;
  const BmpLayout &l = d.layout;
  out.width = l.width;
  out.height = l.height;
  out.rgb.resize(size_t(l.width) * l.height * 3);
  const uint64_t stride = l.RowLength();
  const uint8_t *table = d.header.data() + 40;
  const bool rgb565 = U32(d.header.data() + 16) == 3 && U32(table) == 0xF800;
  for (int y = 0; y < l.height; ++y) {
    const uint8_t *row = d.pixels.data() + stride * y;
    for (int x = 0; x < l.width; ++x) {
      uint8_t *o = &out.rgb[(size_t(y) * l.width + x) * 3];
      const int bpp = l.bitsPerPixel;
      if (bpp <= 8) {
        const int perByte = 8 / bpp;
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 reads byte 1 with shift 8
        // - 4 - 4 = 0, the low nibble.
        const unsigned i = (row[x / perByte] >> (8 - bpp - (x % perByte) * bpp)) & ((1u << bpp) - 1);
        o[0] = table[4 * i + 2];
        o[1] = table[4 * i + 1];
        o[2] = table[4 * i + 0];
      } else if (bpp == 16) {
        const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        if (rgb565) {
          // Low bits stay zero, so a full 31 becomes 248, not 255.
          o[0] = uint8_t(((v >> 11) & 31) << 3);
          o[1] = uint8_t(((v >> 5) & 63) << 2);
        } else {
          o[0] = uint8_t(((v >> 10) & 31) << 3);
          o[1] = uint8_t(((v >> 5) & 31) << 3);
        }
        o[2] = uint8_t((v & 31) << 3);
      } else {
        const uint8_t *p = row + x * (bpp / 8);
        o[0] = p[2];
        o[1] = p[1];
        o[2] = p[0];
      }
    }
  }
  return out;
}

}  // namespace bmp_decode
