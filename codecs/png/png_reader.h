// Reads a PNG file into the form the viewer takes: 8-bit indices with a
// 256-entry colour table (palettes, and greys without transparency), or
// 24-bit blue, green, red rows plus an alpha plane. Rows bottom row first
// at the DIB row length.
#pragma once

#include <cstdint>
#include <vector>

#include "plat/gdi.h"
#include "zr/byte_source.h"
#include "zr/picture_size.h"

namespace zrpng {

enum class Status { kOk, kNotPng, kTooLarge, kBadData, kOutOfMemory };
const char *StatusName(Status s);

// Pictures stay within the PNG caps of zr/picture_size.h.

struct Picture {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;            // 8 (paletted) or 24
  std::vector<RGBQUAD> palette;    // 256 entries when paletted
  bool paletteAlpha = false;       // the table's fourth byte is alpha (tRNS)
  std::vector<uint8_t> pixels;     // DIB rows, bottom row first
  std::vector<uint8_t> alpha;      // width bytes per row, same order; empty when opaque
};

// Size from the header (signature and IHDR) alone, checked against the caps.
Status ReadSize(ZrByteSource &src, int *width, int *height);
Status ReadPicture(ZrByteSource &src, Picture *out);

}  // namespace zrpng
