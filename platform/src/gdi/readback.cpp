#include "gdi/readback.h"

#include "gdi/row_convert.h"

namespace plat::gdi {

void ReadRgb(const Surface &s, const RECT &rc, std::vector<uint8_t> *rgb) {
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  rgb->assign(static_cast<size_t>(w) * h * 3, 0);
  if (w <= 0 || h <= 0) return;
  Surface out;
  out.top = rgb->data();
  out.pitch = static_cast<ptrdiff_t>(w) * 3;
  out.width = w;
  out.height = h;
  out.format = Bgr24Format();
  RowConverter converter(s, out);
  for (int y = 0; y < h; ++y) {
    uint8_t *row = out.Row(y);
    converter.Convert(s.Row(rc.top + y), rc.left, row, 0, w);
    for (int x = 0; x < w; ++x) std::swap(row[3 * x], row[3 * x + 2]);  // blue, green, red -> red, green, blue
  }
}

}  // namespace plat::gdi
