// The shape of a picture without the pixels of a key colour: for every row
// the runs of pixels that are not the key, joined into one region. Rows are
// scanned once and the rectangles handed to the platform in one call, in
// band order, so the region is built in time linear in the pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "plat/platform.h"

// What a pixel is compared with the key as:
// - 3 and 4 bytes per pixel: byte 0 x 65536 + byte 1 x 256 + byte 2, which
//   for a blue, green, red pixel is the platform colour value of it;
// - 1 byte per pixel: the colour-table entry of the index read as a
//   little-endian word (blue in the low byte), so red and blue are swapped
//   against a platform colour value, as stored skins expect;
// - 2 bytes per pixel: 0.
struct KeyPixels {
  const uint8_t *rows = nullptr;  // top row first
  uint64_t rowBytes = 0;
  int32_t width = 0;
  int32_t height = 0;
  int bytesPerPixel = 0;
  const uint8_t *colourTable = nullptr;  // 256 entries of 4 bytes at 1 byte per pixel
};

// One rectangle per maximal run of pixels that differ from the key, in
// band order; consecutive rows with the same runs share their rectangles
// (which then span those rows).
std::vector<RECT> KeepRectangles(const KeyPixels &pixels, uint32_t key);

// The region of the rectangles (ExtCreateRegion); null when there are none.
HRGN RegionFromRectangles(const std::vector<RECT> &rects);
