/*
 * Builds a bitmap as one shared object whose surface points into the pixel block and colour table
 * that the object itself holds. Size checks come first, then the zeroed block and the colour
 * table, and last the surface that refers to both. An invalid size or failed allocation gives
 * null.
 */
#include "gdi/bitmap_factory.h"

#include <cstdlib>
#include <new>

namespace plat::gdi {

std::shared_ptr<Bitmap> AllocateBitmap(int width, int height, const PixelFormat &format, std::vector<Xrgb> palette,
                                       int align, bool bottomUp) {
  if (width <= 0 || height <= 0) return nullptr;
  int64_t stride = RowBytes(width, format.bpp, align);
  // Computed in 64 bits; as height is at least 1, passing also proves that stride fits the int
  // cast below.
  if (stride <= 0 || stride * height > kMaxBitmapBytes) return nullptr;
  auto bmp = std::shared_ptr<Bitmap>(new (std::nothrow) Bitmap);
  if (!bmp) return nullptr;
  // calloc: DIB section memory starts zeroed, and large blocks come as
  // untouched zero pages.
  bmp->storage.reset(static_cast<uint8_t *>(std::calloc(static_cast<size_t>(stride * height), 1)));
  if (!bmp->storage) return nullptr;
  if (format.Indexed()) palette.resize(size_t{1} << format.bpp, 0);
  bmp->palette = std::move(palette);
  bmp->stride = static_cast<int>(stride);
  bmp->bottomUp = bottomUp;
  Surface &s = bmp->surface;
  s.width = width;
  s.height = height;
  s.format = format;
  s.palette = format.Indexed() ? bmp->palette.data() : nullptr;
  if (bottomUp) {
    // With stride 8 and height 3, row 0 starts at byte 16 and each following row lies 8 bytes
    // lower.
    s.top = bmp->storage.get() + stride * (height - 1);
    s.pitch = -stride;
  } else {
    s.top = bmp->storage.get();
    s.pitch = stride;
  }
  return bmp;
}

std::vector<Xrgb> MonochromePalette() { return {0x000000, 0xFFFFFF}; }

std::vector<Xrgb> DefaultPalette(int bpp) {
  if (bpp == 1) return MonochromePalette();
  if (bpp == 4) {
    return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
            0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  }
  std::vector<Xrgb> p(256);
  for (uint32_t i = 0; i < 256; ++i) {
    // Index 37 splits into levels 1, 1 and 1, giving 36, 36 and 85.
    uint32_t r = (i >> 5) & 7, g = (i >> 2) & 7, b = i & 3;
    p[i] = MakeXrgb(r * 255 / 7, g * 255 / 7, b * 255 / 3);
  }
  return p;
}

}  // namespace plat::gdi
