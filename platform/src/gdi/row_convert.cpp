/*
 * Moves pixels between surfaces of different formats a row at a time, and encodes, decodes and
 * fills pixels. RowConverter and RowStretcher pick their path in the constructor: a byte copy or a
 * direct kernel where the two layouts have one, otherwise an unpack into 0x00RRGGBB values
 * followed by a pack. Indexed surfaces of equal depth pass raw indices through and ignore the
 * palettes. PaletteMatcher finds the index for a colour when the target is indexed. Kernels that
 * gain from AVX2 exist in two sets, between which Kernels() chooses at run time.
 */
#include "gdi/row_convert.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LX_ROW_AVX2 1
#endif

namespace plat::gdi {

namespace row_detail {

// ---- 16-bit packing: truncation of 8-bit channels.
inline uint16_t Pack565(uint32_t r, uint32_t g, uint32_t b) {
  // Red 0xFF, green 0x80 and blue 0x08 give 0xF800 | 0x0400 | 0x0001 = 0xFC01.
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
inline uint16_t Pack555(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}
// ---- 16-bit expansion: plain shifts (r5 << 3, g6 << 2, b5 << 3).
inline Xrgb Expand565(uint32_t p) {
  // The low bits stay zero, so 0xFFFF expands to 0xF8FCF8 and not to full white.
  return MakeXrgb(((p >> 11) & 0x1F) << 3, ((p >> 5) & 0x3F) << 2, (p & 0x1F) << 3);
}
inline Xrgb Expand555(uint32_t p) {
  return MakeXrgb(((p >> 10) & 0x1F) << 3, ((p >> 5) & 0x1F) << 3, (p & 0x1F) << 3);
}
inline uint16_t Pack565(Xrgb c) { return Pack565((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
inline uint16_t Pack555(Xrgb c) { return Pack555((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// 565 and 555 from a blue, green, red value in the low three bytes (the
// top byte is ignored).
inline uint32_t Bits565(uint32_t p) { return ((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F); }
// Red's top five bits move from 19-23 to 10-14, green's from 11-15 to 5-9 and blue's from 3-7 to
// 0-4; each mask removes what the shift drags along from its neighbour.
inline uint32_t Bits555(uint32_t p) { return ((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x001F); }
// Reads exactly three bytes, so the last pixel of a buffer can be loaded without touching the byte
// after it.
inline uint32_t Load24(const uint8_t *p) { return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16); }

// Channels wider than 8 bits lose their low bits and narrower ones are shifted up: a 10-bit 0x3FF
// becomes 0xFF, a 4-bit 0xF becomes 0xF0.
inline Xrgb ExpandMasks(const PixelFormat &f, uint32_t p) {
  return MakeXrgb(ExpandChannel((p & f.red.mask) >> f.red.shift, f.red.bits) & 0xFF,
                  ExpandChannel((p & f.green.mask) >> f.green.shift, f.green.bits) & 0xFF,
                  ExpandChannel((p & f.blue.mask) >> f.blue.shift, f.blue.bits) & 0xFF);
}
// The inverse of ExpandMasks up to truncation. In a 10-bit channel 0xFF becomes 0x3FC, and bits
// that belong to no channel are written as zero.
inline uint32_t PackMasks(const PixelFormat &f, Xrgb c) {
  return ((TruncateChannel((c >> 16) & 0xFF, f.red.bits) << f.red.shift) & f.red.mask) |
         ((TruncateChannel((c >> 8) & 0xFF, f.green.bits) << f.green.shift) & f.green.mask) |
         ((TruncateChannel(c & 0xFF, f.blue.bits) << f.blue.shift) & f.blue.mask);
}

// ---- Sub-byte indices, most significant bits first.
inline uint32_t GetIndex(const uint8_t *row, int x, int bpp) {
  // Whole bytes need no shifting. Below that, pixel 3 at 4 bits lies in row[1] with shift 8 - 4 *
  // 2 = 0, the low half, while pixel 0 at 1 bit has shift 7, the top bit.
  if (bpp == 8) return row[x];
  int perByte = 8 / bpp;
  int shift = 8 - bpp * (x % perByte + 1);
  return (row[x / perByte] >> shift) & ((1u << bpp) - 1);
}
inline void SetIndex(uint8_t *row, int x, int bpp, uint32_t v) {
  if (bpp == 8) {
    row[x] = static_cast<uint8_t>(v);
    return;
  }
  int perByte = 8 / bpp;
  int shift = 8 - bpp * (x % perByte + 1);
  uint8_t mask = static_cast<uint8_t>(((1u << bpp) - 1) << shift);
  uint8_t &b = row[x / perByte];
  // The other pixels of the byte are kept, so a segment may begin or end in the middle of a byte.
  // Bits of v beyond the depth are masked off.
  b = static_cast<uint8_t>((b & ~mask) | ((v << shift) & mask));
}

// ---- Generic unpack: a row segment into colours (or raw indices).
using UnpackFn = void (*)(const Surface &s, const uint8_t *row, int x, int n, uint32_t *out);
using PackFn = void (*)(const Surface &d, uint8_t *row, int x, int n, const uint32_t *in, PaletteMatcher *m);

template <int kBpp>
void UnpackIndexColours(const Surface &s, const uint8_t *row, int x, int n, uint32_t *out) {
  // An index can be as large as (1 << kBpp) - 1, so the palette must have that many entries even
  // if the picture uses fewer.
  for (int i = 0; i < n; ++i) out[i] = s.palette[GetIndex(row, x + i, kBpp)];
}
// Used when both surfaces are indexed at the same depth; the values in 'out' are then indices, and
// the pack step must be PackIndexRaw.
template <int kBpp>
void UnpackIndexRaw(const Surface &, const uint8_t *row, int x, int n, uint32_t *out) {
  for (int i = 0; i < n; ++i) out[i] = GetIndex(row, x + i, kBpp);
}
// The unpack and pack functions get the start of the row and a pixel offset, because a sub-byte
// pixel cannot be addressed by a pointer. The direct kernels further down get pointers already
// advanced to the first pixel.
void Unpack555(const Surface &, const uint8_t *row, int x, int n, uint32_t *out) {
  const uint8_t *p = row + 2 * x;
  for (int i = 0; i < n; ++i) out[i] = Expand555(Load16(p + 2 * i));
}
void Unpack565(const Surface &, const uint8_t *row, int x, int n, uint32_t *out) {
  const uint8_t *p = row + 2 * x;
  for (int i = 0; i < n; ++i) out[i] = Expand565(Load16(p + 2 * i));
}
void Unpack32(const Surface &, const uint8_t *row, int x, int n, uint32_t *out) {
  const uint8_t *p = row + 4 * x;
  // The unused top byte may hold anything, so it is cleared to leave a plain 0x00RRGGBB value.
  for (int i = 0; i < n; ++i) out[i] = Load32(p + 4 * i) & 0xFFFFFF;
}
void UnpackMasks16(const Surface &s, const uint8_t *row, int x, int n, uint32_t *out) {
  const uint8_t *p = row + 2 * x;
  for (int i = 0; i < n; ++i) out[i] = ExpandMasks(s.format, Load16(p + 2 * i));
}
void UnpackMasks32(const Surface &s, const uint8_t *row, int x, int n, uint32_t *out) {
  const uint8_t *p = row + 4 * x;
  for (int i = 0; i < n; ++i) out[i] = ExpandMasks(s.format, Load32(p + 4 * i));
}

template <int kBpp>
void PackIndexColours(const Surface &, uint8_t *row, int x, int n, const uint32_t *in, PaletteMatcher *m) {
  // Each colour is matched separately; runs of one colour are cheap because the matcher remembers
  // its results.
  for (int i = 0; i < n; ++i) SetIndex(row, x + i, kBpp, m->Match(in[i]));
}
template <int kBpp>
void PackIndexRaw(const Surface &, uint8_t *row, int x, int n, const uint32_t *in, PaletteMatcher *) {
  for (int i = 0; i < n; ++i) SetIndex(row, x + i, kBpp, in[i]);
}
void Pack555Row(const Surface &, uint8_t *row, int x, int n, const uint32_t *in, PaletteMatcher *) {
  uint8_t *p = row + 2 * x;
  for (int i = 0; i < n; ++i) Store16(p + 2 * i, Pack555(in[i]));
}
void Pack565Row(const Surface &, uint8_t *row, int x, int n, const uint32_t *in, PaletteMatcher *) {
  uint8_t *p = row + 2 * x;
  for (int i = 0; i < n; ++i) Store16(p + 2 * i, Pack565(in[i]));
}
void Pack32Row(const Surface &, uint8_t *row, int x, int n, const uint32_t *in, PaletteMatcher *) {
  uint8_t *p = row + 4 * x;
  // The unused byte is written as zero, whatever the input carried there.
  for (int i = 0; i < n; ++i) Store32(p + 4 * i, in[i] & 0xFFFFFF);
}
void PackMasks16Row(const Surface &d, uint8_t *row, int x, int n, const uint32_t *in, PaletteMatcher *) {
  uint8_t *p = row + 2 * x;
  for (int i = 0; i < n; ++i) Store16(p + 2 * i, static_cast<uint16_t>(PackMasks(d.format, in[i])));
}
void PackMasks32Row(const Surface &d, uint8_t *row, int x, int n, const uint32_t *in, PaletteMatcher *) {
  uint8_t *p = row + 4 * x;
  for (int i = 0; i < n; ++i) Store32(p + 4 * i, PackMasks(d.format, in[i]));
}

// ---- The kernels that gain from AVX2, in two sets.
namespace portable {
#include "gdi/row_kernels.inc"
}  // namespace portable

#ifdef LX_ROW_AVX2
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
#include "gdi/row_kernels.inc"

// 24-bit blue, green, red to RGB565, sixteen pixels a step. Each half of
// a register takes eight pixels (24 bytes, read as two overlapping 16-byte
// loads); byte shuffles gather green and red, and blue and green, of every
// pixel into 16-bit lanes, from which three masks and two shifts make the
// pixel: the same truncation as Bits565.
void Bgr24To565Shuffled(const uint8_t *__restrict s, uint8_t *__restrict d, int n, const void *table) {
  // Byte b of the 24 (b < 16 from the first load, b >= 16 from the second,
  // which starts at byte 8); -1 clears the lane byte.
  const __m256i greenRedLow = _mm256_setr_epi8(1, 2, 4, 5, 7, 8, 10, 11, 13, 14, -1, -1, -1, -1, -1, -1, 1, 2, 4, 5,
                                               7, 8, 10, 11, 13, 14, -1, -1, -1, -1, -1, -1);
  // Covers green and red from pixel 5 on. Green of pixel 5 is byte 3 * 5 + 1 = 16 of the 24, which
  // is index 8 in the load that starts at byte 8.
  const __m256i greenRedHigh = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 8, 9, 11, 12, 14, 15, -1, -1,
                                                -1, -1, -1, -1, -1, -1, -1, -1, 8, 9, 11, 12, 14, 15);
  const __m256i blueGreenLow = _mm256_setr_epi8(0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15, -1, -1, -1, -1, -1, 0, 1, 3, 4,
                                                6, 7, 9, 10, 12, 13, 15, -1, -1, -1, -1, -1);
  // Pixel 5 straddles the two loads: its blue is byte 15, the last of the first load, and its
  // green is byte 16, index 8 here. OR-ing the two shuffles joins them in one lane.
  const __m256i blueGreenHigh = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 8, 10, 11, 13, 14, -1,
                                                 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 8, 10, 11, 13, 14);
  // In a greenRed lane red is the high byte, so its top five bits already sit at 11-15 and need no
  // shift.
  const __m256i red = _mm256_set1_epi16(static_cast<short>(0xF800));
  // Keeps green's top six bits, which the shift left by 3 moves from 2-7 to 5-10.
  const __m256i green = _mm256_set1_epi16(0x00FC);
  // After the shift right by 3, blue's top five bits are at 0-4; the mask drops the green bits
  // that came down above them.
  const __m256i blue = _mm256_set1_epi16(0x001F);
  int i = 0;
  // A step reads up to byte p + 47, the end of the last 16-byte load at p + 32. That is exactly
  // the 48 bytes of sixteen pixels, so the loop does not read past the segment.
  for (; i + 16 <= n; i += 16) {
    const uint8_t *p = s + 3 * i;
    // The byte shuffle works within each 128-bit half, so each half is loaded with its own eight
    // pixels: the lower from p, the upper from p + 24.
    const __m256i first = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 24)), 1);
    const __m256i second = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8))),
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 32)), 1);
    const __m256i greenRed =
        _mm256_or_si256(_mm256_shuffle_epi8(first, greenRedLow), _mm256_shuffle_epi8(second, greenRedHigh));
    const __m256i blueGreen =
        _mm256_or_si256(_mm256_shuffle_epi8(first, blueGreenLow), _mm256_shuffle_epi8(second, blueGreenHigh));
    // For blue 0x10, green 0x80, red 0xFF the lanes are 0xFF80 and 0x8010; the three parts are
    // 0xF800, 0x0400 and 0x0002, giving 0xFC02.
    const __m256i pixels = _mm256_or_si256(
        _mm256_or_si256(_mm256_and_si256(greenRed, red), _mm256_slli_epi16(_mm256_and_si256(greenRed, green), 3)),
        _mm256_and_si256(_mm256_srli_epi16(blueGreen, 3), blue));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + 2 * i), pixels);
  }
  // The remaining pixels, fewer than sixteen, go to the plain kernel of this set.
  if (i < n) Bgr24To565(s + 3 * i, d + 2 * i, n - i, table);
}
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

