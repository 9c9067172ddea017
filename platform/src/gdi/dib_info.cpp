/*
 * Turns a caller's BITMAPINFO into a DibLayout, then wraps the caller's pixel memory in a Surface,
 * so that the blits can treat a DIB like any other surface. ParseDibInfo comes first and writes
 * its output only on success; DibSurface uses that layout without checking it again. The surface
 * owns nothing: it points into the bits and, for indexed formats, into the layout's palette, so
 * both must outlive it.
 */
#include "gdi/dib_info.h"

#include <cstring>

#include "gdi/bitmap_factory.h"

namespace plat::gdi {

bool ParseDibInfo(const BITMAPINFO *info, UINT usage, DibLayout *out) {
  if (!info) return false;
  const BITMAPINFOHEADER &h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 4096) return false;
  if (usage != DIB_RGB_COLORS) return false;  // there are no logical palettes to index
  // INT32_MIN is refused because negating it for a top-down height would overflow.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  int bpp = h.biBitCount;
  const uint8_t *base = reinterpret_cast<const uint8_t *>(info);
  DibLayout d;
  d.width = h.biWidth;
  d.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  d.bottomUp = h.biHeight > 0;
  d.compression = h.biCompression;
  if (h.biCompression == BI_BITFIELDS) {
    if (bpp != 16 && bpp != 32) return false;
    std::memcpy(d.masks, base + sizeof(BITMAPINFOHEADER), sizeof d.masks);
    if (!FormatFromMasks(bpp, d.masks[0], d.masks[1], d.masks[2], &d.format)) return false;
  } else if (h.biCompression == BI_RGB) {
    switch (bpp) {
      case 1:
      case 4:
      case 8: d.format = IndexedFormat(bpp); break;
      case 16: d.format = Rgb555Format(); break;
      case 24: d.format = Bgr24Format(); break;
      case 32: d.format = Xrgb32Format(); break;
      default: return false;
    }
  } else {
    return false;  // run-length and other compressions are not drawn
  }
  if (d.format.Indexed()) {
    uint32_t entries = 1u << bpp;
    // Zero means a full table, and larger counts are cut to it. At 4 bits, biClrUsed = 5 reads
    // five colours and leaves the other eleven entries black.
    uint32_t used = h.biClrUsed == 0 || h.biClrUsed > entries ? entries : h.biClrUsed;
    const uint8_t *table = base + h.biSize;
    d.palette.assign(entries, 0);
    for (uint32_t i = 0; i < used; ++i) {
      RGBQUAD q;
      std::memcpy(&q, table + 4 * i, 4);
      d.palette[i] = MakeXrgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
  }
  int64_t stride = RowBytes(d.width, bpp, 4);
  if (stride <= 0 || stride * d.height > kMaxBitmapBytes) return false;
  d.stride = static_cast<int>(stride);
  *out = std::move(d);
  return true;
}

Surface DibSurface(const DibLayout &layout, const void *bits, int rows) {
  Surface s;
  uint8_t *first = static_cast<uint8_t *>(const_cast<void *>(bits));
  s.width = layout.width;
  s.height = rows;
  s.format = layout.format;
  s.palette = layout.format.Indexed() ? layout.palette.data() : nullptr;
  if (layout.bottomUp) {
    // The top row of a bottom-up DIB is last in memory: 3 rows of 12 bytes start at offset 24 and
    // step by -12.
    s.top = first + static_cast<ptrdiff_t>(layout.stride) * (rows - 1);
    s.pitch = -layout.stride;
  } else {
    s.top = first;
    s.pitch = layout.stride;
  }
  return s;
}

}  // namespace plat::gdi
