#include "photo/rotate_kernels.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "zr/picture_size.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LX_ROTATE_AVX2 1
#endif

namespace {

uint64_t Stride(int bitsPerPixel, int64_t width) {
  return zr::DibRowBytes(bitsPerPixel, width);
}

// Quarter turns walk the source in square tiles so that both the rows read
// and the rows written stay in cache.
constexpr int kTile = 64;

template <int B>
inline void CopyPixel(uint8_t *d, const uint8_t *s) {
  std::memcpy(d, s, B);
}

// 90: target row w - 1 - x, column y.
template <int B>
void Turn90(const uint8_t *src, uint64_t ss, int w, int h, uint8_t *dst, uint64_t ds) {
  for (int y0 = 0; y0 < h; y0 += kTile) {
    const int y1 = std::min(h, y0 + kTile);
    for (int x0 = 0; x0 < w; x0 += kTile) {
      const int x1 = std::min(w, x0 + kTile);
      for (int x = x0; x < x1; ++x) {
        uint8_t *d = dst + uint64_t(w - 1 - x) * ds + uint64_t(y0) * B;
        const uint8_t *s = src + uint64_t(y0) * ss + uint64_t(x) * B;
        for (int y = y0; y < y1; ++y, d += B, s += ss) CopyPixel<B>(d, s);
      }
    }
  }
}

// 270: target row x, column h - 1 - y.
template <int B>
void Turn270(const uint8_t *src, uint64_t ss, int w, int h, uint8_t *dst, uint64_t ds) {
  for (int y0 = 0; y0 < h; y0 += kTile) {
    const int y1 = std::min(h, y0 + kTile);
    for (int x0 = 0; x0 < w; x0 += kTile) {
      const int x1 = std::min(w, x0 + kTile);
      for (int x = x0; x < x1; ++x) {
        uint8_t *d = dst + uint64_t(x) * ds + uint64_t(h - y0) * B;
        const uint8_t *s = src + uint64_t(y0) * ss + uint64_t(x) * B;
        for (int y = y0; y < y1; ++y, s += ss) {
          d -= B;
          CopyPixel<B>(d, s);
        }
      }
    }
  }
}

// 180: each row reversed into the mirrored row.
template <int B>
void Turn180(const uint8_t *src, uint64_t ss, int w, int h, uint8_t *dst, uint64_t ds) {
  for (int y = 0; y < h; ++y) {
    const uint8_t *s = src + uint64_t(y) * ss;
    uint8_t *d = dst + uint64_t(h - 1 - y) * ds + uint64_t(w - 1) * B;
    for (int x = 0; x < w; ++x, s += B, d -= B) CopyPixel<B>(d, s);
  }
}

// 16-bit quarter turns, the bulk of the turned buffer at the device's own
// depth. Blocks of 8 source columns by 8 rows (16 with AVX2) are transposed
// in registers; the source is walked one column block at a time from top
// to bottom, so that the 8 target rows it fills are written as 8 steady
// streams while the source lines it reads stay in cache for the next
// column block. What is left at the right and bottom edges (sizes not a
// multiple of the block) is copied pixel by pixel.

#if defined(__SSE2__)
// Rows r[0..7] (8 pixels each) become columns: out[j] holds pixel j of
// every row, row 0 first.
[[gnu::always_inline]] inline void Transpose8x8(const __m128i r[8], __m128i out[8]) {
  const __m128i t0 = _mm_unpacklo_epi16(r[0], r[1]), t1 = _mm_unpackhi_epi16(r[0], r[1]);
  const __m128i t2 = _mm_unpacklo_epi16(r[2], r[3]), t3 = _mm_unpackhi_epi16(r[2], r[3]);
  const __m128i t4 = _mm_unpacklo_epi16(r[4], r[5]), t5 = _mm_unpackhi_epi16(r[4], r[5]);
  const __m128i t6 = _mm_unpacklo_epi16(r[6], r[7]), t7 = _mm_unpackhi_epi16(r[6], r[7]);
  const __m128i u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
  const __m128i u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
  const __m128i u4 = _mm_unpacklo_epi32(t4, t6), u5 = _mm_unpackhi_epi32(t4, t6);
  const __m128i u6 = _mm_unpacklo_epi32(t5, t7), u7 = _mm_unpackhi_epi32(t5, t7);
  out[0] = _mm_unpacklo_epi64(u0, u4);
  out[1] = _mm_unpackhi_epi64(u0, u4);
  out[2] = _mm_unpacklo_epi64(u1, u5);
  out[3] = _mm_unpackhi_epi64(u1, u5);
  out[4] = _mm_unpacklo_epi64(u2, u6);
  out[5] = _mm_unpackhi_epi64(u2, u6);
  out[6] = _mm_unpacklo_epi64(u3, u7);
  out[7] = _mm_unpackhi_epi64(u3, u7);
}

// Column blocks x0 (8 wide) of source rows [y0, y1), 8 rows a block. At 90
// target row w - 1 - x takes source column x, rows top first; at 270
// target row x takes it bottom first (the rows are read in reverse).
template <bool k270>
void TurnBlocks8(const uint8_t *src, uint64_t ss, int w, int h, int wb, int y0, int y1, uint8_t *dst, uint64_t ds) {
  for (int x0 = 0; x0 < wb; x0 += 8)
    for (int y = y0; y + 8 <= y1; y += 8) {
      __m128i rows[8], cols[8];
#pragma GCC unroll 8
      for (int i = 0; i < 8; ++i) {
        const int sy = k270 ? y + 7 - i : y + i;
        rows[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + uint64_t(sy) * ss + uint64_t(x0) * 2));
      }
      Transpose8x8(rows, cols);
#pragma GCC unroll 8
      for (int j = 0; j < 8; ++j) {
        uint8_t *d = k270 ? dst + uint64_t(x0 + j) * ds + uint64_t(h - 8 - y) * 2
                          : dst + uint64_t(w - 1 - x0 - j) * ds + uint64_t(y) * 2;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), cols[j]);
      }
    }
}
#endif

