// The colour types of the JPEG plane descriptor and the plane layout each
// one stands for, derived in one place. The codec writes planes in these
// layouts, the JPEG photo allocates and positions them, and the resampler
// picks its kernel from them.
#pragma once

#include <cstdint>

enum ZrJpegColourType : int32_t {
  kZrYuv444 = 0,   // chroma at full resolution
  kZrYuv422 = 1,   // chroma at half width
  kZrYuv440 = 2,   // chroma at half height
  kZrYuv420 = 3,   // chroma at half width and height
  kZrYuv420b = 5,  // laid out as 3
  kZrRgbPlanes = 34,
};

// How the three planes of a colour type are laid out. Plane 0 is always
// at full resolution; planes 1 and 2 are divided by divX across and divY
// down (1 or 2), or are full-resolution colour planes.
struct ZrJpegLayout {
  bool known = false;         // a colour type of the descriptor
  bool colourPlanes = false;  // red, green, blue planes (34) instead of luma and chroma
  int divX = 1;
  int divY = 1;

  constexpr bool operator==(const ZrJpegLayout &) const = default;
  // Chroma samples per luma sample, as the divisor of the area (1, 2 or 4).
  constexpr int ChromaArea() const { return divX * divY; }
  // The layout of the same planes with rows and columns exchanged (a
  // picture turned by a quarter turn or transposed): half-width chroma
  // becomes half-height chroma and the other way round.
  constexpr ZrJpegLayout Transposed() const { return {known, colourPlanes, divY, divX}; }
};

constexpr ZrJpegLayout JpegLayoutOf(int32_t colourType) {
  switch (colourType) {
    case kZrYuv444: return {true, false, 1, 1};
    case kZrYuv422: return {true, false, 2, 1};
    case kZrYuv440: return {true, false, 1, 2};
    case kZrYuv420:
    case kZrYuv420b: return {true, false, 2, 2};
    case kZrRgbPlanes: return {true, true, 1, 1};
    default: return {};
  }
}

// Every colour type, in the order a layout maps back to one (type 3 before
// its twin 5).
constexpr ZrJpegColourType kZrJpegColourTypes[] = {kZrYuv444, kZrYuv422, kZrYuv440, kZrYuv420, kZrYuv420b,
                                                   kZrRgbPlanes};

// The first colour type of a layout; -1 for a layout no type has.
constexpr int32_t JpegColourTypeOf(const ZrJpegLayout &layout) {
  for (ZrJpegColourType type : kZrJpegColourTypes) {
    if (JpegLayoutOf(type) == layout) return type;
  }
  return -1;
}

static_assert(JpegColourTypeOf(JpegLayoutOf(kZrYuv420b)) == kZrYuv420);
static_assert(JpegColourTypeOf(JpegLayoutOf(kZrYuv422).Transposed()) == kZrYuv440);
static_assert(JpegColourTypeOf(JpegLayoutOf(kZrYuv420).Transposed()) == kZrYuv420);
static_assert(!JpegLayoutOf(4).known);
