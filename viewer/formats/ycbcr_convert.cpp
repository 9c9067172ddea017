/*
 * Turns luma and chroma planes into 24-bit pixels by adding table entries, so no coefficient is
 * multiplied per pixel. The tables are worked out at compile time and are read-only, so
 * conversions on several threads can share them. The picture routine checks layout and strides
 * once, then picks the chroma row for each output row and calls the row routine, which tests
 * nothing itself.
 */
#include "formats/ycbcr_convert.h"

namespace {

constexpr YCbCrTables MakeTables() {
  YCbCrTables t{};
  for (int i = 0; i < 256; ++i) {
    // Conversions of a double to an integer truncate toward zero.
    t.y[i] = static_cast<int32_t>((i - 16) * 1.164);
    t.bb[i] = static_cast<int32_t>((i - 128) * 2.017);
    t.bg[i] = static_cast<int32_t>((i - 128) * 0.382);
    t.rg[i] = static_cast<int32_t>((i - 128) * 0.813);
    t.rr[i] = static_cast<int32_t>((i - 128) * 1.596);
  }
  return t;
}

constexpr YCbCrTables kTables = MakeTables();
// Pins the truncation: 219 x 1.164 is 254.916 and must give 254, where rounding would give 255.
static_assert(kTables.y[235] == 254 && kTables.y[16] == 0 && kTables.y[255] == 278);

// Sums leave the byte range at both ends: with neutral chroma, luma 255 gives 278 and luma 0 gives
// -18.
inline uint8_t Clamp255(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

inline void Pixel(int32_t luma, int32_t blueOffset, int32_t greenOffset, int32_t redOffset, uint8_t *out) {
  out[0] = Clamp255(luma + blueOffset);
  out[1] = Clamp255(luma - greenOffset);
  out[2] = Clamp255(luma + redOffset);
}

}  // namespace

const YCbCrTables &StripYCbCrTables() { return kTables; }

void YCbCrRowToBgr(const uint8_t *y, const uint8_t *cb, const uint8_t *cr, int32_t width, bool halfChroma,
                   uint8_t *bgr) {
  const YCbCrTables &t = kTables;
  if (!halfChroma) {
    for (int32_t x = 0; x < width; ++x) {
      Pixel(t.y[y[x]], t.bb[cb[x]], t.bg[cb[x]] + t.rg[cr[x]], t.rr[cr[x]], bgr + 3 * x);
    }
    return;
  }
  // Two pixels per chroma sample; an odd last pixel takes the last sample
  // alone (nothing past the row is read).
  int32_t x = 0;
  for (; x + 1 < width; x += 2) {
    const int32_t c = x / 2;
    const int32_t b = t.bb[cb[c]], g = t.bg[cb[c]] + t.rg[cr[c]], r = t.rr[cr[c]];
    Pixel(t.y[y[x]], b, g, r, bgr + 3 * x);
    Pixel(t.y[y[x + 1]], b, g, r, bgr + 3 * x + 3);
  }
  if (x < width) {
    const int32_t c = x / 2;
    Pixel(t.y[y[x]], t.bb[cb[c]], t.bg[cb[c]] + t.rg[cr[c]], t.rr[cr[c]], bgr + 3 * x);
  }
}

bool YCbCrPlanesToBgr(const ZrJpegPlanes &p, int32_t w, int32_t h, uint8_t *out, uint64_t rowBytes) {
  const ZrJpegLayout layout = JpegLayoutOf(p.colourType);
  if (!layout.known || layout.colourPlanes || w < 1 || h < 1) return false;
  const bool halfWidth = layout.divX == 2;
  const bool halfHeight = layout.divY == 2;
  // Rounded up for an odd last pixel: width 5 reads chroma samples 0 to 2, so 3 are needed.
  const int32_t chromaWidth = halfWidth ? (w + 1) / 2 : w;
  if (!p.plane[0] || !p.plane[1] || !p.plane[2] || p.stride[0] < w || p.stride[1] < chromaWidth ||
      p.stride[2] < chromaWidth) {
    return false;
  }
  for (int32_t row = 0; row < h; ++row) {
    // With half height, 5 rows use chroma rows 0, 0, 1, 1, 2, so those planes must hold 3 rows.
    const int32_t c = halfHeight ? row / 2 : row;
    YCbCrRowToBgr(p.plane[0] + int64_t(row) * p.stride[0], p.plane[1] + int64_t(c) * p.stride[1],
                  p.plane[2] + int64_t(c) * p.stride[2], w, halfWidth, out + uint64_t(row) * rowBytes);
  }
  return true;
}
