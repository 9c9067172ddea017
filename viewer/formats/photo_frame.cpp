/*
 * Turns a decoded frame into blocks the photo owns and stretches them with GDI into a display
 * buffer or a thumbnail. BuildFrame makes the OwnedFrame; MakeDisplayHeader derives the buffer's
 * header from it, ClampSource picks the visible part and StretchToDisplay draws that part. GDI
 * reads the row order from the sign of biHeight, so both stretches work on header copies whose
 * sign follows the caller's word. No state is kept between calls.
 */
#include "formats/photo_frame.h"
#include "photo/rotate_kernels.h"
#include "zr/picture_size.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace photo_frame {

namespace {

// A copy of a header and its colour table with the row order set.
std::vector<uint8_t> InfoWithHeight(const BITMAPINFOHEADER *info, LONG height) {
  // With biClrUsed 0 a palette depth means a full table: 8 bits give 4 << 8 = 1024 bytes, 24 bits
  // give none. The table must follow the header directly in memory, as both are copied in one go.
  const uint32_t tableBytes = info->biClrUsed ? info->biClrUsed * 4 : (info->biBitCount <= 8 ? (4u << info->biBitCount) : 0);
  std::vector<uint8_t> copy(sizeof(BITMAPINFOHEADER) + std::max<uint32_t>(tableBytes, 12), 0);
  std::memcpy(copy.data(), info, sizeof(BITMAPINFOHEADER) + tableBytes);
  auto *h = reinterpret_cast<BITMAPINFOHEADER *>(copy.data());
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biHeight = height;
  return copy;
}

}  // namespace

Built BuildFrame(const composite::FrameView &f, int compositeWidth, int compositeHeight, uint32_t background,
                 zr::PictureFormat format, OwnedFrame *out) {
  *out = OwnedFrame();
  // *out has been emptied already, so each failure from here on leaves the caller an empty frame.
  if (composite::Validate(f, compositeWidth, compositeHeight) != composite::Check::kOk) return Built::kInvalid;
  const BITMAPINFOHEADER &h = *f.header;
  if (composite::IsPassThrough(f)) {
    if (!zr::WithinCaps(format, h.biWidth, h.biHeight)) return Built::kInvalid;
    const uint32_t tableBytes = h.biClrUsed * 4;  // validated: within the palette length, at most 256 entries
    const uint64_t imageBytes = zr::DibRowBytes(h.biBitCount, h.biWidth) * uint64_t(h.biHeight);
    // Filled as a local and moved out last, so a failed allocation leaves no half-built frame in
    // *out.
    OwnedFrame o;
    if (!o.header.Allocate(sizeof(BITMAPINFOHEADER) + tableBytes) || !o.pixels.Allocate(imageBytes))
      return Built::kNoMemory;
    std::memcpy(o.header.get(), &h, sizeof(BITMAPINFOHEADER));
    if (tableBytes) std::memcpy(o.header.get() + sizeof(BITMAPINFOHEADER), f.colourTable, tableBytes);
    auto *copy = reinterpret_cast<BITMAPINFOHEADER *>(o.header.get());
    copy->biSize = sizeof(BITMAPINFOHEADER);
    copy->biSizeImage = static_cast<DWORD>(imageBytes);
    std::memcpy(o.pixels.get(), f.pixels, imageBytes);
    o.tableBytes = tableBytes;
    o.width = h.biWidth;
    o.height = h.biHeight;
    o.bitsPerPixel = h.biBitCount;
    *out = std::move(o);
    return Built::kOk;
  }
  if (!zr::WithinCaps(format, compositeWidth, compositeHeight)) return Built::kInvalid;
  OwnedFrame o;
  if (!o.header.Allocate(sizeof(BITMAPINFOHEADER)) ||
      !o.pixels.Allocate(composite::CompositeBytes(compositeWidth, compositeHeight)))
    return Built::kNoMemory;
  BITMAPINFOHEADER hdr = composite::CompositeHeader(compositeWidth, compositeHeight);
  hdr.biSizeImage = static_cast<DWORD>(o.pixels.size());
  std::memcpy(o.header.get(), &hdr, sizeof hdr);
  composite::Blend(f, compositeWidth, compositeHeight, background, o.pixels.get());
  o.width = compositeWidth;
  o.height = compositeHeight;
  o.bitsPerPixel = 24;
  *out = std::move(o);
  return Built::kOk;
}

