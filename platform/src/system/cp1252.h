// The device's ANSI code page, Windows-1252. Bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control
// characters of the same value, as the device's converter does, so every
// byte round-trips.
#pragma once

#include <cstdint>

namespace plat {

inline char16_t Cp1252ToUnicode(unsigned char b) {
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
  };
  if (b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80];
  return b;
}

// The byte for a UTF-16 unit, or -1 when the code page has none.
inline int UnicodeToCp1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int b = 0x80; b <= 0x9F; ++b) {
    if (Cp1252ToUnicode(static_cast<unsigned char>(b)) == c) return b;
  }
  return -1;
}

}  // namespace plat
