// Fixed-point conversion of one luma/chroma sample triple to an RGB565
// pixel, shared by every resampler kernel.
//
// The coefficients are ITU-R BT.601 full range in 20-bit fixed point. The
// output is clamped to video range (16..235) expressed in 5 and 6 bits, and
// a small ordered dither chosen by the parity of the target row and column
// breaks up banding in smooth gradients.
#pragma once

#include <array>
#include <cstdint>

namespace rgb565 {

constexpr int32_t kCrToRed = 1471152;   // 1.403 * 2^20
constexpr int32_t kCrToGreen = 748683;  // 0.714 * 2^20
constexpr int32_t kCbToBlue = 1859125;  // 1.773 * 2^20
constexpr int32_t kCbToGreen = 360710;  // 0.344 * 2^20

// Dither addends (red, green, blue), indexed [row parity][column parity].
struct Dither {
  int32_t r, g, b;
};
constexpr Dither kDither[2][2] = {
    {{+2, 0, +1}, {+3, -3, -3}},
    {{+1, -4, +2}, {-3, -1, +3}},
};

// The clamp tables, defined for every integer: T5 holds 5-bit fields in
// 2..29 and T6 the 6-bit field in 4..58. Written as min/max so that the row
// loop vectorises; ClampTable5/6 below spell the same functions as lookup
// tables over the argument range the conversion can produce, and a
// compile-time check proves the two agree.
constexpr int32_t T5(int32_t i) { return i <= 2 ? 2 : (i >= 29 ? 29 : i); }
constexpr int32_t T6(int32_t i) { return i <= 4 ? 4 : (i >= 58 ? 58 : i); }

// Argument ranges the conversion produces: T5 sees -29..60, T6 -35..97.
constexpr int32_t kT5Min = -29, kT5Max = 60;
constexpr int32_t kT6Min = -35, kT6Max = 97;

constexpr std::array<uint8_t, kT5Max - kT5Min + 1> ClampTable5() {
  std::array<uint8_t, kT5Max - kT5Min + 1> t{};
  for (int32_t i = kT5Min; i <= kT5Max; ++i) t[i - kT5Min] = static_cast<uint8_t>(i <= 2 ? 2 : i >= 29 ? 29 : i);
  return t;
}
constexpr std::array<uint8_t, kT6Max - kT6Min + 1> ClampTable6() {
  std::array<uint8_t, kT6Max - kT6Min + 1> t{};
  for (int32_t i = kT6Min; i <= kT6Max; ++i) t[i - kT6Min] = static_cast<uint8_t>(i <= 4 ? 4 : i >= 58 ? 58 : i);
  return t;
}

constexpr bool ClampsAgree() {
  constexpr auto t5 = ClampTable5();
  constexpr auto t6 = ClampTable6();
  for (int32_t i = kT5Min; i <= kT5Max; ++i)
    if (t5[i - kT5Min] != T5(i)) return false;
  for (int32_t i = kT6Min; i <= kT6Max; ++i)
    if (t6[i - kT6Min] != T6(i)) return false;
  return true;
}
static_assert(ClampsAgree());

// One pixel. Products are 32-bit signed and the shifts arithmetic.
constexpr uint32_t ToRgb565(int32_t y, int32_t cb, int32_t cr, const Dither &d) {
  const int32_t dr = ((cr - 128) * kCrToRed) >> 20;
  const int32_t db = ((cb - 128) * kCbToBlue) >> 20;
  const int32_t dg = ((cr - 128) * kCrToGreen + (cb - 128) * kCbToGreen) >> 20;
  const int32_t r = T5((y + dr + d.r) >> 3);
  const int32_t g = T6((y - dg + d.g) >> 2);
  const int32_t b = T5((y + db + d.b) >> 3);
  return static_cast<uint32_t>(r * 2048 + g * 32 + b);
}

// The extreme arguments really stay inside the ranges above.
static_assert(((0 + (((0 - 128) * kCbToBlue) >> 20) - 3) >> 3) == kT5Min);
static_assert(((255 + (((255 - 128) * kCbToBlue) >> 20) + 3) >> 3) == kT5Max);
static_assert(((0 - (((127) * kCrToGreen + 127 * kCbToGreen) >> 20) - 4) >> 2) == kT6Min);
static_assert(((255 - (((-128) * kCrToGreen + (-128) * kCbToGreen) >> 20) + 0) >> 2) == kT6Max);

}  // namespace rgb565
