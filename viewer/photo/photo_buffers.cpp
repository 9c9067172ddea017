// The display buffer, its turned copy, and drawing them.
#include <algorithm>
#include <cstring>

#include "lxviewer/lxviewer.h"
#include "photo/photo_base.h"
#include "photo/rotate_kernels.h"

namespace {

constexpr uint32_t kDisplayHeaderSize = 52;  // the information header and three masks

struct Masks {
  DWORD red, green, blue;
};

// Sets a header's width and height for one use and puts them back after.
class HeaderShape {
 public:
  HeaderShape(BITMAPINFOHEADER *h, LONG w, LONG height) : h_(h), w_(h->biWidth), height_(h->biHeight) {
    h_->biWidth = w;
    h_->biHeight = height;
  }
  ~HeaderShape() {
    h_->biWidth = w_;
    h_->biHeight = height_;
  }
  HeaderShape(const HeaderShape &) = delete;
  HeaderShape &operator=(const HeaderShape &) = delete;

 private:
  BITMAPINFOHEADER *h_;
  LONG w_, height_;
};

// A DIB section made from a header, with the given bytes copied into it;
// empty on failure.
BitmapOwner MakeBitmap(HDC dc, const BITMAPINFOHEADER *header, const ByteBlock &pixels, uint64_t bytes) {
  void *bits = nullptr;
  BitmapOwner bmp(
      CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO *>(header), DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bmp || bits == nullptr) return BitmapOwner();
  std::memcpy(bits, pixels.get(), static_cast<size_t>(std::min(bytes, pixels.size())));
  return bmp;
}

}  // namespace

bool CPhotoBase::ReplaceBuffers(ByteBlock &&header, uint64_t displayBytes, uint64_t rotationBytes) {
  if (!header) return false;
  // Buffers follow the same rule as decoded data, both together.
  if (!FitsAvailableMemory(displayBytes + rotationBytes)) return false;
  ByteBlock display, turned;
  if (!display.Allocate(displayBytes)) return false;
  if (rotationBytes != 0 && !turned.Allocate(rotationBytes)) return false;
  BufferLock lock(this);
  displayHeader = std::move(header);
  displayBuffer = std::move(display);
  rotationBuffer = std::move(turned);
  return true;
}

int CPhotoBase::PrepareBuffer() {
  BufferLock lock(this);
  if (bufferWidth < 1 || bufferHeight < 1) return 0;
  const uint64_t imageBytes = zr::DibRowBytes(bitsPerPixel, bufferWidth) * uint64_t(bufferHeight);
  if (imageBytes > UINT32_MAX) return 0;
  ByteBlock header;
  if (!header.Allocate(kDisplayHeaderSize)) return 0;
  auto *h = reinterpret_cast<BITMAPINFOHEADER *>(header.get());
  h->biSize = kDisplayHeaderSize;
  h->biWidth = bufferWidth;
  h->biHeight = -bufferHeight;  // rows top first
  h->biPlanes = 1;
  h->biBitCount = static_cast<WORD>(bitsPerPixel);
  h->biCompression = bitsPerPixel < 24 ? BI_BITFIELDS : BI_RGB;
  h->biSizeImage = static_cast<DWORD>(imageBytes);
  if (bitsPerPixel == 16) {
    const Masks rgb565 = {0xF800, 0x07E0, 0x001F};
    std::memcpy(header.get() + sizeof(BITMAPINFOHEADER), &rgb565, sizeof(rgb565));
  }
  // The turned copy needs the same bytes at these depths (Layout rounds
  // both sides to multiples of 4 under a quarter turn); the larger of the
  // two keeps any other shape safe.
  const uint64_t turnedBytes =
      rotation != 0 ? std::max(imageBytes, RotatedBytes(bitsPerPixel, bufferWidth, bufferHeight, rotation)) : 0;
  return ReplaceBuffers(std::move(header), imageBytes, turnedBytes) ? 1 : 0;
}

int CPhotoBase::RotateBuffer() {
  if (IsLoading() || empty) return 0;
  BufferLock lock(this);
  if (rotation != 90 && rotation != 180 && rotation != 270) return 0;
  if (!displayBuffer || !rotationBuffer) return 0;
  const bool quarter = rotation != 180;
  const uint64_t srcStride = zr::DibRowBytes(bitsPerPixel, bufferWidth);
  const uint64_t dstStride = zr::DibRowBytes(bitsPerPixel, quarter ? bufferHeight : bufferWidth);
  return RotatePixels(displayBuffer.get(), displayBuffer.size(), srcStride, bufferWidth, bufferHeight, bitsPerPixel,
                      rotation, rotationBuffer.get(), rotationBuffer.size(), dstStride)
             ? 1
             : 0;
}

int CPhotoBase::Draw(HDC dc) {
  BufferLock lock(this);
  BITMAPINFOHEADER *h = Header();
  if (h == nullptr || empty) return 0;
  if (!memoryDC.Make(dc)) return 0;
  bitmap.Reset();
  const bool turned = rotation != 0;
  const bool quarter = rotation == 90 || rotation == 270;
  const ByteBlock &source = turned ? rotationBuffer : displayBuffer;
  if (!source) return 0;
  const int sw = quarter ? bufferHeight : bufferWidth;
  const int sh = quarter ? bufferWidth : bufferHeight;
  {
    // The header describes the source's shape only while the bitmap is
    // made, so that it keeps describing the display buffer for Render.
    HeaderShape shape(h, sw, -sh);
    bitmap = MakeBitmap(dc, h, source, zr::DibRowBytes(h->biBitCount, sw) * uint64_t(sh));
  }
  if (!bitmap) return 0;
  SelectionGuard selected(memoryDC.get(), AsGdiObj(bitmap.get()));
  BitBlt(dc, placementX, placementY, sw, sh, memoryDC.get(), scrollX, scrollY, SRCCOPY);
  return 1;
}

HBITMAP CPhotoBase::GetBitmap() {
  BufferLock lock(this);
  if (bitmap) return bitmap.get();
  BITMAPINFOHEADER *h = Header();
  if (h == nullptr || !displayBuffer) return nullptr;
  ScreenDcOwner screen;
  // The display buffer's rows are top first in every format, though some
  // display headers (BMP, TIFF) give a positive height: the bitmap is made
  // top-down whatever the header's sign.
  const LONG rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
  HeaderShape shape(h, h->biWidth, -rows);
  bitmap = MakeBitmap(screen.get(), h, displayBuffer, zr::DibRowBytes(h->biBitCount, h->biWidth) * uint64_t(rows));
  return bitmap.get();
}
