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

// A DIB section made from a header, with bytes [first, end) of the pixels
// copied into it (a new DIB section starts zero-filled); empty on failure.
// *madeBits (when given) receives the bitmap's pixels.
BitmapOwner MakeBitmap(HDC dc, const BITMAPINFOHEADER *header, const ByteBlock &pixels, uint64_t bytes,
                       uint8_t **madeBits = nullptr, uint64_t first = 0) {
  void *bits = nullptr;
  BitmapOwner bmp(
      CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO *>(header), DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bmp || bits == nullptr) return BitmapOwner();
  const uint64_t end = std::min(bytes, pixels.size());
  if (end > first)
    std::memcpy(static_cast<uint8_t *>(bits) + first, pixels.get() + first, static_cast<size_t>(end - first));
  if (madeBits) *madeBits = static_cast<uint8_t *>(bits);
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
  MarkAllRowsChanged();
  freshBuffers_ = true;
  writtenTop_ = writtenBottom_ = 0;
  return true;
}

namespace {

// [top, bottom) grown to hold [t, b).
void Include(int32_t &top, int32_t &bottom, int32_t t, int32_t b) {
  if (top >= bottom) {
    top = t;
    bottom = b;
  } else {
    top = std::min(top, t);
    bottom = std::max(bottom, b);
  }
}

}  // namespace

void CPhotoBase::MarkRowsChanged(int32_t top, int32_t bottom) {
  BufferLock lock(this);
  // The turned copy moves rows into columns: all of it is new.
  if (rotation != 0) {
    MarkAllRowsChanged();
    return;
  }
  top = std::max(top, 0);
  if (bottom <= top) return;
  Include(changedTop_, changedBottom_, top, bottom);
  if (freshBuffers_) Include(writtenTop_, writtenBottom_, top, bottom);
}

void CPhotoBase::MarkAllRowsChanged() {
  BufferLock lock(this);
  changedTop_ = 0;
  changedBottom_ = INT32_MAX;
  freshBuffers_ = false;
}

void CPhotoBase::RenderAndTurn() {
  BufferLock lock(this);
  Render();
  if (rotation != 0) RotateBuffer();
  MarkAllRowsChanged();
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
  const bool turned = RotatePixels(displayBuffer.get(), displayBuffer.size(), srcStride, bufferWidth, bufferHeight,
                                   bitsPerPixel, rotation, rotationBuffer.get(), rotationBuffer.size(), dstStride);
  MarkAllRowsChanged();
  return turned ? 1 : 0;
}

bool CPhotoBase::RefreshDrawnBitmap(HDC dc, BITMAPINFOHEADER *h, const ByteBlock &source, bool turned) {
  const uint64_t row = zr::DibRowBytes(h->biBitCount, h->biWidth);
  const uint64_t rows = uint64_t(h->biHeight < 0 ? -int64_t(h->biHeight) : h->biHeight);
  const uint64_t bytes = std::min(row * rows, source.size());
  const uint8_t *headerBytes = displayHeader.get();
  const size_t headerSize = static_cast<size_t>(displayHeader.size());
  const bool kept = bitmap && bitmapFromDraw_ && drawnBits_ != nullptr && drawnTurned_ == turned &&
                    drawnHeader_.size() == headerSize && std::memcmp(drawnHeader_.data(), headerBytes, headerSize) == 0;
  if (!kept) {
    bitmap.Reset();
    bitmapFromDraw_ = false;
    drawnBits_ = nullptr;
    uint8_t *bits = nullptr;
    // Buffers still as new (zero) but for some rows: the new bitmap, zero
    // as well, takes only those, so the first band of a picture costs no
    // whole-screen copy either.
    uint64_t first = 0, end = bytes;
    if (freshBuffers_) {
      first = writtenTop_ < writtenBottom_ ? std::min<uint64_t>(uint64_t(writtenTop_) * row, bytes) : 0;
      end = writtenTop_ < writtenBottom_ ? std::min<uint64_t>(uint64_t(writtenBottom_) * row, bytes) : 0;
    }
    bitmap = MakeBitmap(dc, h, source, end, &bits, first);
    if (!bitmap) return false;
    drawnHeader_.assign(headerBytes, headerBytes + headerSize);
    drawnTurned_ = turned;
    bitmapFromDraw_ = true;
    drawnBits_ = bits;
  } else if (changedTop_ < changedBottom_ && row > 0) {
    // Only the rows written since the last Draw: a band costs what the
    // band costs, and the load thread waits for no more than that.
    const uint64_t first = std::min<uint64_t>(uint64_t(changedTop_) * row, bytes);
    const uint64_t end = std::min<uint64_t>(uint64_t(changedBottom_) * row, bytes);
    if (end > first) std::memcpy(drawnBits_ + first, source.get() + first, static_cast<size_t>(end - first));
  }
  changedTop_ = changedBottom_ = 0;
  return true;
}

int CPhotoBase::Draw(HDC dc) {
  int sw = 0, sh = 0;
  int atX = 0, atY = 0, fromX = 0, fromY = 0;
  {
    BufferLock lock(this);
    BITMAPINFOHEADER *h = Header();
    if (h == nullptr || empty) return 0;
    if (!memoryDC.Make(dc)) return 0;
    const bool turned = rotation != 0;
    const bool quarter = rotation == 90 || rotation == 270;
    const ByteBlock &source = turned ? rotationBuffer : displayBuffer;
    if (!source) {
      bitmap.Reset();
      bitmapFromDraw_ = false;
      return 0;
    }
    sw = quarter ? bufferHeight : bufferWidth;
    sh = quarter ? bufferWidth : bufferHeight;
    {
      // The header describes the source's shape only while the bitmap is
      // made or compared, so that it keeps describing the display buffer
      // for Render.
      HeaderShape shape(h, sw, -sh);
      if (!RefreshDrawnBitmap(dc, h, source, turned)) return 0;
    }
    atX = placementX;
    atY = placementY;
    fromX = scrollX;
    fromY = scrollY;
  }
  // The bitmap belongs to the window thread: the block copy runs without
  // the buffer lock, so a load goes on with its next band meanwhile.
  SelectionGuard selected(memoryDC.get(), AsGdiObj(bitmap.get()));
  BitBlt(dc, atX, atY, sw, sh, memoryDC.get(), fromX, fromY, SRCCOPY);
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
  bitmapFromDraw_ = false;
  drawnBits_ = nullptr;
  bitmap = MakeBitmap(screen.get(), h, displayBuffer, zr::DibRowBytes(h->biBitCount, h->biWidth) * uint64_t(rows));
  return bitmap.get();
}
