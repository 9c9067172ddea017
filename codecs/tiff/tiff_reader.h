// Reads TIFF pages through libtiff's RGBA interface into 24-bit blue,
// green, red rows, top row first, at the DIB row length. Pages with alpha
// are flattened over grey 0x808080, the viewer's background for
// transparent pictures.
#pragma once

#include <cstdint>
#include <memory>

#include "zr/byte_source.h"
#include "zr/picture_size.h"

namespace zrtiff {

enum class Status { kOk, kNotTiff, kNoPage, kTooLarge, kBadData, kOutOfMemory };
const char *StatusName(Status s);

// Pages stay within the TIFF caps of zr/picture_size.h.
constexpr int kMaxPages = 65535;

struct PageInfo {
  int pageCount = 0;
  // The largest page's delivered size: row length x height, in 64 bits.
  uint64_t largestBytes = 0;
};

// Counts the directory chain (a chain that loops back is refused) and
// sizes its pages.
Status ReadPageInfo(ZrByteSource &src, PageInfo *out);

struct Page {
  int width = 0;
  int height = 0;
  // Owned pixel rows; the plugin hands them out and takes them back.
  std::unique_ptr<uint8_t[]> pixels;
  // The block's size (at least the delivered bytes).
  uint64_t bytes = 0;
};

// A block that held a page, kept for the next one.
struct Block {
  std::unique_ptr<uint8_t[]> data;
  uint64_t bytes = 0;
};

// Decodes page `index`. A spare block at least as large as the page needs
// is used (and taken) instead of a fresh one; a smaller one is released
// first, so that two blocks are never held for one page.
Status ReadPage(ZrByteSource &src, int index, Page *out, Block *spare = nullptr);

// The size of page `index` from its directory, after the same checks a
// page read makes (chain, strips inside the file, caps, a readable kind),
// without decoding anything.
Status ReadPageSize(ZrByteSource &src, int index, int *width, int *height);

// The block a page of width x height is decoded in.
uint64_t PageBufferBytes(uint32_t width, uint32_t height);

// The orientation (a TIFF/EXIF orientation value, 1 to 8) that page
// `index` still needs as ReadPage delivers it. libtiff's RGBA reader puts
// the rows and columns in top-left order by the page's Orientation tag but
// never exchanges them, so for tags 1 to 4 the page arrives upright (1)
// and for 5 to 8 a transposition remains (5 or 7). A missing or
// out-of-range tag counts as 1; kOk with *orientation set, else the reason.
Status ReadPageOrientation(ZrByteSource &src, int index, int *orientation);

// Delivered bytes of a page: row length (24 bits) x height.
uint64_t DeliveredBytes(uint32_t width, uint32_t height);

}  // namespace zrtiff