// Zoom 2 with a 300-wide buffer shows 150 source columns; zoom 0.25 asks for 1200 and is held to
// 1000 in a 1000-wide picture. The origin is written back, so the caller's position matches what
// is drawn.
SourceRect ClampSource(double zoom, int bufferWidth, int bufferHeight, uint32_t width, uint32_t height,
                       int32_t *sourceX, int32_t *sourceY) {
  // A zoom of 0, below 0 or NaN counts as 1.
  const double inv = zoom > 0.0 ? 1.0 / zoom : 1.0;
  auto side = [](double v, uint32_t limit) {
    double t = std::trunc(v);
    if (!(t >= 1.0)) t = 1.0;  // also catches NaN
    if (t > double(limit)) t = double(limit);
    return std::max(1, static_cast<int>(t));
  };
  SourceRect r;
  r.w = side(bufferWidth * inv, width);
  r.h = side(bufferHeight * inv, height);
  // 64 bits keep origin plus extent from overflowing. Pulling back comes first and the floor of 0
  // last: x 950 with 150 columns of 1000 becomes 850, and a negative start ends at 0.
  int64_t x = *sourceX, y = *sourceY;
  if (x + r.w > int64_t(width)) x = int64_t(width) - r.w;
  if (y + r.h > int64_t(height)) y = int64_t(height) - r.h;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  *sourceX = static_cast<int32_t>(x);
  *sourceY = static_cast<int32_t>(y);
  r.x = *sourceX;
  r.y = *sourceY;
  return r;
}

bool StretchToDisplay(const BITMAPINFOHEADER *sourceInfo, const uint8_t *sourceBits, bool sourceTopDown,
                      const SourceRect &rect, const BITMAPINFOHEADER *displayInfo, int bufferWidth,
                      int bufferHeight, uint8_t *displayBits, uint64_t displayBytes) {
  if (!sourceInfo || !sourceBits || !displayInfo || !displayBits || bufferWidth < 1 || bufferHeight < 1) return false;
  const LONG srcRows = sourceInfo->biHeight < 0 ? -sourceInfo->biHeight : sourceInfo->biHeight;
  std::vector<uint8_t> src = InfoWithHeight(sourceInfo, sourceTopDown ? -srcRows : srcRows);
  // The negative height makes the first byte of the bitmap's memory the top row, whatever the sign
  // in displayInfo, so the rows can be copied out in one block.
  std::vector<uint8_t> dst = InfoWithHeight(displayInfo, -bufferHeight);
  reinterpret_cast<BITMAPINFOHEADER *>(dst.data())->biWidth = bufferWidth;

  // Declared in this order so that the bitmap is deselected, then the
  // device context deleted, then the bitmap.
  BitmapOwner bmp;
  MemoryDcOwner canvas(nullptr);
  if (!canvas) return false;
  void *bits = nullptr;
  bmp.Reset(CreateDIBSection(canvas.get(), reinterpret_cast<const BITMAPINFO *>(dst.data()), DIB_RGB_COLORS, &bits,
                             nullptr, 0));
  if (!bmp || !bits) return false;
  SelectionGuard selected(canvas.get(), AsGdiObj(bmp.get()));
  // For a bottom-up source the device counts the source y from the bottom row.
  const int ySrc = sourceTopDown ? rect.y : srcRows - rect.y - rect.h;
  // With 100 source rows, y 10 and 30 rows to show, a bottom-up source gets ySrc = 100 - 10 - 30 =
  // 60.
  StretchDIBits(canvas.get(), 0, 0, bufferWidth, bufferHeight, rect.x, ySrc, rect.w, rect.h, sourceBits,
                reinterpret_cast<const BITMAPINFO *>(src.data()), DIB_RGB_COLORS, SRCCOPY);
  const auto *dh = reinterpret_cast<const BITMAPINFOHEADER *>(dst.data());
  const uint64_t bytes =
      std::min<uint64_t>(zr::DibRowBytes(dh->biBitCount, bufferWidth) * uint64_t(bufferHeight), displayBytes);
  std::memcpy(displayBits, bits, bytes);
  return true;
}

