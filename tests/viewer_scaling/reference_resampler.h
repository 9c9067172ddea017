// A deliberately plain model of the resampler, written from its rules with
// simple loops and nothing shared with the fast code (no tables, no
// reciprocals, its own colour conversion). Tests compare the two bit for
// bit.
#pragma once

#include <cstdint>
#include <vector>

namespace ref {

struct Planes {
  const uint8_t *p[3];
  int32_t stride0, stride1;
};

struct Scaler {
  int32_t sourceW = 0, sourceH = 0, targetW = 0, targetH = 0;
  bool filtered = false;
  int mode = 0;

  // Setup's decisions: filtered may be cleared, mode chosen. `out` is
  // cleared for its first 2 x targetW x targetH bytes.
  void Setup(int32_t sw, int32_t sh, int32_t tw, int32_t th, bool wantFiltered, std::vector<uint8_t> &out);
  int32_t Resample(int32_t colourType, const Planes &planes, int32_t startRow, int32_t rowCount,
                   std::vector<uint8_t> &out) const;

  // Column and row index of the fast path.
  int32_t ColumnIndex(int32_t x) const;
  int32_t RowIndex(int32_t y) const;

 private:
  int32_t Sample(const uint8_t *plane, int32_t stride, int32_t colEntry, int32_t rowEntry, bool luma) const;
  void Row(int32_t colourType, const Planes &planes, int32_t y, std::vector<uint8_t> &out) const;
};

uint16_t Convert(int32_t y, int32_t cb, int32_t cr, int32_t row, int32_t col);

}  // namespace ref
