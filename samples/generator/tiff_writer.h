// TIFF files on libtiff: one directory per page, RGB, RGBA, grey, palette
// or bilevel pixels, uncompressed or LZW, Deflate or PackBits, in strips
// or tiles.
#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace pictures {

struct TiffPage {
  enum class Kind { kRgb, kRgba, kGrey, kPalette, kBilevel };
  enum class Compression { kNone, kLzw, kDeflate, kPackBits };
  Image image;
  Kind kind = Kind::kRgb;
  Compression compression = Compression::kNone;
  int rowsPerStrip = 16;
  int tileSize = 0;  // above 0: square tiles of this side (a multiple of 16) instead of strips
};

// False when libtiff refuses a page or a palette page has more than 256
// colours. Grey takes the red channel, bilevel is red >= 128; RGBA
// stores unassociated alpha.
bool WriteTiff(const std::string &path, const std::vector<TiffPage> &pages);

}  // namespace pictures
