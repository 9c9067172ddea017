/*
 * Reads a BMP file into two memory blocks, header and pixel rows, and scales the visible part of
 * those rows into a display buffer. Decode runs ReadPicture and then lays out and renders the
 * result; PrepareBuffer sizes the buffers for the current view and Render fills the display buffer
 * from the kept rows. GetThumbNail goes through the same ReadPicture and the same members, so it
 * needs the object to itself, while GetFileInfo works on locals alone. New blocks are stored in
 * the members under BufferLock, after the file has been read without it.
 */
#include "formats/bmp_photo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/bmp_reader.h"
#include "formats/bmp_stretch.h"
#include "lxviewer/lxviewer.h"
#include "photo/rotate_kernels.h"

namespace {

// A picture file opened for reading, shared for reading, existing only.
class BmpFileSource : public BmpSource {
 public:
  explicit BmpFileSource(LPCWSTR path)
      : file_(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr)) {}
  BmpFileSource(const BmpFileSource &) = delete;
  BmpFileSource &operator=(const BmpFileSource &) = delete;

  bool IsOpen() const { return bool(file_); }

  // SetFilePointer takes the offset as two 32-bit halves and returns the new low half. 0xFFFFFFFF
  // is both its failure value and a valid low half, so the last error, cleared beforehand, decides
  // between them.
  bool Seek(uint64_t offset) override {
    LONG high = static_cast<LONG>(offset >> 32);
    SetLastError(NO_ERROR);
    const DWORD low = SetFilePointer(file_.get(), static_cast<LONG>(static_cast<uint32_t>(offset)), &high, FILE_BEGIN);
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
  }

  size_t Read(void *buffer, size_t bytes) override {
    size_t done = 0;
    auto *out = static_cast<uint8_t *>(buffer);
    while (done < bytes) {
      // ReadFile counts in 32 bits, so a larger request goes in pieces of at most 1 GiB. A piece
      // that comes back short ends the loop, and the caller sees the shortfall in the returned
      // count.
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes - done, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(file_.get(), out + done, chunk, &got, nullptr) || got == 0) break;
      done += got;
      if (got < chunk) break;
    }
    return done;
  }

  uint64_t Size() override {
    DWORD high = 0;
    const DWORD low = GetFileSize(file_.get(), &high);
    return (uint64_t(high) << 32) | low;
  }

 private:
  FileOwner file_;
};

// A path that fits the path buffer with its terminator, else 0.
size_t UsablePathLength(LPCWSTR p) {
  if (p == nullptr) return 0;
  size_t n = 0;
  while (n < MAX_PATH && p[n] != 0) ++n;
  // The scan stops at MAX_PATH (260), so the longest path accepted has 259 characters; null, empty
  // and longer paths all give 0.
  return n < MAX_PATH ? n : 0;
}

}  // namespace

CBmpPhoto::CBmpPhoto(HWND viewWindowHandle) : CPhotoBase(viewWindowHandle) { type = kPhotoBmp; }

CBmpPhoto::~CBmpPhoto() {
  // Loading has to end first: a ReadPicture still under way could store new blocks after Close had
  // emptied the members.
  StopLoad();
  Close();
}

int CBmpPhoto::Close() {
  BufferLock lock(this);
  sourcePixels.Reset();
  sourceHeader.Reset();
  sourceHeaderSize = 0;
  empty = true;
  return 0;
}

