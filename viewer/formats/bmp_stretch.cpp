#include "formats/bmp_stretch.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "zr/picture_size.h"

namespace {

// One target row from one source row through the column table (byte
// offsets into the source row). The depth is fixed per instance, so the
// loop has no branch on it.
template <int B>
void SampleRow(const uint8_t *__restrict s, const uint32_t *__restrict offsets, uint8_t *__restrict d, int w) {
  for (int i = 0; i < w; ++i) std::memcpy(d + i * B, s + offsets[i], B);
}

// 24 bits: four-byte moves whose fourth byte the next pixel overwrites.
// `safe` target pixels (those whose source has a byte after it in the row)
// take the fast path; the rest are copied byte-exact.
void SampleRow24(const uint8_t *__restrict s, const uint32_t *__restrict offsets, uint8_t *__restrict d, int w,
                 int safe) {
  int i = 0;
  const int fast = std::min(safe, w - 1);
  for (; i < fast; ++i) {
    uint32_t v;
    std::memcpy(&v, s + offsets[i], 4);
    std::memcpy(d + 3 * i, &v, 4);
  }
  for (; i < w; ++i) std::memcpy(d + 3 * i, s + offsets[i], 3);
}

// Sub-byte depths: the table holds source pixel positions; target bits
// are written most significant first and the row's tail stays 0.
void SamplePackedRow(const uint8_t *s, const uint32_t *columns, uint8_t *d, int w, int bpp, uint64_t stride) {
  std::memset(d, 0, stride);
  const int perByte = 8 / bpp;
  const unsigned mask = (1u << bpp) - 1;
  for (int i = 0; i < w; ++i) {
    const uint32_t x = columns[i];
    const unsigned v = (s[x / perByte] >> (8 - bpp - int(x % perByte) * bpp)) & mask;
    d[i / perByte] = uint8_t(d[i / perByte] | (v << (8 - bpp - (i % perByte) * bpp)));
  }
}

}  // namespace

bool StretchPoint(const StretchSource &src, int sx, int sy, int sw, int sh, int bpp, const StretchTarget &dst) {
  if (src.pixels == nullptr || dst.pixels == nullptr) return false;
  if (sw < 1 || sh < 1 || dst.width < 1 || dst.height < 1 || sx < 0 || sy < 0) return false;
  if (int64_t(sx) + sw > src.width || int64_t(sy) + sh > src.height) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (src.stride < zr::DibRowBytes(bpp, src.width) || dst.stride < zr::DibRowBytes(bpp, dst.width)) return false;
  if (src.stride * uint64_t(src.height) > src.bytes || dst.stride * uint64_t(dst.height) > dst.bytes) return false;

  const bool packed = bpp < 8;
  const int bytesPerPixel = bpp / 8;
  std::vector<uint32_t> columns;
  try {
    columns.resize(size_t(dst.width));
  } catch (const std::bad_alloc &) {
    return false;
  }
  for (int i = 0; i < dst.width; ++i) {
    const uint64_t x = uint64_t(sx) + ((2 * uint64_t(i) + 1) * uint64_t(sw)) / (2 * uint64_t(dst.width));
    columns[size_t(i)] = packed ? uint32_t(x) : uint32_t(x * uint64_t(bytesPerPixel));
  }

  // Columns whose source pixel is followed by at least one more byte of
  // its row (the table is monotonic, so they come first).
  int safe24 = 0;
  if (bpp == 24) {
    while (safe24 < dst.width && uint64_t(columns[size_t(safe24)]) + 4 <= src.stride) ++safe24;
  }

  int64_t previousRow = -1;
  for (int j = 0; j < dst.height; ++j) {
    const int64_t y = int64_t(sy) + int64_t(((2 * uint64_t(j) + 1) * uint64_t(sh)) / (2 * uint64_t(dst.height)));
    uint8_t *d = dst.pixels + uint64_t(j) * dst.stride;
    if (y == previousRow) {
      // Enlarging repeats source rows: copy the row just made.
      std::memcpy(d, d - dst.stride, size_t(dst.stride));
      continue;
    }
    previousRow = y;
    const uint8_t *s = src.pixels + uint64_t(y) * src.stride;
    switch (bpp) {
      case 8: SampleRow<1>(s, columns.data(), d, dst.width); break;
      case 16: SampleRow<2>(s, columns.data(), d, dst.width); break;
      case 24: SampleRow24(s, columns.data(), d, dst.width, safe24); break;
      case 32: SampleRow<4>(s, columns.data(), d, dst.width); break;
      default: SamplePackedRow(s, columns.data(), d, dst.width, bpp, dst.stride); break;
    }
  }
  return true;
}
