/*
 * Scales three sample planes to dithered RGB565 rows or, for colour type 34, to 24-bit bitmap
 * rows. Setup has to run first: it stores the sizes, the filter decision and the mode, which the
 * const methods only read, so one Setup can serve several bands. Resample picks the target rows
 * and Row walks their pixels, taking samples by plain index or through Sample, then packing them
 * with Convert. Filtered positions are integers in 1/1024 of a source pixel.
 */
#include "reference_resampler.h"

#include <cstring>

namespace ref {

namespace {

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
  if (v <= lo) return lo;
  if (v >= hi) return hi;
  return v;
}

struct Triple {
  int32_t i, f;
};

// On the last pixel the left neighbour steps back to n - 2 but the fraction stays: with n = 4, q =
// 3584 gives i = 2, f = 512, halfway between pixels 2 and 3. Needs n >= 2, which Setup ensures by
// dropping the filter for smaller sources.
Triple TripleAt(int64_t q, int32_t n) {
  Triple t{static_cast<int32_t>(q / 1024), 0};
  t.f = static_cast<int32_t>(q - 1024 * int64_t(t.i));
  if (t.i >= n - 1) t.i = n - 2;
  return t;
}

int32_t Pixel(const uint8_t *plane, int32_t stride, int32_t row, int32_t col) {
  return plane[int64_t(row) * stride + col];
}

int32_t BilinearAt(const uint8_t *plane, int32_t stride, Triple cx, Triple cy) {
  int32_t a = Pixel(plane, stride, cy.i, cx.i), b = Pixel(plane, stride, cy.i, cx.i + 1);
  int32_t c = Pixel(plane, stride, cy.i + 1, cx.i), d = Pixel(plane, stride, cy.i + 1, cx.i + 1);
  // The four weights add up to 2^20, so the sum is at most 255 x 2^20 and fits 32 bits.
  return ((a * (1024 - cx.f) + b * cx.f) * (1024 - cy.f) + (c * (1024 - cx.f) + d * cx.f) * cy.f) >> 20;
}

// The used taps of a box, at most 15.
struct Taps {
  int32_t at[15];
  int32_t count = 0;
};

Taps BoxTaps(int64_t p, int32_t n, double r) {
  int32_t s = 1;
  // Wide boxes are thinned: r = 12 gives s = 3 and offsets 0, 3, 6 and 9.
  if (r >= 8.0) s = static_cast<int32_t>(r * 0.25);
  int64_t b = p / 1024 + 1;
  if (b > n - 1) b = -1;
  Taps taps;
  for (int32_t k = 0; k < 15; ++k) {
    if (b == -1 || b + k * s > n - 1 || k * s >= static_cast<int32_t>(r)) break;
    taps.at[taps.count++] = static_cast<int32_t>(b + k * s);
  }
  return taps;
}

}  // namespace

uint16_t Convert(int32_t y, int32_t cb, int32_t cr, int32_t row, int32_t col) {
  int32_t aR, aG, aB;
  bool oddRow = row % 2 != 0, oddCol = col % 2 != 0;
  if (!oddRow && !oddCol) { aR = 2; aG = 0; aB = 1; }
  else if (!oddRow && oddCol) { aR = 3; aG = -3; aB = -3; }
  else if (oddRow && !oddCol) { aR = 1; aG = -4; aB = 2; }
  else { aR = -3; aG = -1; aB = 3; }
  int32_t dR = ((cr - 128) * 1471152) >> 20;
  int32_t dB = ((cb - 128) * 1859125) >> 20;
  int32_t dG = ((cr - 128) * 748683 + (cb - 128) * 360710) >> 20;
  // The limits apply after the dither offset, so full white stays even: y = 255 at row 0, column 0
  // gives (255 + 2) >> 3 = 32, cut to 29.
  int32_t R = Clamp((y + dR + aR) >> 3, 2, 29);
  int32_t G = Clamp((y - dG + aG) >> 2, 4, 58);
  int32_t B = Clamp((y + dB + aB) >> 3, 2, 29);
  return static_cast<uint16_t>(R * 2048 + G * 32 + B);
}

