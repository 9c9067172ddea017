// A view of pixel rows: a bitmap's, the screen's or a caller's DIB bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gdi/pixel_format.h"

namespace plat::gdi {

struct Surface {
  uint8_t *top = nullptr;  // first byte of the top row
  ptrdiff_t pitch = 0;     // bytes from a row to the one below (negative: bottom-up storage)
  int width = 0;
  int height = 0;
  PixelFormat format;
  const Xrgb *palette = nullptr;  // 1 << bpp entries for indexed formats

  uint8_t *Row(int y) const { return top + static_cast<ptrdiff_t>(y) * pitch; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// a + b held inside the int range, for coordinates from callers.
inline int AddClamped(int a, int b) {
  int64_t v = int64_t{a} + b;
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
}

// Unaligned little-endian loads and stores that the compiler turns into
// plain moves (and vectorises); rows of caller buffers need not be aligned.
inline uint16_t Load16(const uint8_t *p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline uint32_t Load32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store16(uint8_t *p, uint16_t v) { std::memcpy(p, &v, 2); }
inline void Store32(uint8_t *p, uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace plat::gdi