// The two constants below fill this by position, and many members share a type, so a changed order
// here would still compile but attach kernels to the wrong conversions. Keep all three lists in
// step.
struct KernelSet {
  UnpackFn unpack24;
  PackFn pack24;
  RowConverter::DirectKernel bgr24To565, bgr24To555, rgb565To24, bgr24To32, xrgb32To24, index8To16;
  RowStretcher::GatherKernel gather32, gather24To565Wide, gather24To555Wide, gather32To565;
};

constexpr KernelSet kPortableKernels{portable::Unpack24,          portable::Pack24Row,        portable::Bgr24To565,
                                     portable::Bgr24To555,        portable::Rgb565To24,       portable::Bgr24To32,
                                     portable::Xrgb32To24,        portable::Index8To16,       portable::Gather32,
                                     portable::Gather24To565Wide, portable::Gather24To555Wide, portable::Gather32To565};
#ifdef LX_ROW_AVX2
constexpr KernelSet kAvx2Kernels{avx2::Unpack24,          avx2::Pack24Row,         avx2::Bgr24To565Shuffled,
                                 avx2::Bgr24To555,        avx2::Rgb565To24,        avx2::Bgr24To32,
                                 avx2::Xrgb32To24,        avx2::Index8To16,        avx2::Gather32,
                                 avx2::Gather24To565Wide, avx2::Gather24To555Wide, avx2::Gather32To565};