bool ThumbnailSizeOk(zr::PictureFormat format, int width, int height) {
  return zr::ThumbnailWithinCaps(format, width, height);
}

HBITMAP MakeThumbnail(zr::PictureFormat format, const BITMAPINFOHEADER *sourceInfo, const uint8_t *sourceBits,
                      bool sourceTopDown, int pictureWidth, int pictureHeight, int width, int height) {
  if (!ThumbnailSizeOk(format, width, height) || !sourceInfo || !sourceBits || pictureWidth < 1 || pictureHeight < 1)
    return nullptr;
  ScreenDcOwner screen;
  // Made to suit the screen's device context: a new memory context holds a one-bit bitmap and
  // would give a monochrome result.
  BitmapOwner bmp(CreateCompatibleBitmap(screen.get(), width, height));
  if (!bmp) return nullptr;
  {
    // The end of this block deselects the bitmap before it is handed to the caller.
    MemoryDcOwner canvas(nullptr);
    if (!canvas) return nullptr;
    SelectionGuard selected(canvas.get(), AsGdiObj(bmp.get()));
    const LONG srcRows = sourceInfo->biHeight < 0 ? -sourceInfo->biHeight : sourceInfo->biHeight;
    std::vector<uint8_t> src = InfoWithHeight(sourceInfo, sourceTopDown ? -srcRows : srcRows);
    // The whole picture is the source, so the origin is 0, 0 in either row order.
    StretchDIBits(canvas.get(), 0, 0, width, height, 0, 0, pictureWidth, pictureHeight, sourceBits,
                  reinterpret_cast<const BITMAPINFO *>(src.data()), DIB_RGB_COLORS, SRCCOPY);
  }
  // The caller owns it from here on.
  return bmp.Release();
}

bool MakeDisplayHeader(const OwnedFrame &frame, int bitsPerPixel, int bufferWidth, int bufferHeight,
                       ByteBlock *header, uint64_t *imageBytes) {
  if (!frame.header || bufferWidth < 1 || bufferHeight < 1) return false;
  *imageBytes = zr::DibRowBytes(bitsPerPixel, bufferWidth) * uint64_t(bufferHeight);
  // biSizeImage has 32 bits and could not hold a larger size.
  if (*imageBytes > UINT32_MAX) return false;
  const uint64_t kept = sizeof(BITMAPINFOHEADER) + frame.tableBytes;
  // A frame without a table gets 52 bytes, 40 for the header and 12 beyond; one with 256 entries
  // gets 40 + 1024 = 1064.
  if (!header->Allocate(std::max<uint64_t>(kept, 52))) return false;
  std::memcpy(header->get(), frame.header.get(), kept);
  auto *h = reinterpret_cast<BITMAPINFOHEADER *>(header->get());
  h->biWidth = bufferWidth;
  h->biHeight = -bufferHeight;  // rows top first
  h->biBitCount = static_cast<WORD>(bitsPerPixel);
  h->biSizeImage = static_cast<DWORD>(*imageBytes);
  return true;
}

uint64_t TurnedBytes(int bitsPerPixel, int bufferWidth, int bufferHeight, int rotation, uint64_t imageBytes) {
  if (rotation == 0) return 0;
  // The larger shape counts because row padding differs: at 24 bits 3 x 5 takes 12 * 5 = 60 bytes,
  // 5 x 3 takes 16 * 3 = 48.
  return std::max(imageBytes, RotatedBytes(bitsPerPixel, bufferWidth, bufferHeight, rotation));
}

}  // namespace photo_frame
