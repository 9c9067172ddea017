// CResampler: table construction and the Resample driver. The kernels are
// in resampler_kernels.cpp.
#include "scaling/resampler.h"

#include <cstring>
#include <new>

#include "zr/jpeg_colour.h"
#include "zr/picture_size.h"

namespace {

// Ratio thresholds of the filter choice; comparisons are strict and need
// both axes.
constexpr double kFiveSampleRatio = 1.2;
constexpr double kBoxRatio = 3.0;
constexpr double kWideBoxRatio = 15.0;
// The double nearest 1024 / 3: mode 1 samples sit one third of the target
// pixel's footprint away from its centre.
constexpr double kThirdOf1024 = 341.3333333333333;

std::unique_ptr<int32_t[]> NewTable(int64_t count) {
  if (count <= 0) return nullptr;
  return std::unique_ptr<int32_t[]>(new (std::nothrow) int32_t[static_cast<size_t>(count)]);
}

// Writes the triple (index, fraction of the next sample, weight of the
// indexed one) for position q (1/1024 source pixels) on an axis of n pixels.
// The index never passes n - 2, so the next sample always exists; a
// position on the last pixel is interpolated between n - 2 and n - 1.
void PutTriple(int32_t *entry, int64_t q, int32_t n) {
  int32_t i = static_cast<int32_t>(q / 1024);
  const int32_t f = static_cast<int32_t>(q - int64_t(1024) * i);
  if (i >= n - 1) i = n - 2;
  entry[0] = i;
  entry[1] = f;
  entry[2] = 1024 - f;
}

void PutMode0(int32_t *entry, int64_t p, int32_t n) { PutTriple(entry, p, n); }

// Five triples: the centre and the four diagonal points at one third of
// the footprint. Columns take offsets (0, -t, +t, -t, +t), rows
// (0, -t, -t, +t, +t), so sample k pairs column triple k with row triple k.
// A negative position copies the centre triple.
void PutMode1(int32_t *entry, int64_t p, int32_t n, double r, bool columns) {
  const int64_t t = static_cast<int64_t>(r * kThirdOf1024);
  static constexpr int kColumnSign[5] = {0, -1, +1, -1, +1};
  static constexpr int kRowSign[5] = {0, -1, -1, +1, +1};
  const int *sign = columns ? kColumnSign : kRowSign;
  PutTriple(entry, p, n);
  for (int k = 1; k < 5; ++k) {
    const int64_t q = p + sign[k] * t;
    if (q < 0) {
      entry[3 * k + 0] = entry[0];
      entry[3 * k + 1] = entry[1];
      entry[3 * k + 2] = entry[2];
    } else {
      PutTriple(entry + 3 * k, q, n);
    }
  }
}

// Fifteen box taps. The box starts one pixel after the mapped position and
// covers trunc(r) source pixels, every s-th of them (s = 1, or r / 4 from a
// ratio of 8 on, so a wide box reads at most a handful of taps). Unused
// taps are -1 and come last.
void PutBox(int32_t *entry, int64_t p, int32_t n, double r) {
  const int32_t s = r >= 8.0 ? static_cast<int32_t>(r * 0.25) : 1;
  const int32_t span = static_cast<int32_t>(r);
  int64_t b = p / 1024 + 1;
  if (b > n - 1) b = -1;
  for (int32_t k = 0; k < 15; ++k) {
    const int64_t tap = b + int64_t(k) * s;
    entry[k] = (b == -1 || tap > n - 1 || int64_t(k) * s >= span) ? -1 : static_cast<int32_t>(tap);
  }
}

}  // namespace

CResampler::~CResampler() { FreeTables(); }

void CResampler::FreeTables() {
  columnIndex.reset();
  rowIndex.reset();
  columnWeights.reset();
  rowWeights.reset();
}

int CResampler::Setup(int32_t sourceW, int32_t sourceH, int32_t targetW, int32_t targetH, void *out) {
  FreeTables();
  sourceWidth = sourceW;
  sourceHeight = sourceH;
  targetWidth = targetW;
  targetHeight = targetH;
  evenWidth = (targetW + 1) & ~1;
  output = out;
  if (targetW <= 0 || targetH <= 0 || sourceW <= 0 || sourceH <= 0) {
    // Nothing to scale: no tables, and Resample writes nothing.
    filtered = false;
    mode = 0;
    return 1;
  }
  if (out) std::memset(out, 0, size_t(2) * size_t(targetW) * size_t(targetH));

  const double rX = static_cast<double>(sourceW) / targetW;
  const double rY = static_cast<double>(sourceH) / targetH;

  columnIndex = NewTable(evenWidth);
  rowIndex = NewTable(targetH);
  if (!columnIndex || !rowIndex) {
    FreeTables();
    return 1;
  }
  for (int32_t x = 0; x < targetW; ++x) columnIndex[x] = static_cast<int32_t>(x * rX);
  if (evenWidth != targetW) columnIndex[targetW] = columnIndex[targetW - 1];
  for (int32_t y = 0; y < targetH; ++y) rowIndex[y] = static_cast<int32_t>(y * rY);

  if (targetW >= sourceW && targetH >= sourceH) filtered = false;
  // The interpolating filters read the index's neighbour, so a source
  // narrower or lower than two pixels can only be point-sampled.
  if (sourceW < 2 || sourceH < 2) filtered = false;

  mode = 0;
  if (rX > kBoxRatio && rY > kBoxRatio)
    mode = 3;
  else if (rX > kFiveSampleRatio && rY > kFiveSampleRatio)
    mode = 1;
  if (rX > kWideBoxRatio && rY > kWideBoxRatio) mode = 4;

  if (!filtered) return 1;
  BuildWeightTables(rX, rY);
  return 1;
}

