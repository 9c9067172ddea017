#include "gdi/blit.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "gdi/row_convert.h"

namespace plat::gdi {

namespace {

RECT Intersect(const RECT &a, const RECT &b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool SameStorage(const Surface &a, const Surface &b) { return a.top == b.top; }

// A copy of rows y0 .. y1 - 1 of a surface, so that a transfer within one
// surface reads what was there before it started.
struct RowSnapshot {
  std::vector<uint8_t> bytes;
  Surface surface;
  int firstRow = 0;
};

void TakeSnapshot(const Surface &s, int y0, int y1, RowSnapshot *out) {
  size_t rowBytes = static_cast<size_t>(RowBytes(s.width, s.format.bpp, 1));
  out->bytes.resize(rowBytes * static_cast<size_t>(std::max(0, y1 - y0)));
  for (int y = y0; y < y1; ++y) std::memcpy(out->bytes.data() + rowBytes * (y - y0), s.Row(y), rowBytes);
  out->surface = s;
  out->surface.top = out->bytes.data();
  out->surface.pitch = static_cast<ptrdiff_t>(rowBytes);
  out->surface.height = y1 - y0;
  out->firstRow = y0;
}

// Source position along one axis for each destination position
// first .. first + count - 1 of a destination span starting at dstStart
// with 'dstLength' pixels showing 'srcLength' source pixels from srcStart.
// The sample for destination pixel i lies under its centre:
// floor((i + 1/2) * srcLength / dstLength), mirrored when asked.
// The quotient is stepped, not divided anew for every entry: numerator
// (2i + 1) srcLength grows by 2 srcLength per entry.
void MapAxis(int64_t dstStart, int64_t dstLength, int64_t srcStart, int64_t srcLength, bool mirror, int first,
             int count, std::vector<int32_t> *out) {
  out->resize(static_cast<size_t>(count));
  if (count <= 0) return;
  const int64_t den = 2 * dstLength;
  const int64_t step = 2 * srcLength;
  const int64_t stepQuotient = step / den, stepRemainder = step % den;
  const int64_t i0 = first - dstStart;
  // Entries may start left of the destination's origin (i0 < 0): floor
  // division, so that the remainder starts in [0, den).
  const int64_t n0 = (2 * i0 + 1) * srcLength;
  int64_t quotient = n0 / den, remainder = n0 % den;
  if (remainder < 0) {
    remainder += den;
    --quotient;
  }
  int32_t *o = out->data();
  for (int k = 0; k < count; ++k) {
    const int64_t offset = mirror ? srcLength - 1 - quotient : quotient;
    o[k] = static_cast<int32_t>(srcStart + offset);
    quotient += stepQuotient;
    remainder += stepRemainder;
    if (remainder >= den) {
      remainder -= den;
      ++quotient;
    }
  }
}

// The sub-range [*lo, *hi) of table entries that lie inside [0, limit).
// The table is monotonic, so the valid entries are contiguous.
void ValidRange(const std::vector<int32_t> &table, int limit, int *lo, int *hi) {
  int n = static_cast<int>(table.size());
  int a = 0;
  while (a < n && (table[a] < 0 || table[a] >= limit)) ++a;
  int b = a;
  while (b < n && table[b] >= 0 && table[b] < limit) ++b;
  *lo = a;
  *hi = b;
}

}  // namespace

void CopyPixels(const Surface &dst, int dx, int dy, const Surface &src, int sx, int sy, int w, int h,
                const RectSet &clip) {
  if (w <= 0 || h <= 0) return;
  // The destination area whose source lies inside the source surface,
  // worked out in 64 bits so that no caller value overflows.
  int64_t left = std::max({int64_t{dx}, int64_t{dx} - sx, int64_t{0}});
  int64_t top = std::max({int64_t{dy}, int64_t{dy} - sy, int64_t{0}});
  int64_t right = std::min({int64_t{dx} + w, int64_t{dx} - sx + src.width, int64_t{dst.width}});
  int64_t bottom = std::min({int64_t{dy} + h, int64_t{dy} - sy + src.height, int64_t{dst.height}});
  if (left >= right || top >= bottom) return;
  RECT area{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
  RectSet parts = clip;
  parts.Intersect(area);
  if (parts.IsEmpty()) return;

  const Surface *from = &src;
  int rowShift = 0;
  RowSnapshot snapshot;
  if (SameStorage(src, dst)) {
    RECT b = parts.Bounds();
    TakeSnapshot(src, b.top - dy + sy, b.bottom - dy + sy, &snapshot);
    from = &snapshot.surface;
    rowShift = snapshot.firstRow;
  }
  RowConverter converter(*from, dst);
  for (const RECT &r : parts.Rects()) {
    int n = r.right - r.left;
    for (int y = r.top; y < r.bottom; ++y)
      converter.Convert(from->Row(y - dy + sy - rowShift), r.left - dx + sx, dst.Row(y), r.left, n);
  }
}

bool StretchPixels(const Surface &dst, int dx, int dy, int dw, int dh, const Surface &src, int sx, int sy, int sw,
                   int sh, const RectSet &clip) {
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return true;
  if (std::abs(int64_t{dw}) > kMaxStretchExtent || std::abs(int64_t{dh}) > kMaxStretchExtent ||
      std::abs(int64_t{sw}) > kMaxStretchExtent || std::abs(int64_t{sh}) > kMaxStretchExtent)
    return false;
  bool mirrorX = (dw < 0) != (sw < 0);
  bool mirrorY = (dh < 0) != (sh < 0);
  // Normalise both rectangles to positive extents.
  int64_t dLeft = dw < 0 ? int64_t{dx} + dw : dx, dWidth = std::abs(int64_t{dw});
  int64_t dTop = dh < 0 ? int64_t{dy} + dh : dy, dHeight = std::abs(int64_t{dh});
  int64_t sLeft = sw < 0 ? int64_t{sx} + sw : sx, sWidth = std::abs(int64_t{sw});
  int64_t sTop = sh < 0 ? int64_t{sy} + sh : sy, sHeight = std::abs(int64_t{sh});

  RECT area{static_cast<LONG>(std::max<int64_t>(dLeft, 0)), static_cast<LONG>(std::max<int64_t>(dTop, 0)),
            static_cast<LONG>(std::min<int64_t>(dLeft + dWidth, dst.width)),
            static_cast<LONG>(std::min<int64_t>(dTop + dHeight, dst.height))};
  RECT bounds = clip.Bounds();
  area = Intersect(area, bounds);
  if (RectSet::Empty(area)) return true;

  // Tables for the columns and rows of 'area' only.
  std::vector<int32_t> columns, rows;
  MapAxis(dLeft, dWidth, sLeft, sWidth, mirrorX, area.left, area.right - area.left, &columns);
  MapAxis(dTop, dHeight, sTop, sHeight, mirrorY, area.top, area.bottom - area.top, &rows);
  int c0, c1, r0, r1;
  ValidRange(columns, src.width, &c0, &c1);
  ValidRange(rows, src.height, &r0, &r1);
  if (c0 >= c1 || r0 >= r1) return true;
  area = RECT{area.left + c0, area.top + r0, area.left + c1, area.top + r1};
  // Entries before the valid range are dropped so that table index 0
  // belongs to area.left / area.top.
  columns.erase(columns.begin(), columns.begin() + c0);
  rows.erase(rows.begin(), rows.begin() + r0);

  RectSet parts = clip;
  parts.Intersect(area);
  if (parts.IsEmpty()) return true;

  const Surface *from = &src;
  int rowShift = 0;
  RowSnapshot snapshot;
  if (SameStorage(src, dst)) {
    auto [lo, hi] = std::minmax_element(rows.begin(), rows.end());
    TakeSnapshot(src, *lo, *hi + 1, &snapshot);
    from = &snapshot.surface;
    rowShift = snapshot.firstRow;
  }
  // Without horizontal scaling a row is a straight conversion, which has
  // faster (vectorised) kernels than the column-table gather.
  bool straight = !mirrorX && sWidth == dWidth;
  RowStretcher stretcher(*from, dst, columns);
  RowConverter converter(*from, dst);
  size_t pixelBytes = static_cast<size_t>(dst.format.bpp / 8);
  for (const RECT &r : parts.Rects()) {
    int n = r.right - r.left;
    int first = r.left - area.left;
    int previousSource = -1;
    for (int y = r.top; y < r.bottom; ++y) {
      int sourceRow = rows[y - area.top];
      if (sourceRow == previousSource && pixelBytes > 0) {
        // An enlarged row repeats the one above it.
        std::memcpy(dst.Row(y) + r.left * pixelBytes, dst.Row(y - 1) + r.left * pixelBytes, n * pixelBytes);
        continue;
      }
      if (straight)
        converter.Convert(from->Row(sourceRow - rowShift), columns[first], dst.Row(y), r.left, n);
      else
        stretcher.Stretch(from->Row(sourceRow - rowShift), dst.Row(y), r.left, first, n);
      previousSource = sourceRow;
    }
  }
  return true;
}

void FillPixels(const Surface &dst, const RECT &rc, uint32_t raw, const RectSet &clip) {
  RECT area = Intersect(rc, RECT{0, 0, dst.width, dst.height});
  if (RectSet::Empty(area)) return;
  RectSet parts = clip;
  parts.Intersect(area);
  for (const RECT &r : parts.Rects())
    for (int y = r.top; y < r.bottom; ++y) FillRawRow(dst, dst.Row(y), r.left, r.right - r.left, raw);
}

}  // namespace plat::gdi