#ifdef LX_ROTATE_AVX2
// The same with 16 rows a block: the low half of each register holds rows
// y .. y + 7 and the high half rows y + 8 .. y + 15 (at 270: y + 15 .. y + 8
// and y + 7 .. y), so the in-half transpose leaves whole 16-pixel target
// runs.
__attribute__((target("avx2"), always_inline)) inline void Transpose8x8Halves(const __m256i r[8],
                                                                                      __m256i out[8]) {
  const __m256i t0 = _mm256_unpacklo_epi16(r[0], r[1]), t1 = _mm256_unpackhi_epi16(r[0], r[1]);
  const __m256i t2 = _mm256_unpacklo_epi16(r[2], r[3]), t3 = _mm256_unpackhi_epi16(r[2], r[3]);
  const __m256i t4 = _mm256_unpacklo_epi16(r[4], r[5]), t5 = _mm256_unpackhi_epi16(r[4], r[5]);
  const __m256i t6 = _mm256_unpacklo_epi16(r[6], r[7]), t7 = _mm256_unpackhi_epi16(r[6], r[7]);
  const __m256i u0 = _mm256_unpacklo_epi32(t0, t2), u1 = _mm256_unpackhi_epi32(t0, t2);
  const __m256i u2 = _mm256_unpacklo_epi32(t1, t3), u3 = _mm256_unpackhi_epi32(t1, t3);
  const __m256i u4 = _mm256_unpacklo_epi32(t4, t6), u5 = _mm256_unpackhi_epi32(t4, t6);
  const __m256i u6 = _mm256_unpacklo_epi32(t5, t7), u7 = _mm256_unpackhi_epi32(t5, t7);
  out[0] = _mm256_unpacklo_epi64(u0, u4);
  out[1] = _mm256_unpackhi_epi64(u0, u4);
  out[2] = _mm256_unpacklo_epi64(u1, u5);
  out[3] = _mm256_unpackhi_epi64(u1, u5);
  out[4] = _mm256_unpacklo_epi64(u2, u6);
  out[5] = _mm256_unpackhi_epi64(u2, u6);
  out[6] = _mm256_unpacklo_epi64(u3, u7);
  out[7] = _mm256_unpackhi_epi64(u3, u7);
}

