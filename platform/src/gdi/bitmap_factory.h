// Making bitmaps: pixel storage, format and colour table in one object.
#pragma once

#include <memory>
#include <vector>

#include "gdi/gdi_objects.h"

namespace plat::gdi {

// Largest bitmap the layer allocates, in bytes.
constexpr int64_t kMaxBitmapBytes = int64_t{1} << 30;

// A zero-filled bitmap, or null when the size is invalid or memory runs
// out. 'palette' is padded with black to 1 << bpp entries for indexed
// formats. Rows are 'align' bytes aligned (4 for DIB sections, 2 for
// device-dependent bitmaps).
std::shared_ptr<Bitmap> AllocateBitmap(int width, int height, const PixelFormat &format, std::vector<Xrgb> palette,
                                       int align, bool bottomUp);

std::vector<Xrgb> MonochromePalette();
// The colour table a device-dependent bitmap of 4 or 8 bits gets: the 16
// classic colours, or 3-3-2 levels of red, green and blue.
std::vector<Xrgb> DefaultPalette(int bpp);

}  // namespace plat::gdi