#endif

std::atomic<bool> g_portableOnly{false};

// The set is chosen by the processor on first use, not by an ifunc or
// target_clones: those resolve while the program is being relocated,
// before a sanitizer's runtime is ready, and crashed the ThreadSanitizer
// build at start-up.
const KernelSet &Kernels() {
#ifdef LX_ROW_AVX2
  // The processor is asked once, but g_portableOnly is read at every call. A converter keeps the
  // direct kernel it took in its constructor, so a later switch affects that choice just for newly
  // built converters.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && !g_portableOnly.load(std::memory_order_relaxed)) return kAvx2Kernels;
#endif
  return kPortableKernels;
}

// 'indices' matters for the three index layouts and is ignored by the direct-colour ones.
// SelectPack must be given the same value, or raw indices would be matched as if they were
// colours.
UnpackFn SelectUnpack(const PixelFormat &f, bool indices) {
  switch (f.layout) {
    case Layout::Index1: return indices ? UnpackIndexRaw<1> : UnpackIndexColours<1>;
    case Layout::Index4: return indices ? UnpackIndexRaw<4> : UnpackIndexColours<4>;
    case Layout::Index8: return indices ? UnpackIndexRaw<8> : UnpackIndexColours<8>;
    case Layout::Rgb555: return Unpack555;
    case Layout::Rgb565: return Unpack565;
    case Layout::Bgr24: return Kernels().unpack24;
    case Layout::Xrgb32: return Unpack32;
    case Layout::Masks16: return UnpackMasks16;
    case Layout::Masks32: return UnpackMasks32;
  }
  return Unpack565;
}