void Scaler::Setup(int32_t sw, int32_t sh, int32_t tw, int32_t th, bool wantFiltered, std::vector<uint8_t> &out) {
  sourceW = sw;
  sourceH = sh;
  targetW = tw;
  targetH = th;
  filtered = wantFiltered;
  for (size_t i = 0; i < size_t(2) * tw * th && i < out.size(); ++i) out[i] = 0;
  double rX = double(sw) / tw, rY = double(sh) / th;
  if (tw >= sw && th >= sh) filtered = false;
  if (sw < 2 || sh < 2) filtered = false;
  mode = 0;
  // Both axes must exceed a threshold, so the smaller ratio decides. The mode is set even when the
  // filter is off.
  if (rX > 3.0 && rY > 3.0)
    mode = 3;
  else if (rX > 1.2 && rY > 1.2)
    mode = 1;
  if (rX > 15.0 && rY > 15.0) mode = 4;
}

int32_t Scaler::ColumnIndex(int32_t x) const {
  if (x == targetW) x = targetW - 1;  // the extra column of an odd width
  return static_cast<int32_t>(x * (double(sourceW) / targetW));
}

int32_t Scaler::RowIndex(int32_t y) const { return static_cast<int32_t>(y * (double(sourceH) / targetH)); }

int32_t Scaler::Sample(const uint8_t *plane, int32_t stride, int32_t colEntry, int32_t rowEntry, bool luma) const {
  if (colEntry == targetW) colEntry = targetW - 1;
  double rX = double(sourceW) / targetW, rY = double(sourceH) / targetH;
  // The step is truncated before multiplying, so the error grows with the index: ratio 7.9 steps
  // by 8089, not 8089.6.
  int64_t pX = colEntry * int64_t(rX * 1024.0);
  int64_t pY = rowEntry * int64_t(rY * 1024.0);
  if (mode == 0) return BilinearAt(plane, stride, TripleAt(pX, sourceW), TripleAt(pY, sourceH));
  if (mode == 1) {
    int64_t tX = int64_t(rX * 341.3333333333333), tY = int64_t(rY * 341.3333333333333);
    int64_t colPos[5] = {pX, pX - tX, pX + tX, pX - tX, pX + tX};
    int64_t rowPos[5] = {pY, pY - tY, pY - tY, pY + tY, pY + tY};
    int32_t sum = 0;
    for (int k = 0; k < 5; ++k) {
      // A corner sample left of or above the picture falls back to the centre position on that
      // axis alone.
      int64_t qx = colPos[k] < 0 ? pX : colPos[k];
      int64_t qy = rowPos[k] < 0 ? pY : rowPos[k];
      sum += BilinearAt(plane, stride, TripleAt(qx, sourceW), TripleAt(qy, sourceH));
    }
    return sum / 5;
  }
  const Taps cols = BoxTaps(pX, sourceW, rX);
  const Taps rows = BoxTaps(pY, sourceH, rY);
  int32_t sum = 0, count = 0, mn = 255, mx = 0;
  for (int32_t i = 0; i < rows.count; ++i)
    for (int32_t j = 0; j < cols.count; ++j) {
      int32_t v = Pixel(plane, stride, rows.at[i], cols.at[j]);
      sum += v;
      count++;
      if (v < mn) mn = v;
      if (v > mx) mx = v;
    }
  int32_t avg = count ? sum / count : 0;
  if (luma && mode == 3) {
    // Midrange minus average shows how uneven the box is. Eight taps of 0 and one of 90 give avg
    // 10 and mid 35, so the result rises to 22.
    int32_t mid = (mn + mx) / 2 - avg;
    if ((mid < 0 || mid > 16) && avg < 50) avg += 12;
    if ((mid < -16 || mid >= 0) && avg > 200) avg -= 12;
  }
  return avg;
}

