// Pixels of a surface as 8-bit RGB rows, for screenshots and tests.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/row_convert.h"
#include "gdi/surface.h"

namespace plat::gdi {

// The rectangle (inside the surface) as RGB bytes, rows top first. Colours
// expand by plain shifts (RGB565: r5 << 3, g6 << 2, b5 << 3), so a stored
// colour reads back exactly as its bits.
void ReadRgb(const Surface &s, const RECT &rc, std::vector<uint8_t> *rgb);

// The same one row at a time: row y of the rectangle (inside the surface)
// into 3 x its width bytes.
class RgbRowReader {
 public:
  RgbRowReader(const Surface &s, const RECT &rc);
  void Read(int y, uint8_t *rgb);

 private:
  const Surface &source_;
  RECT rc_;
  Surface out_;
  RowConverter converter_;
};

}  // namespace plat::gdi
