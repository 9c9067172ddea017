// Reading a BITMAPINFO: pixel format, colour table, size and row order of
// a device-independent bitmap, for DIB sections and for the DIB blits.
#pragma once

#include <vector>

#include "gdi/surface.h"
#include "plat/gdi.h"

namespace plat::gdi {

struct DibLayout {
  PixelFormat format;
  std::vector<Xrgb> palette;  // 1 << bpp entries (black-padded) for indexed formats
  int width = 0;
  int height = 0;  // always positive
  bool bottomUp = false;
  int stride = 0;  // bytes per row, 4-byte aligned
  DWORD compression = BI_RGB;
  DWORD masks[3] = {};
};

// Accepts headers of 40 bytes or more, 1, 4, 8, 16, 24 and 32 bits,
// BI_RGB and (at 16 and 32 bits) BI_BITFIELDS with the masks at byte 40
// (after a 40-byte header, or inside a larger one), and the colour table
// right after the header for DIB_RGB_COLORS. Anything else is refused.
bool ParseDibInfo(const BITMAPINFO *info, UINT usage, DibLayout *out);

// A surface over caller-owned DIB bits laid out as 'layout' says, with
// 'rows' rows (the layout's height unless the caller passes a band).
Surface DibSurface(const DibLayout &layout, const void *bits, int rows);

}  // namespace plat::gdi