template <bool k270>
__attribute__((target("avx2"))) void TurnBlocks16(const uint8_t *src, uint64_t ss, int w, int h, int wb, int y1,
                                                  uint8_t *dst, uint64_t ds) {
  for (int x0 = 0; x0 < wb; x0 += 8)
    for (int y = 0; y + 16 <= y1; y += 16) {
      __m256i rows[8], cols[8];
#pragma GCC unroll 8
      for (int i = 0; i < 8; ++i) {
        const int low = k270 ? y + 15 - i : y + i, high = k270 ? y + 7 - i : y + 8 + i;
        const uint8_t *p = src + uint64_t(x0) * 2;
        rows[i] = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + uint64_t(low) * ss))),
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + uint64_t(high) * ss)), 1);
      }
      Transpose8x8Halves(rows, cols);
#pragma GCC unroll 8
      for (int j = 0; j < 8; ++j) {
        uint8_t *d = k270 ? dst + uint64_t(x0 + j) * ds + uint64_t(h - 16 - y) * 2
                          : dst + uint64_t(w - 1 - x0 - j) * ds + uint64_t(y) * 2;
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d), cols[j]);
      }
    }
}
#endif

std::atomic<int> g_rotateKernels{static_cast<int>(RotateKernels::kBest)};

bool UseAvx2() {
#ifdef LX_ROTATE_AVX2
  // Chosen on first use, not by an ifunc: a resolver runs before a
  // sanitizer's runtime is ready.
  static const bool has = __builtin_cpu_supports("avx2");
  return has && g_rotateKernels.load(std::memory_order_relaxed) == static_cast<int>(RotateKernels::kBest);
#else
  return false;
#endif
}

inline void TurnPixel16(const uint8_t *src, uint64_t ss, int w, int h, int x, int y, bool k270, uint8_t *dst,
                        uint64_t ds) {
  uint8_t *d = k270 ? dst + uint64_t(x) * ds + uint64_t(h - 1 - y) * 2 : dst + uint64_t(w - 1 - x) * ds + uint64_t(y) * 2;
  std::memcpy(d, src + uint64_t(y) * ss + uint64_t(x) * 2, 2);
}

template <bool k270>
void TurnQuarter16(const uint8_t *src, uint64_t ss, int w, int h, uint8_t *dst, uint64_t ds) {
  int wb = 0, done = 0;  // columns [0, wb) of rows [0, done) are turned by blocks
#if defined(__SSE2__)
  wb = w & ~7;
#ifdef LX_ROTATE_AVX2
  if (UseAvx2()) {
    done = h & ~15;
    TurnBlocks16<k270>(src, ss, w, h, wb, done, dst, ds);
  }
#endif
  // Rows from `done` on: 8 at a time. TurnBlocks8 counts rows from y0.
  const int rest = (h - done) & ~7;
  TurnBlocks8<k270>(src, ss, w, h, wb, done, done + rest, dst, ds);
  done += rest;
#endif
  for (int y = 0; y < done; ++y)
    for (int x = wb; x < w; ++x) TurnPixel16(src, ss, w, h, x, y, k270, dst, ds);
  for (int y = done; y < h; ++y)
    for (int x = 0; x < w; ++x) TurnPixel16(src, ss, w, h, x, y, k270, dst, ds);
}

template <>
void Turn90<2>(const uint8_t *src, uint64_t ss, int w, int h, uint8_t *dst, uint64_t ds) {
  TurnQuarter16<false>(src, ss, w, h, dst, ds);
}

template <>
void Turn270<2>(const uint8_t *src, uint64_t ss, int w, int h, uint8_t *dst, uint64_t ds) {
  TurnQuarter16<true>(src, ss, w, h, dst, ds);
}

template <int B>
void TurnWhole(const uint8_t *src, uint64_t ss, int w, int h, int rotation, uint8_t *dst, uint64_t ds) {
  if (rotation == 90) Turn90<B>(src, ss, w, h, dst, ds);
  else if (rotation == 180) Turn180<B>(src, ss, w, h, dst, ds);
  else Turn270<B>(src, ss, w, h, dst, ds);
}

