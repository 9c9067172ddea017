// Windows bitmap files: 1, 4 and 8 bits with a colour table of the
// picture's own colours, 16 bits as 5-6-5 bit fields, 24 and 32 bits;
// bottom-up (the usual order) or top-down.
#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace pictures {

struct BmpOptions {
  int bitsPerPixel = 24;  // 1, 4, 8, 16, 24 or 32
  bool topDown = false;
};

// The file; empty when a paletted depth cannot hold the picture's colours.
// 16 bits keep the top 5, 6 and 5 bits of red, green and blue.
std::vector<uint8_t> EncodeBmp(const Image &image, const BmpOptions &options = {});
bool WriteBmp(const std::string &path, const Image &image, const BmpOptions &options = {});

}  // namespace pictures
