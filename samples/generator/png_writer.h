// PNG files on libpng's writer: every colour type at its bit depths,
// palettes with and without transparency, colour keys and interlacing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace pictures {

struct PngOptions {
  enum class Kind { kRgb, kRgba, kGrey, kGreyAlpha, kPalette };
  Kind kind = Kind::kRgba;
  int bitDepth = 8;     // grey and palette 1, 2, 4 or 8 (grey also 16); the others 8 or 16
  bool interlaced = false;
  int64_t colourKey = -1;  // kRgb: 0xRRGGBB, kGrey: an 8-bit level; written as tRNS (-1: none)
};

// The file; empty when the picture does not fit the options (more
// colours than the palette depth holds). Grey takes the red channel;
// depths below 8 keep its top bits, 16 bits repeat the byte (v * 257), so
// a reader that reduces to 8 bits gets the picture's own values back.
// A palette lists the picture's colours in the order they first appear,
// with a tRNS entry for each when any pixel is not opaque.
std::vector<uint8_t> EncodePng(const Image &image, const PngOptions &options = {});
bool WritePng(const std::string &path, const Image &image, const PngOptions &options = {});

}  // namespace pictures