uint32_t CBmpPhoto::ReadPicture() {
  BmpFileSource file(path);
  if (!file.IsOpen()) return LX_E_CANNOT_OPEN;
  BmpLayout layout;
  BmpStatus status = ReadBmpHeaders(file, &layout);
  if (status != BmpStatus::kOk) return BmpResultCode(status);
  {
    BufferLock lock(this);
    width = static_cast<uint32_t>(layout.width);
    height = static_cast<uint32_t>(layout.height);
    bitsPerPixel = layout.bitsPerPixel;
  }

  const uint64_t headerBytes = layout.HeaderBlockBytes();
  ByteBlock header;
  if (!FitsAvailableMemory(headerBytes) || !header.Allocate(headerBytes)) return LX_E_MEMORY;
  status = ReadBmpHeaderBlock(file, layout, header.get(), header.size());
  if (status != BmpStatus::kOk) return BmpResultCode(status);

  {
    BufferLock lock(this);
    // The old rows go before the new ones are allocated, so two pictures need not fit in memory at
    // once. A failure from here on leaves no rows, which Render checks for.
    sourcePixels.Reset();
  }
  const uint64_t pixelBytes = layout.PixelBytes();
  if (!FitsAvailableMemory(pixelBytes)) return LX_E_MEMORY;
  // A plain file too short for its rows would fail on its first short row;
  // saying so now spares allocating a block the file cannot fill.
  status = CheckBmpPixelsPresent(file, layout);
  if (status != BmpStatus::kOk) return BmpResultCode(status);
  ByteBlock pixels;
  if (!pixels.Allocate(pixelBytes)) return LX_E_MEMORY;
  status = ReadBmpPixels(file, layout, pixels.get(), pixels.size(), &stopRequested);
  if (status != BmpStatus::kOk) return BmpResultCode(status);

  BufferLock lock(this);
  sourceHeader = std::move(header);
  sourceHeaderSize = static_cast<uint32_t>(headerBytes);
  sourcePixels = std::move(pixels);
  empty = false;
  return LX_OK;
}

uint32_t CBmpPhoto::Decode() {
  const uint32_t result = ReadPicture();
  if (result != LX_OK) return result;
  // A failed layout is an error only if the buffer has a width; otherwise the picture stays loaded
  // and the result is LX_OK.
  if (!LayoutAndRender(1.0) && Geometry().bufferWidth > 0) {
    // No display buffer could be made for the picture: nothing to show.
    Close();
    return LX_E_MEMORY;
  }
  return LX_OK;
}

int CBmpPhoto::PrepareBuffer() {
  BufferLock lock(this);
  if (!sourceHeader || bufferWidth < 1 || bufferHeight < 1) return 0;
  // Worked out in 64 bits because the total must fit the 32-bit biSizeImage; a larger one is
  // refused, not cut off.
  const uint64_t imageBytes = zr::DibRowBytes(bitsPerPixel, bufferWidth) * uint64_t(bufferHeight);
  if (imageBytes > UINT32_MAX) return 0;
  ByteBlock header;
  if (!header.Allocate(sourceHeaderSize)) return 0;
  // The whole block is copied, so what follows the BITMAPINFOHEADER, such as a colour table, comes
  // along; only the size fields are changed below.
  std::memcpy(header.get(), sourceHeader.get(), sourceHeaderSize);
  auto *h = reinterpret_cast<BITMAPINFOHEADER *>(header.get());
  h->biWidth = bufferWidth;
  // Positive although the rows are top first; GetBitmap turns the sign
  // for this format and Draw sets the shape it needs.
  h->biHeight = bufferHeight;
  h->biSizeImage = static_cast<DWORD>(imageBytes);
  uint64_t turnedBytes = 0;
  if (rotation != 0) {
    const uint64_t shaped = RotatedBytes(bitsPerPixel, bufferWidth, bufferHeight, rotation);
    const bool quarter = rotation == 90 || rotation == 270;
    turnedBytes = quarter && bitsPerPixel < 8 ? shaped : std::max(imageBytes, shaped);
  }
  return ReplaceBuffers(std::move(header), imageBytes, turnedBytes) ? 1 : 0;
}