PackFn SelectPack(const PixelFormat &f, bool indices) {
  switch (f.layout) {
    case Layout::Index1: return indices ? PackIndexRaw<1> : PackIndexColours<1>;
    case Layout::Index4: return indices ? PackIndexRaw<4> : PackIndexColours<4>;
    case Layout::Index8: return indices ? PackIndexRaw<8> : PackIndexColours<8>;
    case Layout::Rgb555: return Pack555Row;
    case Layout::Rgb565: return Pack565Row;
    case Layout::Bgr24: return Kernels().pack24;
    case Layout::Xrgb32: return Pack32Row;
    case Layout::Masks16: return PackMasks16Row;
    case Layout::Masks32: return PackMasks32Row;
  }
  return Pack565Row;
}

void Xrgb32To565(const uint8_t *s, uint8_t *d, int n, const void *) {
  // In memory the bytes run blue, green, red, so red is at offset 2.
  for (int i = 0; i < n; ++i) Store16(d + 2 * i, Pack565(s[4 * i + 2], s[4 * i + 1], s[4 * i]));
}
void Xrgb32To555(const uint8_t *s, uint8_t *d, int n, const void *) {
  for (int i = 0; i < n; ++i) Store16(d + 2 * i, Pack555(s[4 * i + 2], s[4 * i + 1], s[4 * i]));
}
void Rgb555To565(const uint8_t *s, uint8_t *d, int n, const void *) {
  // Green goes from 5 to 8 bits and back to 6: g6 = g5 << 1.
  for (int i = 0; i < n; ++i) {
    uint32_t p = Load16(s + 2 * i);
    // Red and green are adjacent, so one mask and one shift move both, while blue stays. 0x7FFF
    // becomes 0xFFC0 | 0x1F = 0xFFDF, with green's new low bit zero.
    Store16(d + 2 * i, static_cast<uint16_t>(((p & 0x7FE0) << 1) | (p & 0x1F)));
  }
}
void Rgb565To555(const uint8_t *s, uint8_t *d, int n, const void *) {
  for (int i = 0; i < n; ++i) {
    uint32_t p = Load16(s + 2 * i);
    // The shift pushes green's lowest bit into blue's range, where the mask removes it; blue is
    // then taken from the unshifted pixel. 0xFFFF becomes 0x7FFF.
    Store16(d + 2 * i, static_cast<uint16_t>(((p >> 1) & 0x7FE0) | (p & 0x1F)));
  }
}
void Rgb565To32(const uint8_t *s, uint8_t *d, int n, const void *) {
  for (int i = 0; i < n; ++i) Store32(d + 4 * i, Expand565(Load16(s + 2 * i)));
}
void Index8To32(const uint8_t *s, uint8_t *d, int n, const void *table) {
  const uint32_t *lut = static_cast<const uint32_t *>(table);
  for (int i = 0; i < n; ++i) Store32(d + 4 * i, lut[s[i]]);
}

