// Row kernels that move decoded samples into the caller's planes: a
// gather through a column table (which also does subsampling, chroma
// re-layout, de-interleaving and edge replication in one pass), and the
// CMYK to RGB conversion.
#pragma once

#include <cstdint>
#include <vector>

namespace zrjpeg {

// One destination row's worth of source offsets. When the table is the
// identity for its first `copy` entries, the row is a plain copy followed
// by a run of the last sample.
struct ColumnTable {
  std::vector<uint32_t> offset;  // source byte offset of each destination column
  int copy = 0;                  // > 0: offset[i] == i for i < copy, the rest repeat copy - 1

  // count destination columns; column x takes source sample
  // min(x * num, lastReal * num) / den (in samples), each sample being
  // `pixel` bytes apart, starting at byte `first`.
  void Build(int count, int lastReal, int num, int den, int pixel, int first);
};

void GatherRow(uint8_t *dst, const uint8_t *src, const ColumnTable &table);

// Halves a chroma row (and, with row1, a pair of rows) by averaging: for
// x < realCount, dst[x] is the rounded mean of samples 2x and 2x + 1 (both
// clamped to lastReal) of row0, and of row1 when it is not null; pairX
// false keeps the columns and averages row0 with row1 (not null). Columns
// from realCount to count repeat the last one.
void AverageChromaRow(uint8_t *dst, int realCount, int count, const uint8_t *row0, const uint8_t *row1, int lastReal,
                      bool pairX);

// Adobe CMYK (inverted or not) to interleaved RGB, without a colour
// profile: each channel is ink-free * key-free / 255.
void CmykToRgbRow(uint8_t *dst, const uint8_t *cmyk, int count, bool inverted);

}  // namespace zrjpeg
