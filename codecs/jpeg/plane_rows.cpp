#include "plane_rows.h"

#include <algorithm>
#include <cstring>

namespace zrjpeg {

void ColumnTable::Build(int count, int lastReal, int num, int den, int pixel, int first) {
  offset.resize(static_cast<size_t>(count));
  bool identity = pixel == 1 && first == 0 && num == den;
  for (int x = 0; x < count; ++x) {
    int64_t pos = static_cast<int64_t>(std::min(x, lastReal)) * num / den;
    offset[static_cast<size_t>(x)] = static_cast<uint32_t>(pos * pixel + first);
  }
  copy = identity ? std::min(count, lastReal + 1) : 0;
}

void GatherRow(uint8_t *dst, const uint8_t *src, const ColumnTable &table) {
  const int count = static_cast<int>(table.offset.size());
  if (table.copy > 0) {
    std::memcpy(dst, src, static_cast<size_t>(table.copy));
    if (count > table.copy) std::memset(dst + table.copy, src[table.copy - 1], static_cast<size_t>(count - table.copy));
    return;
  }
  const uint32_t *off = table.offset.data();
  for (int x = 0; x < count; ++x) dst[x] = src[off[x]];
}

namespace {

// x * y / 255 rounded, exact for all bytes.
inline uint8_t MulDiv255(unsigned x, unsigned y) {
  unsigned t = x * y + 128;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

}  // namespace

void CmykToRgbRow(uint8_t *dst, const uint8_t *cmyk, int count, bool inverted) {
  // Files with an Adobe segment store 255 - ink (Photoshop's convention),
  // so the stored sample already is the amount of light left.
  const unsigned flip = inverted ? 0 : 255;
  for (int x = 0; x < count; ++x) {
    unsigned c = cmyk[4 * x] ^ flip, m = cmyk[4 * x + 1] ^ flip;
    unsigned y = cmyk[4 * x + 2] ^ flip, k = cmyk[4 * x + 3] ^ flip;
    dst[3 * x] = MulDiv255(c, k);
    dst[3 * x + 1] = MulDiv255(m, k);
    dst[3 * x + 2] = MulDiv255(y, k);
  }
}

}  // namespace zrjpeg