// ---- Gather kernels for stretches: column table lookups.
void Gather8(const uint8_t *__restrict s, const int32_t *__restrict c, uint8_t *__restrict d, int n, const void *) {
  // Column numbers are used unchecked in the gather kernels, so each entry of the table must lie
  // inside the source row.
  for (int i = 0; i < n; ++i) d[i] = s[c[i]];
}
void Gather16(const uint8_t *__restrict s, const int32_t *__restrict c, uint8_t *__restrict d, int n, const void *) {
  for (int i = 0; i < n; ++i) Store16(d + 2 * i, Load16(s + 2 * c[i]));
}
void Gather24(const uint8_t *__restrict s, const int32_t *__restrict c, uint8_t *__restrict d, int n, const void *) {
  for (int i = 0; i < n; ++i) {
    const uint8_t *p = s + 3 * c[i];
    d[3 * i] = p[0];
    d[3 * i + 1] = p[1];
    d[3 * i + 2] = p[2];
  }
}
// Reads the three bytes of each pixel and nothing beyond, which is what RowStretcher needs for the
// source's last column.
void Gather24To565(const uint8_t *__restrict s, const int32_t *__restrict c, uint8_t *__restrict d, int n,
                   const void *) {
  for (int i = 0; i < n; ++i) {
    const uint8_t *p = s + 3 * c[i];
    Store16(d + 2 * i, Pack565(p[2], p[1], p[0]));
  }
}
void Gather24To555(const uint8_t *__restrict s, const int32_t *__restrict c, uint8_t *__restrict d, int n,
                   const void *) {
  for (int i = 0; i < n; ++i) {
    const uint8_t *p = s + 3 * c[i];
    Store16(d + 2 * i, Pack555(p[2], p[1], p[0]));
  }
}
void Gather8To16(const uint8_t *__restrict s, const int32_t *__restrict c, uint8_t *__restrict d, int n, const void *table) {
  const uint16_t *lut = static_cast<const uint16_t *>(table);
  for (int i = 0; i < n; ++i) Store16(d + 2 * i, lut[s[c[i]]]);
}

// Equal depth is enough to pass indices through; the palettes are not compared, so the same index
// may show another colour in the destination.
bool SameDepthIndexed(const Surface &a, const Surface &b) {
  return a.format.Indexed() && b.format.Indexed() && a.format.bpp == b.format.bpp;
}

// A colour table translated once into 16-bit pixels of the destination.
bool Build16BitTable(const Surface &src, const Surface &dst, uint16_t *lut) {
  // Failure leaves 'lut' untouched and just means that this pair of layouts has no table path. On
  // success all 256 source palette entries have been read, so the palette must be full.
  if (src.format.layout != Layout::Index8) return false;
  Layout d = dst.format.layout;
  if (d != Layout::Rgb565 && d != Layout::Rgb555) return false;
  for (int i = 0; i < 256; ++i) lut[i] = d == Layout::Rgb565 ? Pack565(src.palette[i]) : Pack555(src.palette[i]);
  return true;
}

