// The four resampler kernels. Each target row is made in two passes: the
// samplers gather luma and chroma for every target column into small row
// buffers (table lookups, one loop per filter), then one branch-free loop
// converts the row to RGB565 pairs; that loop is what the compiler
// vectorises. The sampler is chosen once per call by template parameters
// (chroma layout, filter), never per pixel.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "scaling/resampler.h"
#include "scaling/rgb565_convert.h"

namespace {

enum class Filter { kFast, kBilinear, kFive, kBox, kWideBox };

// Exact truncating division by a box tap count (1..225) for sums below
// 2^16 (225 x 255): q = (sum * m) >> 32 with m = floor(2^32 / c) + 1.
struct Reciprocals {
  uint64_t m[226];
  Reciprocals() {
    m[0] = 0;
    for (int c = 1; c < 226; ++c) m[c] = (uint64_t(1) << 32) / uint64_t(c) + 1;
  }
};
const Reciprocals &Recip() {
  static const Reciprocals r;
  return r;
}

struct Tables {
  const int32_t *colIndex;
  const int32_t *rowIndex;
  const int32_t *colW;
  const int32_t *rowW;
  int32_t evenWidth;
};

// One bilinear sample; rowA/rowB are the indexed row and the next one, the
// column triple is (c, fx, 1024 - fx) and (fy, gy) the row weights. Every
// product fits in 31 bits.
inline int32_t Bilinear(const uint8_t *rowA, const uint8_t *rowB, const int32_t *colTriple, int32_t fy,
                        int32_t gy) {
  const int32_t c = colTriple[0], fx = colTriple[1], gx = colTriple[2];
  const int32_t top = rowA[c] * gx + rowA[c + 1] * fx;
  const int32_t bottom = rowB[c] * gx + rowB[c + 1] * fx;
  return (top * gy + bottom * fy) >> 20;
}

// What the box filter needs to know about the column taps of entries
// 0..count-1, worked out once per call: the span of source columns they
// reach, each entry's number of used taps, and scratch rows for the
// column sums, minima and maxima.
struct BoxColumns {
  int32_t lo = 0, hi = -1;
  std::vector<int32_t> taps;
  // Taps are evenly spaced (they always are, by construction): entry k
  // reads span positions first[k], first[k] + step, ...
  bool even = true;
  int32_t step = 1;
  std::vector<int32_t> first;
  // The tap count of entry 0, which all but the entries at the right edge
  // share, and scratch rows for the sums over windows of that many taps.
  int32_t common = 0;
  std::vector<uint16_t> windowSums;
  std::vector<uint8_t> windowLows, windowHighs;
  std::vector<uint16_t> sums;
  std::vector<uint8_t> lows, highs;

