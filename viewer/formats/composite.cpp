/*
 * Turns a codec's frame into rows of 24-bit pixels over one background colour. FromRecord reduces
 * a codec record to a FrameView that borrows the record's pointers, so the buffers behind them
 * must outlive it. Validate has to accept the view before Blend runs, because Blend repeats none
 * of its checks; CompositeBytes gives the output size and CompositeHeader describes it. Blend
 * hands suitable 24-bit rows with an alpha plane to a row kernel and works out the rest pixel by
 * pixel. The kernel setting is shared by all threads and read at each Blend.
 */
#include "formats/composite.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "scaling/avx2_target.h"
#include "zr/picture_size.h"

namespace composite {

namespace {

// Compiles for both record types because they use the same field names. A field added to FrameView
// must be copied here too, or it keeps its default.
template <typename R>
FrameView FromAny(const R &r) {
  FrameView f;
  f.header = r.header;
  f.colourTable = r.colourTable;
  f.pixels = r.pixels;
  f.paletteLength = r.paletteLength;
  f.transparentIndex = r.transparentIndex;
  f.transparentColour = r.transparentColour;
  f.alpha = r.alpha;
  f.globalAlpha = r.globalAlpha;
  f.paletteAlpha = r.paletteAlpha;
  return f;
}

// The colour index at x of one stored row, for 1, 4 and 8-bit rows.
inline int IndexAt(const uint8_t *row, int bits, int x) {
  switch (bits) {
    case 8: return row[x];
    // The left pixel is in the high bits: byte 0xA5 gives index 10 at x = 0 and 5 at x = 1.
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    default: return 0;
  }
}

// The weights add up to 255 but the sum is divided by 256, so results fall slightly low: 128 over
// 128 gives 127. Blend therefore copies the bytes at a = 0 and a = 255 instead of calling this.
inline void Mix(uint8_t *dst, const uint8_t bg[3], uint8_t b, uint8_t g, uint8_t r, unsigned a) {
  const unsigned inv = 255 - a;
  dst[0] = static_cast<uint8_t>((bg[0] * inv + b * a) >> 8);
  dst[1] = static_cast<uint8_t>((bg[1] * inv + g * a) >> 8);
  dst[2] = static_cast<uint8_t>((bg[2] * inv + r * a) >> 8);
}

namespace portable {
#include "formats/composite_rows.inc"
}  // namespace portable

// The same kernel for processors with AVX2, chosen on the first blend (see
// scaling/avx2_target.h).
#if LX_AVX2_TARGET
#define LX_COMPOSITE_AVX2 1
LX_BEGIN_AVX2_FUNCTIONS
namespace avx2 {
#include "formats/composite_rows.inc"
}  // namespace avx2
LX_END_AVX2_FUNCTIONS
#endif

std::atomic<int> g_kernels{static_cast<int>(Kernels::kBest)};

using RowKernel = void (*)(const uint8_t *, const uint8_t *, int, const uint8_t *, uint8_t *, uint8_t *);

RowKernel ChooseRowKernel() {
#ifdef LX_COMPOSITE_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  // The processor is asked once, the setting on every call, so UseKernels takes effect from the
  // next Blend. Relaxed order is enough because the value guards no other data.
  if (avx2 && g_kernels.load(std::memory_order_relaxed) == static_cast<int>(Kernels::kBest)) return avx2::BlendRow24;
#endif
  return portable::BlendRow24;
}

}  // namespace

FrameView FromRecord(const ZrFrameRecord &r) { return FromAny(r); }
FrameView FromRecord(const ZrPictureRecord &r) { return FromAny(r); }

const char *CheckName(Check c) {
  switch (c) {
    case Check::kOk: return "ok";
    case Check::kNoHeader: return "no information header";
    case Check::kBadSize: return "width or height out of range";
    case Check::kBadDepth: return "unsupported depth";
    case Check::kBadPalette: return "colour table shorter than the colours used";
    case Check::kShortImage: return "image size below row length x height";
    case Check::kNoPixels: return "no pixel rows";
  }
  return "?";
}

Check Validate(const FrameView &f, int compositeWidth, int compositeHeight) {
  if (!f.header) return Check::kNoHeader;
  const BITMAPINFOHEADER &h = *f.header;
  if (h.biWidth <= 0 || h.biHeight <= 0 || compositeWidth <= 0 || compositeHeight <= 0) return Check::kBadSize;
  if (!f.pixels) return Check::kNoPixels;
  // A nonzero biClrUsed is what marks a frame as paletted, here and in Blend; an 8-bit header that
  // leaves it 0 is refused with kBadDepth.
  const bool paletted = h.biClrUsed != 0;
  if (paletted) {
    if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8) return Check::kBadDepth;
    // paletteLength counts bytes, so 16 colours need 64. The negative test comes first because the
    // cast would turn a negative length into a huge one.
    if (f.paletteLength < 0 || !f.colourTable ||
        static_cast<uint64_t>(h.biClrUsed) > static_cast<uint64_t>(f.paletteLength) / sizeof(RGBQUAD) ||
        h.biClrUsed > 256)
      return Check::kBadPalette;
  } else {
    if (h.biBitCount != 24) return Check::kBadDepth;
    if (f.paletteLength < 0) return Check::kBadPalette;
  }
  const uint64_t need = zr::DibRowBytes(h.biBitCount, h.biWidth) * static_cast<uint64_t>(h.biHeight);
  if (static_cast<uint64_t>(h.biSizeImage) < need) return Check::kShortImage;
  return Check::kOk;
}