void CResampler::BuildWeightTables(double rX, double rY) {
  const int32_t e = EntrySize(mode);
  columnWeights = NewTable(int64_t(evenWidth) * e);
  rowWeights = NewTable(int64_t(targetHeight) * e);
  if (!columnWeights || !rowWeights) {
    // Without weights the caller still gets the fast path.
    columnWeights.reset();
    rowWeights.reset();
    filtered = false;
    return;
  }
  // Positions in 1/1024 source pixels: target pixel x sits at x * sX.
  const int64_t sX = static_cast<int64_t>(rX * 1024.0);
  const int64_t sY = static_cast<int64_t>(rY * 1024.0);

  auto put = [&](int32_t *entry, int64_t p, int32_t n, double r, bool columns) {
    if (mode == 0)
      PutMode0(entry, p, n);
    else if (mode == 1)
      PutMode1(entry, p, n, r, columns);
    else
      PutBox(entry, p, n, r);
  };
  for (int32_t x = 0; x < targetWidth; ++x) put(&columnWeights[int64_t(x) * e], x * sX, sourceWidth, rX, true);
  if (evenWidth != targetWidth)
    std::memcpy(&columnWeights[int64_t(targetWidth) * e], &columnWeights[int64_t(targetWidth - 1) * e],
                sizeof(int32_t) * e);
  for (int32_t y = 0; y < targetHeight; ++y) put(&rowWeights[int64_t(y) * e], y * sY, sourceHeight, rY, false);
}

int32_t CResampler::BandFirstRow(int32_t startRow) const {
  if (!rowIndex) return targetHeight;
  int32_t first = 0;
  while (first < targetHeight && rowIndex[first] < startRow) ++first;
  return first;
}

int32_t CResampler::Resample(int32_t colourType, const uint8_t *plane0, const uint8_t *plane1,
                             const uint8_t *plane2, int32_t stride0, int32_t stride1, int32_t startRow,
                             int32_t rowCount) {
  if (!columnIndex || !rowIndex || !output || !plane0 || !plane1 || !plane2) return 0;
  const ZrJpegLayout layout = JpegLayoutOf(colourType);
  if (!layout.known) return 0;
  if (layout.colourPlanes) {
    CopyRgbPlanes(plane0, plane1, plane2, stride0, stride1, startRow, rowCount);
    return 0;
  }
  using Kernel = void (CResampler::*)(const uint8_t *, const uint8_t *, const uint8_t *, int32_t, int32_t,
                                      int32_t, int32_t);
  // By the chroma's division across and down.
  static constexpr Kernel kKernels[2][2] = {{&CResampler::ScaleYuv444, &CResampler::ScaleYuv440},
                                            {&CResampler::ScaleYuv422, &CResampler::ScaleYuv420}};
  const Kernel kernel = kKernels[layout.divX == 2][layout.divY == 2];

  if (filtered) {
    if (int64_t(startRow) + rowCount < sourceHeight) return 0;
    (this->*kernel)(plane0, plane1, plane2, stride0, stride1, 0, targetHeight - 1);
    return 0;
  }

  // Band mode: the planes describe the whole source region; the call only
  // says which source rows have newly arrived.
  const int32_t first = BandFirstRow(startRow);
  if (first >= targetHeight) return 0;
  const int64_t arrivedEnd = int64_t(startRow) + rowCount;
  int32_t last = targetHeight - 1;
  while (last > 0 && rowIndex[last] > arrivedEnd) --last;
  if (last < first) return 0;
  (this->*kernel)(plane0, plane1, plane2, stride0, stride1, first, last);
  return last;
}

// Three full-resolution colour planes to 24-bit pixels (blue = plane 2,
// green = plane 1, red = plane 0), point-sampled. startRow is the first
// target row and rowCount the number of source rows spread over the whole
// target height. Rows are the bitmap row length of the target width, and
// exactly the target width is written, so the last row ends inside the
// caller's buffer.
void CResampler::CopyRgbPlanes(const uint8_t *p0, const uint8_t *p1, const uint8_t *p2, int32_t stride0,
                               int32_t stride1, int32_t startRow, int32_t rowCount) {
  if (rowCount <= 0 || evenWidth <= 0) return;
  const size_t rowBytes = static_cast<size_t>(zr::DibRowBytes(24, targetWidth));
  uint8_t *out = static_cast<uint8_t *>(output);
  for (int32_t y = startRow < 0 ? 0 : startRow; y < targetHeight; ++y) {
    const int64_t sy = int64_t(y) * rowCount / targetHeight;
    const uint8_t *r0 = p0 + sy * stride0;
    const uint8_t *r1 = p1 + sy * stride1;
    const uint8_t *r2 = p2 + sy * stride1;
    uint8_t *o = out + size_t(y) * rowBytes;
    for (int32_t x = 0; x < targetWidth; ++x) {
      const int64_t sx = int64_t(x) * sourceWidth / evenWidth;
      o[3 * x + 0] = r2[sx];
      o[3 * x + 1] = r1[sx];
      o[3 * x + 2] = r0[sx];
    }
  }
}
