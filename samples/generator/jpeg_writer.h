// JPEG files on libjpeg-turbo's compressor, in the layouts a decoder
// meets: YCbCr at any luma sampling (chroma 1 x 1), grey, Adobe CMYK and
// YCCK, baseline or progressive, Huffman or arithmetic coding, restart
// intervals, and an Exif block with an orientation and a thumbnail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace pictures {

struct JpegOptions {
  enum class Colour { kYcc, kGrey, kCmyk, kYcck };
  Colour colour = Colour::kYcc;
  int quality = 90;
  int hSamp = 2, vSamp = 2;  // luma sampling factors: 2 x 2 is 4:2:0, 4 x 1 is 4:1:1
  bool progressive = false;
  bool arithmetic = false;
  int restartRows = 0;                 // a restart marker every N MCU rows (0: none)
  // An Exif APP1 block is written when either is given: the orientation
  // tag (1 to 8) in IFD0, a JPEG thumbnail in IFD1.
  int exifOrientation = 0;
  std::vector<uint8_t> exifThumbnail;
};

// The compressed file; empty when the options cannot be written.
// Alpha is ignored; grey takes the luma of each pixel; CMYK and YCCK are
// written inverted, as Adobe's programs write them (the Adobe marker
// says so), so that they decode to the picture's colours.
std::vector<uint8_t> EncodeJpeg(const Image &image, const JpegOptions &options = {});
bool WriteJpeg(const std::string &path, const Image &image, const JpegOptions &options = {});

}  // namespace pictures
