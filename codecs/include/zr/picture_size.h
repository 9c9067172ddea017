// Picture sizes as the codec plugins deliver them and the component holds
// them: the row length of a device-independent bitmap, the bytes of a
// picture with overflow detection, and the caps that every format's
// pictures stay within and the largest thumbnail each format makes, all in
// one table.
//
// The caps are by pixel count wherever the layout allows it, not by side:
// a 65535 x 1 GIF is a valid file that browsers show. A side is capped only
// by what the format's header can say and what a DIB's signed 32-bit width
// and height can hold. Code that sizes buffers from a picture (layout,
// display and rotation buffers, thumbnails) can take the longest side a
// format allows from LongestSide().
#pragma once

#include <cstdint>

namespace zr {

// Bytes of one DIB row of `width` pixels at `bitsPerPixel`, in whole 32-bit
// words. 0 for a width or a depth below 1. Exact for depths up to 64 and
// widths below 2^32, which covers every row a DIB can describe.
constexpr uint64_t DibRowBytes(int bitsPerPixel, int64_t width) {
  if (bitsPerPixel <= 0 || width <= 0) return 0;
  return (static_cast<uint64_t>(bitsPerPixel) * static_cast<uint64_t>(width) + 31) / 32 * 4;
}

// The bytes of `height` DIB rows of `width` pixels. False, with *bytes
// untouched, when a side is below 1, the width reaches 2^32 or the product
// does not fit in 64 bits.
constexpr bool PictureBytes(int bitsPerPixel, int64_t width, int64_t height, uint64_t *bytes) {
  if (bitsPerPixel <= 0 || bitsPerPixel > 64 || width <= 0 || height <= 0) return false;
  if (static_cast<uint64_t>(width) > UINT32_MAX) return false;
  const uint64_t row = DibRowBytes(bitsPerPixel, width);
  if (static_cast<uint64_t>(height) > UINT64_MAX / row) return false;
  *bytes = row * static_cast<uint64_t>(height);
  return true;
}

// The picture formats, in the order of the caps table.
enum class PictureFormat : int { kBmp, kJpeg, kGif, kPng, kTiff };

struct PictureCaps {
  PictureFormat format;
  const char *name;
  // The longest side a picture of the format may have: what its header can
  // say, at most what a DIB's signed 32-bit width or height holds.
  int64_t maxSide;
  // The most pixels a picture may have; 0 for no cap beyond the memory
  // check made before each block is allocated.
  uint64_t maxPixels;
  // The most pixels of a thumbnail asked of the format, in any shape.
  uint64_t maxThumbnailPixels;
};

// The most pixels a plugin delivers at full resolution, or the component
// holds decoded at once: 64 Mi pixels, 256 MiB at 32 bits per pixel.
constexpr uint64_t kMaxHeldPixels = uint64_t(1) << 26;
// A side a DIB can describe (biWidth and biHeight are signed 32-bit).
constexpr int64_t kMaxDibSide = INT32_MAX;
// The most pixels of a thumbnail: 4096 x 4096 in any shape, 32 MiB at the
// screen's 16 bits per pixel.
constexpr uint64_t kMaxThumbnailPixels = uint64_t(1) << 24;

constexpr PictureCaps kPictureCaps[] = {
    // Read by the component itself and kept as the file has it; the memory
    // check before each block bounds it, and a header claiming more than
    // memory holds reports out of memory.
    // Its thumbnail is one stretch of the picture it holds, with no decode
    // beside it: 64 Mi pixels.
    {PictureFormat::kBmp, "BMP", kMaxDibSide, 0, kMaxThumbnailPixels * 4},
    // Large JPEG pictures are decoded at a reduced scale, so four times
    // the held pixels are accepted (the halved decode holds no more).
    {PictureFormat::kJpeg, "JPEG", 65535, kMaxHeldPixels * 4, kMaxThumbnailPixels},
    // Sides are 16-bit in the file.
    {PictureFormat::kGif, "GIF", 65535, kMaxHeldPixels, kMaxThumbnailPixels},
    // Sides up to 2^31 - 1 in the file.
    {PictureFormat::kPng, "PNG", kMaxDibSide, kMaxHeldPixels, kMaxThumbnailPixels},
    // Sides are 32-bit in the file; the DIB holds the signed half.
    {PictureFormat::kTiff, "TIFF", kMaxDibSide, kMaxHeldPixels, kMaxThumbnailPixels},
};

constexpr const PictureCaps &CapsOf(PictureFormat format) { return kPictureCaps[static_cast<int>(format)]; }

// A picture of width x height within the caps.
constexpr bool WithinCaps(const PictureCaps &caps, int64_t width, int64_t height) {
  if (width < 1 || height < 1 || width > caps.maxSide || height > caps.maxSide) return false;
  return caps.maxPixels == 0 || static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= caps.maxPixels;
}
constexpr bool WithinCaps(PictureFormat format, int64_t width, int64_t height) {
  return WithinCaps(CapsOf(format), width, height);
}

// A thumbnail of width x height that the format makes: any shape within
// its pixel cap (a 65535 x 1 thumbnail of a 65535 x 1 picture is fine).
constexpr bool ThumbnailWithinCaps(const PictureCaps &caps, int64_t width, int64_t height) {
  if (width < 1 || height < 1 || width > kMaxDibSide || height > kMaxDibSide) return false;
  return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= caps.maxThumbnailPixels;
}
constexpr bool ThumbnailWithinCaps(PictureFormat format, int64_t width, int64_t height) {
  return ThumbnailWithinCaps(CapsOf(format), width, height);
}

// The longest side a picture within the caps can have (its other side 1).
constexpr int64_t LongestSide(const PictureCaps &caps) {
  if (caps.maxPixels == 0 || static_cast<uint64_t>(caps.maxSide) <= caps.maxPixels) return caps.maxSide;
  return static_cast<int64_t>(caps.maxPixels);
}

// The table is indexed by the format.
static_assert(CapsOf(PictureFormat::kBmp).format == PictureFormat::kBmp);
static_assert(CapsOf(PictureFormat::kJpeg).format == PictureFormat::kJpeg);
static_assert(CapsOf(PictureFormat::kGif).format == PictureFormat::kGif);
static_assert(CapsOf(PictureFormat::kPng).format == PictureFormat::kPng);
static_assert(CapsOf(PictureFormat::kTiff).format == PictureFormat::kTiff);
static_assert(DibRowBytes(24, 1) == 4 && DibRowBytes(1, 33) == 8 && DibRowBytes(4, 17) == 12);

}  // namespace zr
