// The screenshot writer: an RGB picture as a PNG file with one IDAT chunk
// compressed in one call by libdeflate.
#pragma once

#include <cstdint>
#include <cstdio>

namespace plathost_detail {

// Writes width x height RGB pixels (rows top first, 3 x width bytes each)
// to f; false when memory runs out or the file cannot be written.
bool WriteRgbPng(FILE *f, int width, int height, const uint8_t *rgb);

}  // namespace plathost_detail
