// How a file says its picture is to be shown: the orientation value of
// EXIF and TIFF (tag 0x0112). Cameras store a portrait photo sideways and
// record here which way it has to be turned (and, for the four mirrored
// values, flipped) to stand upright. The rules below are plain functions
// on sizes and rectangles; the pixel kernels are in orient_kernels.h.
//
//   1 upright            5 transposed (mirrored across the main diagonal)
//   2 mirrored left-right 6 turned a quarter to the right to be upright
//   3 turned half         7 transverse (mirrored across the other diagonal)
//   4 flipped top-bottom  8 turned a quarter to the left to be upright
#pragma once

#include <cstdint>

#include "plat/platform.h"

namespace orient {

constexpr int32_t kUpright = 1;

// Where upright pixel (u, v) of a stored w x h picture comes from: with
// (a, b) = transpose ? (v, u) : (u, v), stored x = flipX ? w - 1 - a : a
// and stored y = flipY ? h - 1 - b : b.
struct Map {
  bool transpose = false;
  bool flipX = false;
  bool flipY = false;

  constexpr bool operator==(const Map &) const = default;
  constexpr bool Identity() const { return !transpose && !flipX && !flipY; }
};

// The map of an orientation value; values outside 1..8 are "as stored".
constexpr Map MapOf(int32_t value) {
  switch (value) {
    case 2: return {false, true, false};
    case 3: return {false, true, true};
    case 4: return {false, false, true};
    case 5: return {true, false, false};
    case 6: return {true, false, true};
    case 7: return {true, true, true};
    case 8: return {true, true, false};
    default: return {};
  }
}

// A value read from a file or a codec, 1 when it is out of range.
constexpr int32_t Valid(int32_t value) { return value >= 1 && value <= 8 ? value : kUpright; }

// The upright size of a stored w x h picture.
inline void UprightSize(int32_t value, int32_t w, int32_t h, int32_t *uw, int32_t *uh) {
  const bool t = MapOf(value).transpose;
  *uw = t ? h : w;
  *uh = t ? w : h;
}

// The stored picture's rectangle (right and bottom exclusive) that holds
// upright rectangle r of a stored w x h picture.
RECT StoredRect(int32_t value, const RECT &r, int32_t w, int32_t h);

}  // namespace orient
