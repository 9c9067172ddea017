// Reads a PNG file into the form the viewer takes: 8-bit indices with a
// 256-entry colour table (palettes, and greys without transparency), or
// 24-bit blue, green, red rows plus an alpha plane. Rows bottom row first
// at the DIB row length.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "plat/gdi.h"
#include "zr/byte_source.h"
#include "zr/picture_size.h"

namespace zrpng {

enum class Status { kOk, kNotPng, kTooLarge, kBadData, kOutOfMemory };
const char *StatusName(Status s);

// Pictures stay within the PNG caps of zr/picture_size.h.

// A byte vector whose resize leaves new bytes as they are: the decode
// writes every byte of the pixel rows (row padding explicitly) and of the
// alpha plane, so clearing them first would only touch the pages twice.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U> &) noexcept {}
  template <typename U>
  void construct(U *p) noexcept {
    ::new (static_cast<void *>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U *p, Args &&...args) {
    ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
  }
};
using Bytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

struct Picture {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;            // 8 (paletted) or 24
  std::vector<RGBQUAD> palette;    // 256 entries when paletted
  bool paletteAlpha = false;       // the table's fourth byte is alpha (tRNS)
  Bytes pixels;                    // DIB rows, bottom row first
  Bytes alpha;                     // width bytes per row, same order; empty when opaque
};

// Size from the header (signature and IHDR) alone, checked against the caps.
Status ReadSize(ZrByteSource &src, int *width, int *height);
// Reads into *out, reusing the blocks it holds from an earlier picture.
Status ReadPicture(ZrByteSource &src, Picture *out);

}  // namespace zrpng
