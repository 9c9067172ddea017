#include "raster_rows.h"

#include <atomic>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LX_RASTER_SSSE3 1
#endif

namespace zrtiff {
namespace {

std::atomic<bool> gPlain{false};

bool Opaque(const uint8_t *src, uint32_t w) {
  uint8_t opaque = 255;
  for (uint32_t x = 0; x < w; ++x) opaque &= src[4 * x + 3];
  return opaque == 255;
}

void ShuffleRow(const uint8_t *src, uint8_t *dst, uint32_t from, uint32_t w) {
  for (uint32_t x = from; x < w; ++x) {
    dst[3 * x] = src[4 * x + 2];
    dst[3 * x + 1] = src[4 * x + 1];
    dst[3 * x + 2] = src[4 * x];
  }
}

void BlendRow(const uint8_t *src, uint8_t *dst, uint32_t w) {
  for (uint32_t x = 0; x < w; ++x) {
    const unsigned u = ((255u - src[4 * x + 3]) * 128u + 127u) / 255u;
    const unsigned b = src[4 * x + 2] + u, g = src[4 * x + 1] + u, r = src[4 * x] + u;
    dst[3 * x] = static_cast<uint8_t>(b > 255 ? 255 : b);
    dst[3 * x + 1] = static_cast<uint8_t>(g > 255 ? 255 : g);
    dst[3 * x + 2] = static_cast<uint8_t>(r > 255 ? 255 : r);
  }
}

#ifdef LX_RASTER_SSSE3
// Four pixels a step: 16 bytes of raster to 12 of row by one byte shuffle.
// Each 16-byte store runs 4 bytes past the pixels it fills, into the next
// step's place, so the last pixels go the plain way; nothing is written
// past the row.
__attribute__((target("ssse3"))) void ShuffleRowSsse3(const uint8_t *src, uint8_t *dst, uint32_t w) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  uint32_t x = 0;
  for (; x + 6 <= w; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 4 * uint64_t(x)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 3 * uint64_t(x)), _mm_shuffle_epi8(v, order));
  }
  ShuffleRow(src, dst, x, w);
}

bool HasSsse3() {
  // Chosen on first use, not by an ifunc, which runs before a sanitizer's
  // runtime is ready.
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

}  // namespace

void UsePlainRasterRows(bool plain) { gPlain = plain; }

void RasterRowToBgrPlain(const uint8_t *src, uint8_t *dst, uint32_t w) {
  if (Opaque(src, w))
    ShuffleRow(src, dst, 0, w);
  else
    BlendRow(src, dst, w);
}

void RasterRowToBgr(const uint8_t *src, uint8_t *dst, uint32_t w) {
#ifdef LX_RASTER_SSSE3
  if (!gPlain.load(std::memory_order_relaxed) && HasSsse3() && Opaque(src, w)) {
    ShuffleRowSsse3(src, dst, w);
    return;
  }
#endif
  RasterRowToBgrPlain(src, dst, w);
}

}  // namespace zrtiff
