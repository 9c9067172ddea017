/*
 * Reads a rectangle of a surface as red, green, blue bytes by converting each row to the 24-bit
 * layout and then swapping the outer bytes of every pixel.
 */
#include "gdi/readback.h"

namespace plat::gdi {
namespace {

// Describes a format without memory behind it; Read passes the real row pointer to the converter.
Surface RgbRowSurface(int width) {
  Surface out;
  out.top = nullptr;
  out.pitch = static_cast<ptrdiff_t>(width) * 3;
  out.width = width;
  out.height = 1;
  out.format = Bgr24Format();
  return out;
}

}  // namespace

// The surface is held by reference and must outlive the reader.
RgbRowReader::RgbRowReader(const Surface &s, const RECT &rc)
    : source_(s), rc_(rc), out_(RgbRowSurface(rc.right - rc.left)), converter_(s, out_) {}

void RgbRowReader::Read(int y, uint8_t *row) {
  const int w = rc_.right - rc_.left;
  converter_.Convert(source_.Row(rc_.top + y), rc_.left, row, 0, w);
  for (int x = 0; x < w; ++x) std::swap(row[3 * x], row[3 * x + 2]);  // blue, green, red -> red, green, blue
}

void ReadRgb(const Surface &s, const RECT &rc, std::vector<uint8_t> *rgb) {
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  rgb->assign(static_cast<size_t>(w) * h * 3, 0);
  if (w <= 0 || h <= 0) return;
  RgbRowReader reader(s, rc);
  for (int y = 0; y < h; ++y) reader.Read(y, rgb->data() + size_t(y) * size_t(w) * 3);
}

}  // namespace plat::gdi
