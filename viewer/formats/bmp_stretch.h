// Point-sampling stretch of a rectangle of a picture into a buffer at the
// picture's own depth (1, 4, 8, 16, 24 or 32 bits; indices are copied, not
// colours). Rows are top first in both. Target column i shows source
// column sx + floor(i x sw / dw), target row j source row
// sy + floor(j x sh / dh): the first sample sits at the left and top edge
// of its source pixel, as the platform's stretch-blit samples.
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