bool IsPassThrough(const FrameView &f) {
  return f.transparentIndex < 0 && f.alpha == nullptr && f.paletteAlpha == 0;
}

uint64_t CompositeBytes(int width, int height) {
  // Without this a negative height would become a huge unsigned factor.
  if (width <= 0 || height <= 0) return 0;
  return zr::DibRowBytes(24, width) * static_cast<uint64_t>(height);
}

BITMAPINFOHEADER CompositeHeader(int width, int height) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = 24;
  return h;
}

void UseKernels(Kernels kernels) { g_kernels.store(static_cast<int>(kernels), std::memory_order_relaxed); }

void Blend(const FrameView &f, int width, int height, uint32_t background, uint8_t *out) {
  const BITMAPINFOHEADER &h = *f.header;
  // A COLORREF has red in the low byte while pixels start with blue, so the bytes are reversed:
  // 0x0000FF (red) becomes {0, 0, 255}.
  const uint8_t bg[3] = {static_cast<uint8_t>(background >> 16), static_cast<uint8_t>(background >> 8),
                         static_cast<uint8_t>(background)};
  const bool paletted = h.biClrUsed != 0;
  const int bits = h.biBitCount;
  const int frameW = h.biWidth, frameH = h.biHeight;
  const uint64_t inStride = zr::DibRowBytes(bits, frameW);
  const uint64_t outStride = zr::DibRowBytes(24, width);
  const bool keyActive = f.transparentIndex >= 0;
  // The range is 1 to 256, so that 255 leaves alpha unchanged after the shift by 8, and 127 halves
  // it: (200 x 128) >> 8 = 100.
  const unsigned global = f.globalAlpha + 1u;

  // Per-entry tables: colours (zero beyond the colours used) and the
  // factor palette alpha applies, so the pixel loop only looks up.
  RGBQUAD table[256] = {};
  unsigned entryAlpha[256];
  if (paletted) {
    const uint32_t used = h.biClrUsed;
    // With palette alpha, an entry beyond the colours used gets factor 1, which shifts every alpha
    // to 0 and shows the background. Without it, such an entry is opaque black.
    for (uint32_t i = 0; i < 256; ++i) {
      table[i] = i < used ? f.colourTable[i] : RGBQUAD{0, 0, 0, 0};
      entryAlpha[i] = f.paletteAlpha ? table[i].rgbReserved + 1u : 256u;
    }
  }
  // Where the frame has no pixel the index is the transparent one, or the
  // first pixel byte when there is none.
  const int outsideIndex = keyActive ? f.transparentIndex : (paletted ? f.pixels[0] : 0);

  // 24-bit frames with an alpha plane and nothing else to test take the
  // row kernel (the pixels outside a smaller frame still go the long way).
  const bool fastRows = !paletted && f.alpha && !keyActive && f.globalAlpha == 255 && frameW >= width;
  const RowKernel rowKernel = ChooseRowKernel();
  std::vector<uint8_t> bgRow, alpha3;
  if (fastRows) {
    bgRow.resize(size_t(3) * size_t(width));
    alpha3.resize(bgRow.size());
    for (size_t j = 0; j < bgRow.size(); ++j) bgRow[j] = bg[j % 3];
  }

  for (int y = 0; y < height; ++y) {
    uint8_t *dst = out + static_cast<uint64_t>(y) * outStride;
    if (fastRows && y < frameH) {
      rowKernel(f.pixels + static_cast<uint64_t>(y) * inStride,
                f.alpha + static_cast<uint64_t>(y) * static_cast<uint64_t>(width), width, bgRow.data(), alpha3.data(),
                dst);
      continue;
    }
    // Alpha rows are exactly width bytes apart, without the padding that pixel rows have.
    const uint8_t *alphaRow = f.alpha ? f.alpha + static_cast<uint64_t>(y) * static_cast<uint64_t>(width) : nullptr;
    const bool rowInside = y < frameH;
    const uint8_t *row = rowInside ? f.pixels + static_cast<uint64_t>(y) * inStride : nullptr;
    for (int x = 0; x < width; ++x, dst += 3) {
      unsigned a = alphaRow ? alphaRow[x] : 255u;
      a = (a * global) >> 8;
      const bool inside = rowInside && x < frameW;
      uint8_t b, g, r;
      bool key;
      if (paletted) {
        const int i = inside ? IndexAt(row, bits, x) : outsideIndex;
        // outsideIndex may be a transparent index above 255: the mask keeps the lookup inside the
        // table, while the key test below compares the whole value.
        const RGBQUAD &c = table[i & 0xFF];
        b = c.rgbBlue;
        g = c.rgbGreen;
        r = c.rgbRed;
        a = (entryAlpha[i & 0xFF] * a) >> 8;
        key = keyActive && i == f.transparentIndex;
      } else {
        if (!inside) {
          // A 24-bit frame smaller than the composite has nothing there.
          std::memcpy(dst, bg, 3);
          continue;
        }
        const uint8_t *p = row + 3 * x;
        b = p[0];
        g = p[1];
        r = p[2];
        // The key colour has blue in the low byte, the opposite of background. For 24-bit frames
        // transparentIndex only switches this test on.
        key = keyActive && (b + 256u * g + 65536u * r) == f.transparentColour;
      }
      if (key || a == 0) {
        std::memcpy(dst, bg, 3);
      } else if (a >= 255) {
        dst[0] = b;
        dst[1] = g;
        dst[2] = r;
      } else {
        Mix(dst, bg, b, g, r, a);
      }
    }
  }
}

}  // namespace composite