  BoxColumns(const Tables &t, int32_t count)
      : taps(size_t(count > 0 ? count : 0)), first(size_t(count > 0 ? count : 0)) {
    lo = INT32_MAX;
    bool stepKnown = false;
    for (int32_t k = 0; k < count; ++k) {
      const int32_t *ct = t.colW + int64_t(k) * 15;
      int32_t n = 0;
      while (n < 15 && ct[n] != -1) ++n;
      taps[k] = n;
      if (n) {
        lo = ct[0] < lo ? ct[0] : lo;
        hi = ct[n - 1] > hi ? ct[n - 1] : hi;
      }
      if (n >= 2 && !stepKnown) {
        step = ct[1] - ct[0];
        stepKnown = true;
      }
      for (int32_t c = 1; c < n; ++c) even = even && ct[c] - ct[c - 1] == step;
    }
    if (hi < lo) {
      lo = 0;
      hi = -1;
    }
    for (int32_t k = 0; k < count; ++k) first[k] = taps[k] ? t.colW[int64_t(k) * 15] - lo : 0;
    const size_t span = size_t(hi - lo + 1);
    sums.resize(span);
    lows.resize(span);
    highs.resize(span);
    common = count > 0 ? taps[0] : 0;
    windowSums.resize(span);
    windowLows.resize(span);
    windowHighs.resize(span);
  }
};

// Samples one plane for one target row into out[]: `count` samples taken at
// column entries 0..count-1 and row entry rowEntry.
// kLumaAdjust enables the mode-3 luma adjustment of box averages.
template <Filter F, bool kLumaAdjust>
void SamplePlaneRow(const Tables &t, const uint8_t *plane, int32_t stride, int32_t rowEntry, int32_t count,
                    BoxColumns *box, uint8_t *out) {
  if constexpr (F == Filter::kBilinear) {
    const int32_t *rt = t.rowW + int64_t(rowEntry) * 3;
    const uint8_t *rowA = plane + int64_t(rt[0]) * stride;
    const uint8_t *rowB = rowA + stride;
    for (int32_t k = 0; k < count; ++k)
      out[k] = static_cast<uint8_t>(Bilinear(rowA, rowB, t.colW + int64_t(k) * 3, rt[1], rt[2]));
  } else if constexpr (F == Filter::kFive) {
    const int32_t *rt = t.rowW + int64_t(rowEntry) * 15;
    const uint8_t *rowA[5];
    for (int s = 0; s < 5; ++s) rowA[s] = plane + int64_t(rt[3 * s]) * stride;
    for (int32_t k = 0; k < count; ++k) {
      const int32_t *ct = t.colW + int64_t(k) * 15;
      int32_t sum = 0;
      for (int s = 0; s < 5; ++s) sum += Bilinear(rowA[s], rowA[s] + stride, ct + 3 * s, rt[3 * s + 1], rt[3 * s + 2]);
      out[k] = static_cast<uint8_t>(sum / 5);
    }
  } else {  // box
    // The box sum is separable: first add the row taps' bytes column by
    // column over the contiguous span the column taps reach (a vectorised
    // pass over plain rows), then add the column taps of each entry from
    // those column sums. The sums, minima and maxima are exactly those of
    // the taps themselves.
    const int32_t *rt = t.rowW + int64_t(rowEntry) * 15;
    const int32_t span = box->hi - box->lo + 1;
    if (span <= 0) {
      for (int32_t k = 0; k < count; ++k) out[k] = 0;
      return;
    }
    uint16_t *__restrict sums = box->sums.data();
    uint8_t *__restrict lows = box->lows.data();
    uint8_t *__restrict highs = box->highs.data();
    int32_t rowTaps = 0;
    while (rowTaps < 15 && rt[rowTaps] != -1) {
      const uint8_t *__restrict row = plane + int64_t(rt[rowTaps]) * stride + box->lo;
      if (rowTaps == 0) {
        for (int32_t c = 0; c < span; ++c) sums[c] = row[c];
        if constexpr (kLumaAdjust) {
          for (int32_t c = 0; c < span; ++c) lows[c] = highs[c] = row[c];
        }
      } else {
        for (int32_t c = 0; c < span; ++c) sums[c] = static_cast<uint16_t>(sums[c] + row[c]);
        if constexpr (kLumaAdjust) {
          for (int32_t c = 0; c < span; ++c) {
            lows[c] = row[c] < lows[c] ? row[c] : lows[c];
            highs[c] = row[c] > highs[c] ? row[c] : highs[c];
          }
        }
      }
      ++rowTaps;
    }
    const uint64_t *recip = Recip().m;
    const int32_t step = box->step;
    // Entries with the common tap count read one precomputed window sum
    // (and minimum, maximum) each: the windows over the column sums are
    // built for every span position with shifted, vectorised adds.
    const int32_t common = box->even ? box->common : 0;
    const int32_t windows = span - (common - 1) * step;
    uint16_t *__restrict wsums = box->windowSums.data();
    uint8_t *__restrict wlows = box->windowLows.data();
    uint8_t *__restrict whighs = box->windowHighs.data();
    if (common > 0 && windows > 0) {
      for (int32_t i = 0; i < windows; ++i) wsums[i] = sums[i];
      if constexpr (kLumaAdjust) {
        for (int32_t i = 0; i < windows; ++i) {
          wlows[i] = lows[i];
          whighs[i] = highs[i];
        }
      }
      for (int32_t c = 1; c < common; ++c) {
        const uint16_t *__restrict shifted = sums + c * step;
        for (int32_t i = 0; i < windows; ++i) wsums[i] = static_cast<uint16_t>(wsums[i] + shifted[i]);
        if constexpr (kLumaAdjust) {
          const uint8_t *__restrict sl = lows + c * step;
          const uint8_t *__restrict sh = highs + c * step;
          for (int32_t i = 0; i < windows; ++i) {
            wlows[i] = sl[i] < wlows[i] ? sl[i] : wlows[i];
            whighs[i] = sh[i] > whighs[i] ? sh[i] : whighs[i];
          }
        }
      }
    }
    for (int32_t k = 0; k < count; ++k) {
      const int32_t *ct = t.colW + int64_t(k) * 15;
      const int32_t colTaps = rowTaps ? box->taps[k] : 0;
      uint32_t sum = 0;
      int32_t lo = 255, hi = 0;
      if (colTaps == common && windows > 0) {
        const int32_t at = box->first[k];
        sum = wsums[at];
        if constexpr (kLumaAdjust) {
          lo = wlows[at];
          hi = whighs[at];
        }
      } else {
        for (int32_t c = 0; c < colTaps; ++c) {
          const int32_t at = box->even ? box->first[k] + c * step : ct[c] - box->lo;
          sum += sums[at];
          if constexpr (kLumaAdjust) {
            lo = lows[at] < lo ? lows[at] : lo;
            hi = highs[at] > hi ? highs[at] : hi;
          }
        }
      }
      const int32_t n = rowTaps * colTaps;
      int32_t avg = n ? static_cast<int32_t>((uint64_t(sum) * recip[n]) >> 32) : 0;
      if constexpr (kLumaAdjust) {
        // Lift dark and lower bright averages of boxes that are not evenly
        // spread.
        const int32_t mid = (lo + hi) / 2 - avg;
        if ((mid < 0 || mid > 16) && avg < 50) avg += 12;
        if ((mid < -16 || mid >= 0) && avg > 200) avg -= 12;
      }
      out[k] = static_cast<uint8_t>(avg);
    }
  }
}

// Converts one row of samples to RGB565 pairs, left pixel in the low half.
void ConvertRow(const uint8_t *__restrict y, const uint8_t *__restrict cb, const uint8_t *__restrict cr,
                int32_t pairs, int32_t rowParity, uint32_t *__restrict out) {
  const rgb565::Dither d0 = rgb565::kDither[rowParity][0];
  const rgb565::Dither d1 = rgb565::kDither[rowParity][1];
  for (int32_t i = 0; i < pairs; ++i) {
    const uint32_t left = rgb565::ToRgb565(y[2 * i], cb[2 * i], cr[2 * i], d0);
    const uint32_t right = rgb565::ToRgb565(y[2 * i + 1], cb[2 * i + 1], cr[2 * i + 1], d1);
    out[i] = left | (right << 16);
  }
}

// kHalfWidth / kHalfHeight: chroma subsampled horizontally / vertically.
template <bool kHalfWidth, bool kHalfHeight, Filter F>
void RunRows(const Tables &t, const uint8_t *py, const uint8_t *pcb, const uint8_t *pcr, int32_t stride0,
             int32_t stride1, int32_t first, int32_t last, uint8_t *output) {
  const int32_t w = t.evenWidth;
  const int32_t pairs = w / 2;
  std::vector<uint8_t> scratch(size_t(w) * 4);
  uint8_t *yRow = scratch.data();
  uint8_t *cbRow = yRow + w;
  uint8_t *crRow = cbRow + w;
  uint8_t *cbPairs = crRow + w;  // half-width chroma before spreading
  uint8_t *crPairs = cbPairs + pairs;
  std::vector<uint32_t> outRow(size_t(pairs) + 1);
  const size_t rowBytes = size_t(w) * 2;
  std::unique_ptr<BoxColumns> lumaBox, chromaBox;
  if constexpr (F == Filter::kBox || F == Filter::kWideBox) {
    lumaBox = std::make_unique<BoxColumns>(t, w);
    chromaBox = std::make_unique<BoxColumns>(t, kHalfWidth ? pairs : w);
  }

  // Chroma rows depend only on their chroma row; target rows that share one
  // (always pairs of rows for half-height chroma) reuse it.
  int32_t chromaRowDone = -1;
  for (int32_t y = first; y <= last; ++y) {
    if constexpr (F == Filter::kFast) {
      const int32_t ry = t.rowIndex[y];
      const uint8_t *lumaRow = py + int64_t(ry) * stride0;
      for (int32_t x = 0; x < w; ++x) yRow[x] = lumaRow[t.colIndex[x]];
      const int32_t cy = kHalfHeight ? ry / 2 : ry;
      if (cy != chromaRowDone) {
        chromaRowDone = cy;
        const uint8_t *cbR = pcb + int64_t(cy) * stride1;
        const uint8_t *crR = pcr + int64_t(cy) * stride1;
        for (int32_t x = 0; x < w; ++x) {
          const int32_t cx = kHalfWidth ? t.colIndex[x] / 2 : t.colIndex[x];
          cbRow[x] = cbR[cx];
          crRow[x] = crR[cx];
        }
      }
    } else {
      constexpr bool kAdjust = F == Filter::kBox;
      constexpr Filter kSampler = F == Filter::kWideBox ? Filter::kBox : F;
      SamplePlaneRow<kSampler, kAdjust>(t, py, stride0, y, w, lumaBox.get(), yRow);
      const int32_t cy = kHalfHeight ? y / 2 : y;
      if (cy != chromaRowDone) {
        chromaRowDone = cy;
        if constexpr (kHalfWidth) {
          // One chroma value per pair, from column entry x / 2.
          SamplePlaneRow<kSampler, false>(t, pcb, stride1, cy, pairs, chromaBox.get(), cbPairs);
          SamplePlaneRow<kSampler, false>(t, pcr, stride1, cy, pairs, chromaBox.get(), crPairs);
          for (int32_t i = 0; i < pairs; ++i) {
            cbRow[2 * i] = cbRow[2 * i + 1] = cbPairs[i];
            crRow[2 * i] = crRow[2 * i + 1] = crPairs[i];
          }
        } else {
          SamplePlaneRow<kSampler, false>(t, pcb, stride1, cy, w, chromaBox.get(), cbRow);
          SamplePlaneRow<kSampler, false>(t, pcr, stride1, cy, w, chromaBox.get(), crRow);
        }
      }
    }
    ConvertRow(yRow, cbRow, crRow, pairs, y & 1, outRow.data());
    std::memcpy(output + size_t(y) * rowBytes, outRow.data(), rowBytes);
  }
}

template <bool kHalfWidth, bool kHalfHeight>
void Dispatch(const CResampler &rs, const uint8_t *py, const uint8_t *pcb, const uint8_t *pcr, int32_t stride0,
              int32_t stride1, int32_t first, int32_t last) {
  if (first > last || rs.evenWidth <= 0) return;
  const Tables t{rs.columnIndex.get(), rs.rowIndex.get(), rs.columnWeights.get(), rs.rowWeights.get(),
                 rs.evenWidth};
  uint8_t *out = static_cast<uint8_t *>(rs.output);
  if (!rs.filtered || !rs.HasWeightTables()) {
    RunRows<kHalfWidth, kHalfHeight, Filter::kFast>(t, py, pcb, pcr, stride0, stride1, first, last, out);
    return;
  }
  switch (rs.mode) {
    case 0: RunRows<kHalfWidth, kHalfHeight, Filter::kBilinear>(t, py, pcb, pcr, stride0, stride1, first, last, out); break;
    case 1: RunRows<kHalfWidth, kHalfHeight, Filter::kFive>(t, py, pcb, pcr, stride0, stride1, first, last, out); break;
    case 3: RunRows<kHalfWidth, kHalfHeight, Filter::kBox>(t, py, pcb, pcr, stride0, stride1, first, last, out); break;
    default: RunRows<kHalfWidth, kHalfHeight, Filter::kWideBox>(t, py, pcb, pcr, stride0, stride1, first, last, out); break;
  }
}

}  // namespace

void CResampler::ScaleYuv444(const uint8_t *y, const uint8_t *cb, const uint8_t *cr, int32_t stride0,
                             int32_t stride1, int32_t first, int32_t last) {
  Dispatch<false, false>(*this, y, cb, cr, stride0, stride1, first, last);
}
void CResampler::ScaleYuv422(const uint8_t *y, const uint8_t *cb, const uint8_t *cr, int32_t stride0,
                             int32_t stride1, int32_t first, int32_t last) {
  Dispatch<true, false>(*this, y, cb, cr, stride0, stride1, first, last);
}
void CResampler::ScaleYuv440(const uint8_t *y, const uint8_t *cb, const uint8_t *cr, int32_t stride0,
                             int32_t stride1, int32_t first, int32_t last) {
  Dispatch<false, true>(*this, y, cb, cr, stride0, stride1, first, last);
}
void CResampler::ScaleYuv420(const uint8_t *y, const uint8_t *cb, const uint8_t *cr, int32_t stride0,
                             int32_t stride1, int32_t first, int32_t last) {
  Dispatch<true, true>(*this, y, cb, cr, stride0, stride1, first, last);
}