int CBmpPhoto::Render() {
  if (empty) return 0;
  BufferLock lock(this);
  // Written as !(zoom > 0.0) so that a NaN is refused along with zero and negative values, before
  // the division.
  if (!sourcePixels || !displayBuffer || !(zoom > 0.0) || width == 0 || height == 0) return 0;
  const double inv = 1.0 / zoom;
  // The source size is at least one pixel (a tiny picture zoomed out would
  // otherwise give 0) and at most the picture.
  const auto sourceSide = [](double v, uint32_t limit) {
    const double t = std::trunc(v);
    return static_cast<int32_t>(std::clamp(t, 1.0, double(limit)));
  };
  // A buffer 800 wide at zoom 2 shows 400 source pixels; at zoom 0.5 it would need 1600, which a
  // picture 1000 wide limits to 1000.
  const int32_t sw = sourceSide(double(bufferWidth) * inv, width);
  const int32_t sh = sourceSide(double(bufferHeight) * inv, height);
  // Pulls the view back inside the picture: with width 1000 and sw 400, a sourceX of 700 becomes
  // 600. The members themselves change, so the corrected position outlasts this call.
  if (int64_t(sourceX) + sw > int64_t(width)) sourceX = int32_t(width) - sw;
  if (int64_t(sourceY) + sh > int64_t(height)) sourceY = int32_t(height) - sh;
  sourceX = std::max(sourceX, 0);
  sourceY = std::max(sourceY, 0);

  const StretchSource src = {sourcePixels.get(), sourcePixels.size(), zr::DibRowBytes(bitsPerPixel, width), int(width),
                             int(height)};
  const StretchTarget dst = {displayBuffer.get(), displayBuffer.size(), zr::DibRowBytes(bitsPerPixel, bufferWidth),
                             bufferWidth, bufferHeight};
  return StretchPoint(src, sourceX, sourceY, sw, sh, bitsPerPixel, dst) ? 1 : 0;
}

// Reads into this object's own path and picture members, replacing a picture already held, and
// closes at the end, so the object is empty after a read whether or not a thumbnail results.
HBITMAP CBmpPhoto::GetThumbNail(LPCWSTR file, int thumbWidth, int thumbHeight) {
  if (IsLoading()) return nullptr;
  if (!zr::ThumbnailWithinCaps(zr::PictureFormat::kBmp, thumbWidth, thumbHeight)) return nullptr;
  const size_t length = UsablePathLength(file);
  if (length == 0) return nullptr;
  std::copy(file, file + length, path);
  path[length] = 0;
  if (ReadPicture() != LX_OK) {
    Close();
    return nullptr;
  }

  BitmapOwner thumb;
  {
    BufferLock lock(this);
    ScreenDcOwner screen;
    MemoryDcOwner memory(screen.get());
    // The kept header says bottom-up; the rows are top first.
    ByteBlock header;
    if (memory && header.Allocate(sourceHeaderSize)) {
      std::memcpy(header.get(), sourceHeader.get(), sourceHeaderSize);
      auto *h = reinterpret_cast<BITMAPINFOHEADER *>(header.get());
      h->biHeight = -static_cast<LONG>(height);
      // Made to match the screen, not the memory DC: a new memory DC holds a monochrome bitmap,
      // and one compatible with it would be monochrome too.
      thumb.Reset(CreateCompatibleBitmap(screen.get(), thumbWidth, thumbHeight));
      if (thumb) {
        SelectionGuard selected(memory.get(), AsGdiObj(thumb.get()));
        const int lines = StretchDIBits(memory.get(), 0, 0, thumbWidth, thumbHeight, 0, 0, int(width), int(height),
                                        sourcePixels.get(), reinterpret_cast<const BITMAPINFO *>(header.get()),
                                        DIB_RGB_COLORS, SRCCOPY);
        if (lines == 0) thumb.Reset();
      }
    }
  }
  Close();
  // The caller owns the thumbnail.
  return thumb.Release();
}

// Reads only the headers and leaves a loaded picture alone. Either output pointer may be null, and
// on failure neither value is written.
uint32_t CBmpPhoto::GetFileInfo(LPCWSTR file, int *outWidth, int *outHeight) {
  if (UsablePathLength(file) == 0) return LX_E_CANNOT_OPEN;
  BmpFileSource source(file);
  if (!source.IsOpen()) return LX_E_CANNOT_OPEN;
  BmpLayout layout;
  const BmpStatus status = ReadBmpHeaders(source, &layout);
  if (status != BmpStatus::kOk) return BmpResultCode(status);
  // The picture's size in pixels: a top-down file's height is positive.
  if (outWidth != nullptr) *outWidth = layout.width;
  if (outHeight != nullptr) *outHeight = layout.height;
  return LX_OK;
}