// The number of pixels handled per pass on the generic path, which bounds the scratch buffer
// whatever the row length.
constexpr int kChunk = 512;

}  // namespace row_detail

using namespace row_detail;

void UsePortableRowKernels(bool portableOnly) { g_portableOnly.store(portableOnly); }

// ---- PaletteMatcher

uint32_t PaletteMatcher::Match(Xrgb c) {
  c &= 0xFFFFFF;
  // Folds the 24 colour bits into a slot number. The mask reaches every slot just when kCacheSize
  // is a power of two.
  uint32_t slot = ((c >> 14) ^ (c >> 7) ^ c) & (kCacheSize - 1);
  // Different colours can share a slot, so the full key is compared; on a mismatch the search
  // below runs and its result replaces the old entry.
  if (filled_[slot] && keys_[slot] == c) return values_[slot];
  int best = 0;
  int64_t bestDistance = INT64_MAX;
  for (int i = 0; i < count_; ++i) {
    int dr = static_cast<int>((palette_[i] >> 16) & 0xFF) - static_cast<int>((c >> 16) & 0xFF);
    int dg = static_cast<int>((palette_[i] >> 8) & 0xFF) - static_cast<int>((c >> 8) & 0xFF);
    int db = static_cast<int>(palette_[i] & 0xFF) - static_cast<int>(c & 0xFF);
    int64_t distance = int64_t{dr} * dr + int64_t{dg} * dg + int64_t{db} * db;
    // The strict comparison lets the first of several equally near entries win. With a palette of
    // black and white, 0x808080 is 3 * 128 * 128 = 49152 from black and 3 * 127 * 127 = 48387 from
    // white, so it maps to white. An empty palette yields index 0.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
      if (distance == 0) break;
    }
  }
  filled_[slot] = true;
  keys_[slot] = c;
  values_[slot] = static_cast<uint16_t>(best);
  return static_cast<uint32_t>(best);
}

// ---- Single pixels

uint32_t EncodePixel(const Surface &s, Xrgb c, PaletteMatcher *m) {
  // The matcher is dereferenced for the index layouts alone; with direct-colour surfaces it plays
  // no part.
  switch (s.format.layout) {
    case Layout::Index1:
    case Layout::Index4:
    case Layout::Index8: return m->Match(c);
    case Layout::Rgb555: return Pack555(c);
    case Layout::Rgb565: return Pack565(c);
    case Layout::Bgr24:
    case Layout::Xrgb32: return c & 0xFFFFFF;
    case Layout::Masks16:
    case Layout::Masks32: return PackMasks(s.format, c);
  }
  return 0;
}

Xrgb DecodePixel(const Surface &s, uint32_t raw) {
  switch (s.format.layout) {
    case Layout::Index1:
    case Layout::Index4:
    // Masking keeps the lookup within 1 << bpp entries even if 'raw' has higher bits set.
    case Layout::Index8: return s.palette[raw & ((1u << s.format.bpp) - 1)];
    case Layout::Rgb555: return Expand555(raw);
    case Layout::Rgb565: return Expand565(raw);
    case Layout::Bgr24:
    case Layout::Xrgb32: return raw & 0xFFFFFF;
    case Layout::Masks16:
    case Layout::Masks32: return ExpandMasks(s.format, raw);
  }
  return 0;
}

uint32_t GetRawPixel(const Surface &s, int x, int y) {
  const uint8_t *row = s.Row(y);
  switch (s.format.bpp) {
    case 16: return Load16(row + 2 * x);
    // Assembled so that the raw value of a 24-bit pixel is already 0x00RRGGBB, which DecodePixel
    // relies on.
    case 24: return MakeXrgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case 32: return Load32(row + 4 * x);
    default: return GetIndex(row, x, s.format.bpp);
  }
}

void SetRawPixel(const Surface &s, int x, int y, uint32_t raw) { FillRawRow(s, s.Row(y), x, 1, raw); }

void FillRawRow(const Surface &s, uint8_t *row, int x, int n, uint32_t raw) {
  switch (s.format.bpp) {
    // memset takes an unsigned size, so n must not be negative.
    case 8: std::memset(row + x, static_cast<int>(raw & 0xFF), static_cast<size_t>(n)); break;
    case 16:
      for (int i = 0; i < n; ++i) Store16(row + 2 * (x + i), static_cast<uint16_t>(raw));
      break;
    case 24:
      for (int i = 0; i < n; ++i) {
        uint8_t *p = row + 3 * (x + i);
        p[0] = static_cast<uint8_t>(raw);
        p[1] = static_cast<uint8_t>(raw >> 8);
        p[2] = static_cast<uint8_t>(raw >> 16);
      }
      break;
    case 32:
      for (int i = 0; i < n; ++i) Store32(row + 4 * (x + i), raw);
      break;
    default:
      for (int i = 0; i < n; ++i) SetIndex(row, x + i, s.format.bpp, raw);
      break;
  }
}

