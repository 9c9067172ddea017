// Fuzz target for the BMP reader behind CBmpPhoto, driven the way the photo
// drives it: the headers, the kept header block, the presence check and the
// pixel rows (plain, RLE8, RLE4, bit fields) on a memory budget; then both
// consumers of what it keeps: the point-sampling stretch of Render (the
// whole picture into a small buffer, and a one-to-one window at a corner
// the input picks) and the platform's StretchDIBits, as the thumbnail does,
// with the kept header describing the pixels. The input is the file itself,
// so corpus pictures are seeds as they are. Without libFuzzer, main replays
// the files named on the command line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "formats/bmp_reader.h"
#include "formats/bmp_stretch.h"
#include "plat/host.h"
#include "plat/platform.h"
#include "zr/picture_size.h"

namespace {

// Blocks above this are refused as the photo refuses what exceeds the
// free memory; small enough to keep each run fast.
constexpr uint64_t kBudget = 8u << 20;
constexpr int kThumbWidth = 37, kThumbHeight = 23;

bool Stretch(const BmpLayout &l, const std::vector<uint8_t> &pixels, int sx, int sy, int sw, int sh, int dw,
             int dh) {
  std::vector<uint8_t> out(zr::DibRowBytes(l.bitsPerPixel, dw) * uint64_t(dh));
  const StretchSource src = {pixels.data(), pixels.size(), l.RowLength(), l.width, l.height};
  const StretchTarget dst = {out.data(), out.size(), zr::DibRowBytes(l.bitsPerPixel, dw), dw, dh};
  return StretchPoint(src, sx, sy, sw, sh, l.bitsPerPixel, dst);
}

// The thumbnail's path: the kept header (turned top-down, as the rows are)
// handed to the platform with the pixel block.
void ThumbnailBlit(const BmpLayout &l, std::vector<uint8_t> header, const std::vector<uint8_t> &pixels) {
  auto *h = reinterpret_cast<BITMAPINFOHEADER *>(header.data());
  h->biHeight = -l.height;
  BITMAPINFO target{};
  target.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  target.bmiHeader.biWidth = kThumbWidth;
  target.bmiHeader.biHeight = -kThumbHeight;
  target.bmiHeader.biPlanes = 1;
  target.bmiHeader.biBitCount = 24;
  void *bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(dc, &target, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dc != nullptr && bmp != nullptr) {
    HGDIOBJ previous = SelectObject(dc, AsGdiObj(bmp));
    StretchDIBits(dc, 0, 0, kThumbWidth, kThumbHeight, 0, 0, l.width, l.height, pixels.data(),
                  reinterpret_cast<const BITMAPINFO *>(header.data()), DIB_RGB_COLORS, SRCCOPY);
    SelectObject(dc, previous);
  }
  if (bmp != nullptr) DeleteObject(AsGdiObj(bmp));
  if (dc != nullptr) DeleteDC(dc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool screen = plathost::InitScreen(64, 48, 16);
  MemoryBmpSource src(data, size);
  BmpLayout l;
  if (ReadBmpHeaders(src, &l) != BmpStatus::kOk) return 0;
  const uint64_t headerBytes = l.HeaderBlockBytes();
  if (headerBytes > kBudget) return 0;
  std::vector<uint8_t> header(headerBytes, 0);
  if (ReadBmpHeaderBlock(src, l, header.data(), header.size()) != BmpStatus::kOk) return 0;
  const uint64_t pixelBytes = l.PixelBytes();
  if (pixelBytes > kBudget || CheckBmpPixelsPresent(src, l) != BmpStatus::kOk) return 0;
  std::vector<uint8_t> pixels(pixelBytes, 0);
  if (ReadBmpPixels(src, l, pixels.data(), pixels.size(), nullptr) != BmpStatus::kOk) return 0;

  // Render: fitted, and one to one at a corner chosen by the last byte.
  Stretch(l, pixels, 0, 0, l.width, l.height, kThumbWidth, kThumbHeight);
  const int sw = std::min(l.width, kThumbWidth), sh = std::min(l.height, kThumbHeight);
  const uint8_t pick = data[size - 1];
  Stretch(l, pixels, (pick & 1) ? l.width - sw : 0, (pick & 2) ? l.height - sh : 0, sw, sh, sw, sh);
  if (screen) ThumbnailBlit(l, std::move(header), pixels);
  return 0;
}
