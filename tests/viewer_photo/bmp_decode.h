// The bitmap reader run over a whole file in memory, and what the
// drawing layer shows for the header and rows it keeps: shared by the
// reader's recipe tests and its corpus run.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/bmp_reader.h"
#include "picture_support.h"

namespace bmp_decode {

struct Decoded {
  BmpStatus status = BmpStatus::kOk;
  BmpLayout layout;
  std::vector<uint8_t> header;
  std::vector<uint8_t> pixels;
};

// Headers, header block, presence check and pixels, stopping at the first
// status that is not kOk.
Decoded Decode(const std::vector<uint8_t> &file);

uint32_t U32(const uint8_t *p);

// What the drawing layer shows for the kept header and rows, by the
// device-independent bitmap rules: indices through the table, 16 bits as
// 5-5-5 or the masks (5-6-5), 24 and 32 bits blue, green, red.
picture::Rgb Shown(const Decoded &d);

}  // namespace bmp_decode