void Scaler::Row(int32_t colourType, const Planes &pl, int32_t y, std::vector<uint8_t> &out) const {
  int32_t evenW = (targetW + 1) & ~1;
  bool halfW = colourType == 1 || colourType == 3 || colourType == 5;
  bool halfH = colourType == 2 || colourType == 3 || colourType == 5;
  for (int32_t x = 0; x < evenW; ++x) {
    int32_t Y, Cb, Cr;
    if (!filtered) {
      int32_t r = RowIndex(y), c = ColumnIndex(x);
      Y = Pixel(pl.p[0], pl.stride0, r, c);
      int32_t cr = halfH ? r / 2 : r, cc = halfW ? c / 2 : c;
      Cb = Pixel(pl.p[1], pl.stride1, cr, cc);
      Cr = Pixel(pl.p[2], pl.stride1, cr, cc);
    } else {
      Y = Sample(pl.p[0], pl.stride0, x, y, true);
      // Halving the target index while Sample keeps the luma ratio lands on the half-size plane.
      // Sample's bounds are still the luma size, so chroma planes need padding at the right and
      // bottom.
      int32_t ce = halfW ? (x - x % 2) / 2 : x;
      int32_t re = halfH ? y / 2 : y;
      Cb = Sample(pl.p[1], pl.stride1, ce, re, false);
      Cr = Sample(pl.p[2], pl.stride1, ce, re, false);
    }
    uint16_t v = Convert(Y, Cb, Cr, y, x);
    size_t at = (size_t(y) * evenW + x) * 2;
    out[at] = uint8_t(v & 0xFF);
    out[at + 1] = uint8_t(v >> 8);
  }
}

int32_t Scaler::Resample(int32_t colourType, const Planes &pl, int32_t startRow, int32_t rowCount,
                         std::vector<uint8_t> &out) const {
  int32_t evenW = (targetW + 1) & ~1;
  if (colourType == 34) {
    int32_t rowBytes = ((24 * targetW + 31) / 32) * 4;
    for (int32_t y = startRow; y < targetH; ++y)
      for (int32_t x = 0; x < targetW; ++x) {
        // Here rowCount acts as the source height, and columns are spread over the even width: 10
        // to 5 maps x = 4 to 40 / 6 = 6.
        int32_t sy = y * rowCount / targetH, sx = x * sourceW / evenW;
        size_t at = size_t(y) * rowBytes + 3 * size_t(x);
        out[at] = uint8_t(Pixel(pl.p[2], pl.stride1, sy, sx));
        out[at + 1] = uint8_t(Pixel(pl.p[1], pl.stride1, sy, sx));
        out[at + 2] = uint8_t(Pixel(pl.p[0], pl.stride0, sy, sx));
      }
    return 0;
  }
  if (colourType != 0 && colourType != 1 && colourType != 2 && colourType != 3 && colourType != 5) return 0;
  if (filtered) {
    // Filtering waits for the band that reaches the bottom, then draws every target row; 0 is
    // returned either way.
    if (startRow + rowCount < sourceH) return 0;
    for (int32_t y = 0; y < targetH; ++y) Row(colourType, pl, y, out);
    return 0;
  }
  int32_t first = -1;
  for (int32_t y = 0; y < targetH; ++y)
    if (RowIndex(y) >= startRow) {
      first = y;
      break;
    }
  // The upper bound is inclusive: at 100 to 50 rows, band 32 + 16 ends at target row 24, which
  // maps to source row 48 and is drawn again by the next band.
  int32_t last = targetH - 1;
  while (last > 0 && RowIndex(last) > startRow + rowCount) last--;
  if (first < 0 || last < first) return 0;
  for (int32_t y = first; y <= last; ++y) Row(colourType, pl, y, out);
  return last;
}

}  // namespace ref
