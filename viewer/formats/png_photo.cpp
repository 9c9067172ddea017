/*
 * Reads a PNG through the codec library into picture_ and draws the visible part of it.
 * ReadPicture makes the codec call and installs the result; Decode then lays it out, while
 * GetThumbNail draws a bitmap from it and drops it again. Render needs the display buffer that
 * PrepareBuffer sets up. These methods share picture_, which changes only under BufferLock.
 */
#include "formats/png_photo.h"

#include <algorithm>
#include <cstring>

#include "lxviewer/lxviewer.h"

namespace {

// Indices into the list of names given to library_.Load, so the two must keep the same order.
enum PngEntry : size_t { kInit, kUninit, kProcess, kGetParameter };

// A result of MAX_PATH means that no terminator was found in that many characters; GetThumbNail
// takes it as too long.
int PathChars(LPCWSTR p) {
  int n = 0;
  while (n < MAX_PATH && p[n]) ++n;
  return n;
}

}  // namespace

CPngPhoto::CPngPhoto(HWND view) : CPhotoBase(view) {
  type = kPhotoPng;
  if (BindCodec()) library_.Entry<ZrPngInitFn>(kInit)(&decoder_);
}

// The order matters: loading stops before the members it uses go, and the decoder is ended while
// the library that holds its code is still loaded.
CPngPhoto::~CPngPhoto() {
  StopLoad();
  Close();
  if (decoder_ && library_.IsLoaded()) library_.Entry<ZrPngUninitFn>(kUninit)(decoder_);
  decoder_ = nullptr;
  library_.Free();
}

int CPngPhoto::BindCodec() {
  if (library_.IsLoaded()) return 1;
  return library_.Load(u"zrPngDec.dll", {u"zrPNGDecInit", u"zrPNGDecUninit", u"zrPNGDecProcess", u"zrPNGDecGetParameter"})
             ? 1
             : 0;
}

uint32_t CPngPhoto::ReadPicture() {
  if (!library_.IsLoaded()) return LX_E_FAIL;
  record_ = {};
  info_ = {};
  // The length is in bytes: a path of 10 UTF-16 characters gives 20.
  input_ = {path, static_cast<uint32_t>(2 * PathChars(path))};
  holder_ = {};
  holder_.record = &record_;
  if (library_.Entry<ZrPngProcessFn>(kProcess)(decoder_, &input_, &holder_, &info_) == kZrFailed) return LX_E_FAIL;
  // record_ was cleared before the call, so a null header means that no picture was delivered.
  if (!record_.header) return LX_E_FAIL;
  // The composite covers the picture's own header size.
  photo_frame::OwnedFrame built;
  switch (photo_frame::BuildFrame(composite::FromRecord(record_), record_.header->biWidth, record_.header->biHeight,
                                  kBackground, zr::PictureFormat::kPng, &built)) {
    case photo_frame::Built::kOk: break;
    case photo_frame::Built::kInvalid: return LX_E_FAIL;
    case photo_frame::Built::kNoMemory: return LX_E_OUTOFMEMORY;
  }
  // The lock is held just to swap the finished picture in; a failed read has left the old one in
  // place.
  BufferLock lock(this);
  picture_ = std::move(built);
  width = static_cast<uint32_t>(picture_.width);
  height = static_cast<uint32_t>(picture_.height);
  bitsPerPixel = picture_.bitsPerPixel;
  empty = false;
  return LX_OK;
}

uint32_t CPngPhoto::Decode() {
  const uint32_t r = ReadPicture();
  if (r != LX_OK) return r;
  LayoutAndRender(1.0);
  return LX_OK;
}

int CPngPhoto::Close() {
  BufferLock lock(this);
  picture_ = photo_frame::OwnedFrame();
  empty = true;
  return 0;
}

int CPngPhoto::PrepareBuffer() {
  BufferLock lock(this);
  // The colour table comes from the photo's own picture header.
  ByteBlock header;
  uint64_t imageBytes = 0;
  if (!photo_frame::MakeDisplayHeader(picture_, bitsPerPixel, bufferWidth, bufferHeight, &header, &imageBytes))
    return 0;
  const uint64_t turned = photo_frame::TurnedBytes(bitsPerPixel, bufferWidth, bufferHeight, rotation, imageBytes);
  return ReplaceBuffers(std::move(header), imageBytes, turned) ? 1 : 0;
}

int CPngPhoto::Render() {
  BufferLock lock(this);
  if (empty || !displayHeader || !picture_.pixels || !displayBuffer) return 0;
  const photo_frame::SourceRect rect =
      photo_frame::ClampSource(zoom, bufferWidth, bufferHeight, width, height, &sourceX, &sourceY);
  photo_frame::StretchToDisplay(reinterpret_cast<const BITMAPINFOHEADER *>(picture_.header.get()),
                                picture_.pixels.get(), false, rect, Header(), bufferWidth, bufferHeight,
                                displayBuffer.get(), displayBuffer.size());
  return 1;
}

HBITMAP CPngPhoto::GetThumbNail(LPCWSTR filePath, int w, int h) {
  // Refused during a load, since path and picture_ are overwritten here.
  if (!photo_frame::ThumbnailSizeOk(zr::PictureFormat::kPng, w, h) || !filePath || IsLoading()) return nullptr;
  const int n = PathChars(filePath);
  if (n >= MAX_PATH) return nullptr;
  std::memcpy(path, filePath, sizeof(WCHAR) * n);
  path[n] = 0;
  if (ReadPicture() != LX_OK) return nullptr;
  HBITMAP bmp = photo_frame::MakeThumbnail(zr::PictureFormat::kPng,
                                           reinterpret_cast<const BITMAPINFOHEADER *>(picture_.header.get()),
                                           picture_.pixels.get(), false, picture_.width, picture_.height, w, h);
  // Leaves the photo empty, so a picture it held before is gone as well.
  Close();
  return bmp;
}

// Asks the codec for the size without touching path or picture_. The codec's own error code is
// passed on, and *w and *h stay unchanged on failure.
uint32_t CPngPhoto::GetFileInfo(LPCWSTR filePath, int *w, int *h) {
  if (!library_.IsLoaded() || !filePath) return LX_E_FAIL;
  input_ = {filePath, static_cast<uint32_t>(2 * PathChars(filePath))};
  holder_ = {};
  ZrPngInfo info = {};
  const uint32_t r = library_.Entry<ZrPngGetParameterFn>(kGetParameter)(decoder_, &input_, &info);
  if (r != 0) return r;
  if (w) *w = info.width;
  if (h) *h = info.height;
  return LX_OK;
}
