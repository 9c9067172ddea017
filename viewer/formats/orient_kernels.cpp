#include "formats/orient_kernels.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using orient::Map;

// Source rows and columns for a target index: identity or mirrored.
inline int Along(bool flip, int n, int i) { return flip ? n - 1 - i : i; }

inline uint64_t Load64(const uint8_t *p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline void Store64(uint8_t *p, uint64_t v) { std::memcpy(p, &v, 8); }

// ---------------------------------------------------------- rows kept

// One row mirrored, one byte a sample: eight samples a step, byte-swapped
// in a register.
void MirrorRow1(const uint8_t *s, int n, uint8_t *d) {
  int i = 0;
  for (; i + 8 <= n; i += 8) Store64(d + i, __builtin_bswap64(Load64(s + n - 8 - i)));
  for (; i < n; ++i) d[i] = s[n - 1 - i];
}

// One row mirrored, three bytes a sample: four samples (twelve bytes) a
// step through two registers, then one at a time.
void MirrorRow3(const uint8_t *s, int n, uint8_t *d) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    // Source samples n-4-i .. n-1-i, the last one first in the target.
    const uint8_t *p = s + size_t(n - 4 - i) * 3;
    uint64_t lo;
    uint32_t hi;
    std::memcpy(&lo, p, 8);
    std::memcpy(&hi, p + 8, 4);
    // Samples A B C D (A at the lowest address) become D C B A.
    const uint64_t a = lo & 0xFFFFFF, b = (lo >> 24) & 0xFFFFFF;
    const uint64_t c = (lo >> 48) | (uint64_t(hi & 0xFF) << 16), dd = hi >> 8;
    const uint64_t out = dd | (c << 24) | (b << 48);
    const uint32_t tail = uint32_t(b >> 16) | uint32_t(a << 8);
    std::memcpy(d + size_t(i) * 3, &out, 8);
    std::memcpy(d + size_t(i) * 3 + 8, &tail, 4);
  }
  for (; i < n; ++i) {
    const uint8_t *p = s + size_t(n - 1 - i) * 3;
    uint8_t *q = d + size_t(i) * 3;
    q[0] = p[0];
    q[1] = p[1];
    q[2] = p[2];
  }
}

void KeepRows(const uint8_t *src, size_t ss, int w, int h, int bytes, Map m, uint8_t *dst, size_t ds) {
  for (int v = 0; v < h; ++v) {
    const uint8_t *s = src + size_t(Along(m.flipY, h, v)) * ss;
    uint8_t *d = dst + size_t(v) * ds;
    if (!m.flipX)
      std::memcpy(d, s, size_t(w) * bytes);
    else if (bytes == 1)
      MirrorRow1(s, w, d);
    else
      MirrorRow3(s, w, d);
  }
}

// ------------------------------------------------- rows and columns swapped

// Eight rows of eight bytes transposed in registers: afterwards byte i of
// word j is what byte j of word i was. Three rounds exchange 1 x 1, 2 x 2
// and 4 x 4 blocks across the diagonal.
inline void Transpose8x8(uint64_t r[8]) {
  for (int i = 0; i < 8; i += 2) {
    const uint64_t t = ((r[i] >> 8) ^ r[i + 1]) & 0x00FF00FF00FF00FFull;
    r[i + 1] ^= t;
    r[i] ^= t << 8;
  }
  for (int i = 0; i < 8; i += 4)
    for (int k = 0; k < 2; ++k) {
      const uint64_t t = ((r[i + k] >> 16) ^ r[i + k + 2]) & 0x0000FFFF0000FFFFull;
      r[i + k + 2] ^= t;
      r[i + k] ^= t << 16;
    }
  for (int k = 0; k < 4; ++k) {
    const uint64_t t = ((r[k] >> 32) ^ r[k + 4]) & 0x00000000FFFFFFFFull;
    r[k + 4] ^= t;
    r[k] ^= t << 32;
  }
}

// Target (u, v) = source (x = Along(flipX, w, v), y = Along(flipY, h, u)):
// the target is h samples wide and w rows high.
//
// One byte a sample: 8 x 8 tiles through registers, walked in 64 x 64
// blocks so the source rows a block reads stay in the first-level cache.
// The part of the target beyond whole tiles (its last u % 8 columns and
// v % 8 rows) is copied sample by sample.
constexpr int kBlock = 64;

