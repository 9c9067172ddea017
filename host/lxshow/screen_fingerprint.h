// A fingerprint of an RGB565 screen: 64-bit FNV-1a over its pixels, row by
// row from the top, each pixel as its two little-endian bytes. lxshow
// prints the fingerprint of what its window shows with --status, so a
// script can tell which of the screens it expects is up (the desktop tests
// compute the same value from lxview's screenshots).
#pragma once

#include <cstddef>
#include <cstdint>

namespace lxshow {

// 'top' is the first byte of the top row; 'pitch' the bytes from one row to
// the next (negative for a bottom-up buffer).
inline uint64_t ScreenFingerprint(const uint8_t *top, int width, int height, ptrdiff_t pitch) {
  constexpr uint64_t kOffsetBasis = 0xcbf29ce484222325ull;
  constexpr uint64_t kPrime = 0x100000001b3ull;
  uint64_t hash = kOffsetBasis;
  const uint8_t *row = top;
  for (int y = 0; y < height; ++y, row += pitch) {
    const size_t bytes = 2 * static_cast<size_t>(width);
    for (size_t i = 0; i < bytes; ++i) hash = (hash ^ row[i]) * kPrime;
  }
  return hash;
}

}  // namespace lxshow
