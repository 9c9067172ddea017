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

// Adobe CMYK (inverted or not) to interleaved RGB, without a colour
// profile: each channel is ink-free * key-free / 255.
void CmykToRgbRow(uint8_t *dst, const uint8_t *cmyk, int count, bool inverted);

}  // namespace zrjpeg