// Sub-byte pixels: 1, 2 or 4 bits, most significant bits first. The depth
// is a template argument so the position arithmetic is shifts and masks.
template <int Bpp>
inline unsigned GetPacked(const uint8_t *row, int x) {
  constexpr int kPerByte = 8 / Bpp;
  const int shift = 8 - Bpp - (x % kPerByte) * Bpp;
  return (row[x / kPerByte] >> shift) & ((1u << Bpp) - 1);
}

template <int Bpp>
inline void PutPacked(uint8_t *row, int x, unsigned v) {
  constexpr int kPerByte = 8 / Bpp;
  const int shift = 8 - Bpp - (x % kPerByte) * Bpp;
  row[x / kPerByte] = static_cast<uint8_t>(row[x / kPerByte] | (v << shift));
}

template <int Bpp>
void TurnPacked(const uint8_t *src, uint64_t ss, int w, int h, int rotation, uint8_t *dst, uint64_t ds,
                uint64_t dstRows) {
  std::memset(dst, 0, ds * dstRows);
  for (int y = 0; y < h; ++y) {
    const uint8_t *s = src + uint64_t(y) * ss;
    if (rotation == 90) {
      for (int x = 0; x < w; ++x) PutPacked<Bpp>(dst + uint64_t(w - 1 - x) * ds, y, GetPacked<Bpp>(s, x));
    } else if (rotation == 180) {
      uint8_t *d = dst + uint64_t(h - 1 - y) * ds;
      for (int x = 0; x < w; ++x) PutPacked<Bpp>(d, w - 1 - x, GetPacked<Bpp>(s, x));
    } else {
      for (int x = 0; x < w; ++x) PutPacked<Bpp>(dst + uint64_t(x) * ds, h - 1 - y, GetPacked<Bpp>(s, x));
    }
  }
}

}  // namespace

void UseRotateKernels(RotateKernels kernels) { g_rotateKernels.store(static_cast<int>(kernels)); }

uint64_t RotatedBytes(int bitsPerPixel, int w, int h, int rotation) {
  if (w < 1 || h < 1) return 0;
  if (rotation == 90 || rotation == 270) return Stride(bitsPerPixel, h) * uint64_t(w);
  return Stride(bitsPerPixel, w) * uint64_t(h);
}

bool RotatePixels(const uint8_t *src, uint64_t srcBytes, uint64_t srcStride, int w, int h, int bitsPerPixel,
                  int rotation, uint8_t *dst, uint64_t dstBytes, uint64_t dstStride) {
  if (src == nullptr || dst == nullptr || w < 1 || h < 1) return false;
  if (rotation != 90 && rotation != 180 && rotation != 270) return false;
  const bool quarter = rotation != 180;
  const uint64_t dstRows = quarter ? uint64_t(w) : uint64_t(h);
  const int64_t dstWidth = quarter ? h : w;
  if (srcStride < Stride(bitsPerPixel, w) || dstStride < Stride(bitsPerPixel, dstWidth)) return false;
  if (srcStride * uint64_t(h) > srcBytes || dstStride * dstRows > dstBytes) return false;
  switch (bitsPerPixel) {
    case 1:
      TurnPacked<1>(src, srcStride, w, h, rotation, dst, dstStride, dstRows);
      return true;
    case 2:
      TurnPacked<2>(src, srcStride, w, h, rotation, dst, dstStride, dstRows);
      return true;
    case 4:
      TurnPacked<4>(src, srcStride, w, h, rotation, dst, dstStride, dstRows);
      return true;
    case 8:
      TurnWhole<1>(src, srcStride, w, h, rotation, dst, dstStride);
      return true;
    case 16:
      TurnWhole<2>(src, srcStride, w, h, rotation, dst, dstStride);
      return true;
    case 24:
      TurnWhole<3>(src, srcStride, w, h, rotation, dst, dstStride);
      return true;
    case 32:
      TurnWhole<4>(src, srcStride, w, h, rotation, dst, dstStride);
      return true;
    default:
      return false;
  }
}