// ---- RowConverter

RowConverter::RowConverter(const Surface &src, const Surface &dst)
    : src_(src), dst_(dst), matcher_(dst.palette, dst.format.Indexed() ? 1 << dst.format.bpp : 0) {
  indices_ = SameDepthIndexed(src, dst);
  Layout s = src.format.layout;
  Layout d = dst.format.layout;
  // The division gives 0 for 1- and 4-bit formats. That keeps them off the copy and direct paths,
  // which address pixels by whole bytes, and sends them to the generic one.
  srcBytes_ = src.format.bpp / 8;
  dstBytes_ = dst.format.bpp / 8;
  if (srcBytes_ > 0 && dstBytes_ > 0) {
    // The format comparison includes the channel masks, so two Masks16 surfaces are copied as
    // bytes just when their masks agree. Two 8-bit surfaces are copied as indices.
    if (src.format == dst.format && (indices_ || !src.format.Indexed())) {
      copyBytes_ = true;
    } else if (s == Layout::Bgr24 && d == Layout::Rgb565) {
      direct_ = Kernels().bgr24To565;
    } else if (s == Layout::Bgr24 && d == Layout::Rgb555) {
      direct_ = Kernels().bgr24To555;
    } else if (s == Layout::Xrgb32 && d == Layout::Rgb565) {
      direct_ = Xrgb32To565;
    } else if (s == Layout::Xrgb32 && d == Layout::Rgb555) {
      direct_ = Xrgb32To555;
    } else if (s == Layout::Rgb555 && d == Layout::Rgb565) {
      direct_ = Rgb555To565;
    } else if (s == Layout::Rgb565 && d == Layout::Rgb555) {
      direct_ = Rgb565To555;
    } else if (s == Layout::Rgb565 && d == Layout::Bgr24) {
      direct_ = Kernels().rgb565To24;
    } else if (s == Layout::Rgb565 && d == Layout::Xrgb32) {
      direct_ = Rgb565To32;
    } else if (s == Layout::Bgr24 && d == Layout::Xrgb32) {
      direct_ = Kernels().bgr24To32;
    } else if (s == Layout::Xrgb32 && d == Layout::Bgr24) {
      direct_ = Kernels().xrgb32To24;
    } else if (Build16BitTable(src, dst, lut16_)) {
      // This kernel is handed 32-bit entries, each holding one finished 16-bit pixel, so the table
      // is widened first.
      for (int i = 0; i < 256; ++i) lut32_[i] = lut16_[i];
      direct_ = Kernels().index8To16;
      table_ = lut32_;
    } else if (s == Layout::Index8 && d == Layout::Xrgb32) {
      for (int i = 0; i < 256; ++i) lut32_[i] = src.palette[i] & 0xFFFFFF;
      direct_ = Index8To32;
      table_ = lut32_;
    }
  }
  // The copy and direct paths write straight to the destination and need no buffer.
  if (!direct_ && !copyBytes_) scratch_.resize(kChunk);
}

void RowConverter::Convert(const uint8_t *srcRow, int sx, uint8_t *dstRow, int dx, int n) {
  if (n <= 0) return;
  if (copyBytes_) {
    // memmove permits the source and destination segments to overlap, as when a row is shifted
    // within one surface. Both pixel sizes are equal on this path.
    std::memmove(dstRow + static_cast<ptrdiff_t>(dx) * dstBytes_, srcRow + static_cast<ptrdiff_t>(sx) * srcBytes_,
                 static_cast<size_t>(n) * srcBytes_);
    return;
  }
  if (direct_) {
    direct_(srcRow + static_cast<ptrdiff_t>(sx) * srcBytes_, dstRow + static_cast<ptrdiff_t>(dx) * dstBytes_, n,
            table_);
    return;
  }
  UnpackFn unpack = SelectUnpack(src_.format, indices_);
  PackFn pack = SelectPack(dst_.format, indices_);
  // A run of 1300 pixels is done as 512, 512 and 276. The offset is added to x and not to the
  // pointer, so sub-byte formats continue at the right bit.
  for (int done = 0; done < n; done += kChunk) {
    int m = std::min(kChunk, n - done);
    unpack(src_, srcRow, sx + done, m, scratch_.data());
    pack(dst_, dstRow, dx + done, m, scratch_.data(), &matcher_);
  }
}

