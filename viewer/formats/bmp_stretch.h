// Point-sampling stretch of a rectangle of a picture into a buffer at the
// picture's own depth (1, 4, 8, 16, 24 or 32 bits; indices are copied, not
// colours). Rows are top first in both. Target column i shows source
// column sx + floor((2i + 1) x sw / (2 dw)), target row j source row
// sy + floor((2j + 1) x sh / (2 dh)): each target pixel takes the source
// pixel under its centre, the rule the platform's stretch-blit samples by,
// so a rendered view and a thumbnail pick the same pixels.
#pragma once

#include <cstdint>

struct StretchSource {
  const uint8_t *pixels;
  uint64_t bytes;
  uint64_t stride;
  int width, height;
};

struct StretchTarget {
  uint8_t *pixels;
  uint64_t bytes;
  uint64_t stride;
  int width, height;
};

// False (nothing written) when the rectangle is empty or leaves the
// source, a depth is not supported, or a block is too small.
bool StretchPoint(const StretchSource &src, int sx, int sy, int sw, int sh, int bitsPerPixel,
                  const StretchTarget &dst);