void SwapAxes1(const uint8_t *src, size_t ss, int w, int h, Map m, uint8_t *dst, size_t ds) {
  const int tilesU = h & ~7, tilesV = w & ~7;
  // The source row of each target column, as an offset.
  std::vector<size_t> rowOf(static_cast<size_t>(h));
  for (int u = 0; u < h; ++u) rowOf[size_t(u)] = size_t(Along(m.flipY, h, u)) * ss;
  for (int vb = 0; vb < tilesV; vb += kBlock)
    for (int ub = 0; ub < tilesU; ub += kBlock) {
      const int vEnd = std::min(vb + kBlock, tilesV), uEnd = std::min(ub + kBlock, tilesU);
      for (int v0 = vb; v0 < vEnd; v0 += 8) {
        // The eight source columns this row of tiles reads, left to right.
        const int x0 = m.flipX ? w - 8 - v0 : v0;
        for (int u0 = ub; u0 < uEnd; u0 += 8) {
          uint64_t r[8];
          for (int i = 0; i < 8; ++i) r[i] = Load64(src + rowOf[size_t(u0 + i)] + x0);
          Transpose8x8(r);
          // Word j holds source column x0 + j: target row v0 + j, or the
          // mirrored one.
          for (int j = 0; j < 8; ++j) Store64(dst + size_t(v0 + (m.flipX ? 7 - j : j)) * ds + u0, r[j]);
        }
      }
    }
  // The edges: target columns from tilesU, and target rows from tilesV.
  for (int v = 0; v < w; ++v) {
    const int x = Along(m.flipX, w, v);
    uint8_t *d = dst + size_t(v) * ds;
    for (int u = v < tilesV ? tilesU : 0; u < h; ++u) d[u] = src[rowOf[size_t(u)] + x];
  }
}

// Three bytes a sample: 16 x 16 tiles, three bytes moved at a time.
constexpr int kTile3 = 16;

void SwapAxes3(const uint8_t *src, size_t ss, int w, int h, Map m, uint8_t *dst, size_t ds) {
  std::vector<size_t> rowOf(static_cast<size_t>(h));
  for (int u = 0; u < h; ++u) rowOf[size_t(u)] = size_t(Along(m.flipY, h, u)) * ss;
  for (int vb = 0; vb < w; vb += kTile3)
    for (int ub = 0; ub < h; ub += kTile3) {
      const int vEnd = std::min(vb + kTile3, w), uEnd = std::min(ub + kTile3, h);
      for (int v = vb; v < vEnd; ++v) {
        const size_t x = size_t(Along(m.flipX, w, v)) * 3;
        uint8_t *d = dst + size_t(v) * ds + size_t(ub) * 3;
        for (int u = ub; u < uEnd; ++u, d += 3) {
          const uint8_t *s = src + rowOf[size_t(u)] + x;
          d[0] = s[0];
          d[1] = s[1];
          d[2] = s[2];
        }
      }
    }
}

}  // namespace

bool OrientSamples(const uint8_t *src, size_t srcStride, int w, int h, int bytes, Map map, uint8_t *dst,
                   size_t dstStride) {
  if (!src || !dst || w < 1 || h < 1 || (bytes != 1 && bytes != 3)) return false;
  const int targetW = map.transpose ? h : w;
  if (srcStride < size_t(w) * bytes || dstStride < size_t(targetW) * bytes) return false;
  if (!map.transpose)
    KeepRows(src, srcStride, w, h, bytes, map, dst, dstStride);
  else if (bytes == 1)
    SwapAxes1(src, srcStride, w, h, map, dst, dstStride);
  else
    SwapAxes3(src, srcStride, w, h, map, dst, dstStride);
  return true;
}

void ShiftHalfSample(uint8_t *plane, size_t stride, int cols, int rows, bool alongX, bool alongY) {
  if (!plane || cols < 1 || rows < 1) return;
  if (alongX)
    for (int y = 0; y < rows; ++y) {
      uint8_t *row = plane + size_t(y) * stride;
      // In place from the left: sample x + 1 is read before it is written.
      for (int x = 0; x + 1 < cols; ++x) row[x] = uint8_t((row[x] + row[x + 1] + 1) >> 1);
    }
  if (alongY)
    for (int y = 0; y + 1 < rows; ++y) {
      uint8_t *row = plane + size_t(y) * stride;
      const uint8_t *next = row + stride;
      for (int x = 0; x < cols; ++x) row[x] = uint8_t((row[x] + next[x] + 1) >> 1);
    }
}

void PadPlane(uint8_t *plane, size_t stride, int realCols, int realRows, int cols, int rows) {
  if (!plane || realCols < 1 || realRows < 1 || cols < realCols) return;
  if (cols > realCols)
    for (int y = 0; y < realRows; ++y) {
      uint8_t *row = plane + size_t(y) * stride;
      std::memset(row + realCols, row[realCols - 1], size_t(cols - realCols));
    }
  const uint8_t *last = plane + size_t(realRows - 1) * stride;
  for (int y = realRows; y < rows; ++y) std::memcpy(plane + size_t(y) * stride, last, size_t(cols));
}