// ---- RowStretcher

RowStretcher::RowStretcher(const Surface &src, const Surface &dst, const std::vector<int32_t> &columns)
    : src_(src),
      dst_(dst),
      columns_(columns),
      matcher_(dst.palette, dst.format.Indexed() ? 1 << dst.format.bpp : 0) {
  indices_ = SameDepthIndexed(src, dst);
  Layout s = src.format.layout;
  Layout d = dst.format.layout;
  dstBytes_ = dst.format.bpp / 8;
  // Equal 1- and 4-bit formats also count as the same, but match none of the depth tests below;
  // they take the generic path with raw indices.
  bool same = src.format == dst.format && (indices_ || !src.format.Indexed());
  if (same && src.format.bpp == 8) {
    gather_ = Gather8;
  } else if (same && src.format.bpp == 16) {
    gather_ = Gather16;
  } else if (same && src.format.bpp == 24) {
    gather_ = Gather24;
  } else if (same && src.format.bpp == 32) {
    gather_ = Kernels().gather32;
  } else if (s == Layout::Bgr24 && d == Layout::Rgb565) {
    // Setting lastColumn_ beside gather_ tells Stretch to split off the entries that show the last
    // source column.
    gather_ = Kernels().gather24To565Wide;
    lastColumn_ = Gather24To565;
  } else if (s == Layout::Bgr24 && d == Layout::Rgb555) {
    gather_ = Kernels().gather24To555Wide;
    lastColumn_ = Gather24To555;
  } else if (s == Layout::Xrgb32 && d == Layout::Rgb565) {
    gather_ = Kernels().gather32To565;
  } else if (Build16BitTable(src, dst, lut16_)) {
    gather_ = Gather8To16;
    // Gather8To16 reads 16-bit entries, so lut16_ is used as built, without the widening
    // RowConverter does.
    table_ = lut16_;
  }
}

void RowStretcher::Stretch(const uint8_t *srcRow, uint8_t *dstRow, int dx, int first, int n) {
  if (n <= 0) return;
  // 'first' selects where in the column table to begin and 'dx' where to write, so part of a
  // stretch can be drawn with the full table.
  const int32_t *cols = columns_.data() + first;
  if (gather_ && lastColumn_) {
    // Entries showing the source's last column sit at one end of the
    // (monotonic) table; they go to the byte kernel.
    int last = src_.width - 1;
    // With a source 10 wide, columns 7, 8, 9, 9 give tail 2, and the mirrored 9, 9, 8, 7 give head
    // 2. If all entries are 9, the first branch is taken, tail becomes n and the wide kernel gets
    // a count of 0.
    int head = 0, tail = 0;
    if (cols[0] <= cols[n - 1]) {
      while (tail < n && cols[n - 1 - tail] == last) ++tail;
    } else {
      while (head < n && cols[head] == last) ++head;
    }
    uint8_t *out = dstRow + static_cast<ptrdiff_t>(dx) * dstBytes_;
    if (head > 0) lastColumn_(srcRow, cols, out, head, table_);
    // The middle part holds no last-column entry; its count and output position both allow for the
    // entries taken from the ends.
    gather_(srcRow, cols + head, out + static_cast<ptrdiff_t>(head) * dstBytes_, n - head - tail, table_);
    if (tail > 0)
      lastColumn_(srcRow, cols + n - tail, out + static_cast<ptrdiff_t>(n - tail) * dstBytes_, tail, table_);
    return;
  }
  if (gather_) {
    gather_(srcRow, cols, dstRow + static_cast<ptrdiff_t>(dx) * dstBytes_, n, table_);
    return;
  }
  // Generic: unpack the source span the columns cover, pick, pack.
  auto [lo, hi] = std::minmax_element(cols, cols + n);
  // The table may run in either direction, so the span comes from the smallest and largest column.
  // Columns 4 to 9 unpack six pixels from 4 on, and column 7 is then span_[3].
  int spanStart = *lo;
  int spanLength = *hi - *lo + 1;
  span_.resize(static_cast<size_t>(spanLength));
  picked_.resize(static_cast<size_t>(n));
  SelectUnpack(src_.format, indices_)(src_, srcRow, spanStart, spanLength, span_.data());
  for (int i = 0; i < n; ++i) picked_[i] = span_[cols[i] - spanStart];
  // Packs with the same indices_ flag as the unpack above, so picked_ is read as what it holds,
  // colours or raw indices.
  SelectPack(dst_.format, indices_)(dst_, dstRow, dx, n, picked_.data(), &matcher_);
}

}  // namespace plat::gdi
