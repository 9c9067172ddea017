// The screenshot writer: an RGB picture as a PNG file with one IDAT chunk,
// its rows Sub-filtered as they are added and compressed in one call by
// libdeflate (or stored).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

namespace plathost_detail {

// The filtered scanlines of a width x height RGB picture, added row by row
// (a screenshot converts each screen row straight into them, with no copy
// of the whole picture in between), then written as one PNG file.
class PngScanlines {
 public:
  // False when the sizes are not positive or memory runs out.
  bool Allocate(int width, int height);
  // Row y (3 x width bytes of RGB) filtered into the scanlines.
  void AddRow(int y, const uint8_t *rgb);
  // False when the file cannot be written or memory runs out.
  bool Write(FILE *f) const;

 private:
  int width_ = 0, height_ = 0;
  size_t rowBytes_ = 0;  // 3 x width, without the filter byte
  size_t zeros_ = 0;     // zero bytes among the filtered ones
  std::unique_ptr<uint8_t[]> bytes_;
};

// Writes width x height RGB pixels (rows top first, 3 x width bytes each)
// to f; false when memory runs out or the file cannot be written.
bool WriteRgbPng(FILE *f, int width, int height, const uint8_t *rgb);

}  // namespace plathost_detail
