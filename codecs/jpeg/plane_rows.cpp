/*
 * Produces output rows from decoded samples, one row per call. ColumnTable::Build settles once
 * where each destination column reads from, and GatherRow then applies that table to a row without
 * further arithmetic on columns. AverageChromaRow and CmykToRgbRow take no table and work straight
 * from the source rows. None of the row functions check buffer sizes, so the caller must supply
 * rows that cover the counts it passes.
 */
#include "plane_rows.h"

#include <algorithm>
#include <cstring>

namespace zrjpeg {

void ColumnTable::Build(int count, int lastReal, int num, int den, int pixel, int first) {
  offset.resize(static_cast<size_t>(count));
  bool identity = pixel == 1 && first == 0 && num == den;
  for (int x = 0; x < count; ++x) {
    // The clamp comes before the scaling, so lastReal is in destination columns: with num 2, den 1
    // and lastReal 2, columns 0 to 4 read samples 0, 2, 4, 4, 4. The 64-bit product cannot
    // overflow.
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

void AverageChromaRow(uint8_t *dst, int realCount, int count, const uint8_t *row0, const uint8_t *row1, int lastReal,
                      bool pairX) {
  realCount = std::min(realCount, count);
  // With no real column there is nothing to repeat, and dst[realCount - 1] below would lie before
  // the row; dst stays untouched.
  if (realCount <= 0) return;
  if (!pairX) {
    for (int x = 0; x < realCount; ++x) {
      int s = std::min(x, lastReal);
      dst[x] = static_cast<uint8_t>((row0[s] + row1[s] + 1) >> 1);
    }
  } else {
    // Columns whose pair lies inside the row, then the edge one.
    int inside = std::min(realCount, (lastReal + 1) / 2);
    if (row1) {
      for (int x = 0; x < inside; ++x) {
        dst[x] = static_cast<uint8_t>((row0[2 * x] + row0[2 * x + 1] + row1[2 * x] + row1[2 * x + 1] + 2) >> 2);
      }
    } else {
      for (int x = 0; x < inside; ++x) dst[x] = static_cast<uint8_t>((row0[2 * x] + row0[2 * x + 1] + 1) >> 1);
    }
    // With lastReal 4, inside is at most 2, and column 2 has a and b both 4, so the unpaired
    // sample is averaged with itself.
    for (int x = inside; x < realCount; ++x) {
      int a = std::min(2 * x, lastReal), b = std::min(2 * x + 1, lastReal);
      int sum = row0[a] + row0[b], n = 2;
      if (row1) {
        sum += row1[a] + row1[b];
        n = 4;
      }
      dst[x] = static_cast<uint8_t>((sum + n / 2) / n);
    }
  }
  if (count > realCount) std::memset(dst + realCount, dst[realCount - 1], static_cast<size_t>(count - realCount));
}

namespace {

// x * y / 255 rounded, exact for all bytes.
inline uint8_t MulDiv255(unsigned x, unsigned y) {
  // For 255 * 255, t is 65153, t >> 8 is 254, and 65407 >> 8 gives 255.
  unsigned t = x * y + 128;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

}  // namespace

void CmykToRgbRow(uint8_t *dst, const uint8_t *cmyk, int count, bool inverted) {
  // Files with an Adobe segment store 255 - ink (Photoshop's convention),
  // so the stored sample already is the amount of light left.
  const unsigned flip = inverted ? 0 : 255;
  for (int x = 0; x < count; ++x) {
    // For a byte, XOR with 255 equals 255 - value.
    unsigned c = cmyk[4 * x] ^ flip, m = cmyk[4 * x + 1] ^ flip;
    unsigned y = cmyk[4 * x + 2] ^ flip, k = cmyk[4 * x + 3] ^ flip;
    dst[3 * x] = MulDiv255(c, k);
    dst[3 * x + 1] = MulDiv255(m, k);
    dst[3 * x + 2] = MulDiv255(y, k);
  }
}

}  // namespace zrjpeg
