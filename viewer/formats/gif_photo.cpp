#include "formats/gif_photo.h"

#include <cstring>

#include "lxviewer/lxviewer.h"

namespace {

enum GifEntry : size_t { kInit, kUninit, kProcess, kGetParameter };

constexpr LPCWSTR kDecodeLibrary = u"zrGIFDec.dll";
constexpr LPCWSTR kInfoLibrary = u"zrGIFDec1.dll";

int PathChars(LPCWSTR p) {
  int n = 0;
  while (n < MAX_PATH && p[n]) ++n;
  return n;
}

}  // namespace

CGifPhoto::CGifPhoto(HWND view) : CPhotoBase(view) {
  type = kPhotoGif;
  abilities_.sequence = PhotoSequence::kFrames;
}

CGifPhoto::~CGifPhoto() {
  StopLoad();
  Close();
  UnbindCodec();
}

int CGifPhoto::BindCodec(LPCWSTR libraryFile) {
  if (!library_.Load(libraryFile, {u"zrGIFDecInit", u"zrGIFDecUninit", u"zrGIFDecProcess", u"zrGIFDecGetParameter"}))
    return 0;
  decoder_ = nullptr;
  // Only the JPEG callers look at Init's result; a decoder that could not
  // be made is null, and the codec refuses every call with it.
  library_.Entry<ZrGifInitFn>(kInit)(&decoder_);
  return 1;
}

int CGifPhoto::UnbindCodec() {
  if (decoder_ && library_.IsLoaded()) library_.Entry<ZrGifUninitFn>(kUninit)(decoder_);
  decoder_ = nullptr;
  library_.Free();
  return 1;
}

int CGifPhoto::ReadFrameInfo(LPCWSTR filePath, uint32_t request) {
  if (!library_.IsLoaded() && !BindCodec(kDecodeLibrary)) return -1;
  input_ = {filePath, static_cast<uint32_t>(2 * PathChars(filePath))};
  holder_ = {};
  info_ = {};
  holder_.record = &info_.picture;
  library_.Entry<ZrGifGetParameterFn>(kGetParameter)(decoder_, &input_, &holder_, request);
  {
    BufferLock lock(this);
    width = info_.picture.width > 0 ? static_cast<uint32_t>(info_.picture.width) : 0;
    height = info_.picture.height > 0 ? static_cast<uint32_t>(info_.picture.height) : 0;
  }
  frameIndex_ = 0;
  if (request == 1) return 0;
  frameCount_ = info_.picture.frameCount;
  return frameCount_ < 1 ? -1 : frameCount_;
}

bool CGifPhoto::DecodeOneFrame() {
  record_ = {};
  holder_.record = &record_;
  if (library_.Entry<ZrGifProcessFn>(kProcess)(decoder_, &input_, &holder_, &info_) == kZrFailed) return false;
  if (++frameIndex_ > frameCount_) frameIndex_ = 1;
  return true;
}

photo_frame::Built CGifPhoto::BuildCurrentFrame(photo_frame::OwnedFrame *out) {
  // Every frame covers the logical screen of the picture record.
  return photo_frame::BuildFrame(composite::FromRecord(record_), info_.picture.width, info_.picture.height,
                                 kBackground, zr::PictureFormat::kGif, out);
}

void CGifPhoto::TakeFrame(photo_frame::OwnedFrame &&frame) {
  BufferLock lock(this);
  frame_ = std::move(frame);
  // The photo's depth is the depth of the pixels it holds: 24 after a blend.
  width = static_cast<uint32_t>(frame_.width);
  height = static_cast<uint32_t>(frame_.height);
  bitsPerPixel = frame_.bitsPerPixel;
  empty = false;
}

uint32_t CGifPhoto::Decode() {
  // The load reads the frame information first (a new file starts there).
  if (ReadFrameInfo(path, 0) < 1) return LX_E_FAIL;
  if (!library_.IsLoaded()) return LX_E_FAIL;
  if (!DecodeOneFrame()) return LX_E_FAIL;
  firstDelay_ = record_.delayMs;
  photo_frame::OwnedFrame built;
  if (BuildCurrentFrame(&built) != photo_frame::Built::kOk) return LX_E_FAIL;
  TakeFrame(std::move(built));
  // A single frame, or an animation whose first delay starts no timer, is
  // a finished sequence: rotation must not be refused forever.
  cycleDone = frameCount_ == 1 || firstDelay_ <= 0;
  LayoutAndRender(1.0);
  return LX_OK;
}

int CGifPhoto::NextFrame() {
  // Nothing follows the last frame: stop before decoding anything, so the
  // frame on screen and the photo's size, depth and colours stay as they are.
  if (cycleDone) return 0;
  int shown = 0;
  photo_frame::OwnedFrame built;
  if (library_.IsLoaded() && DecodeOneFrame() && BuildCurrentFrame(&built) == photo_frame::Built::kOk) {
    BufferLock lock(this);
    TakeFrame(std::move(built));
    LayoutAndRender(1.0);
    cycleDone = frameIndex_ >= frameCount_;
    shown = 1;
  } else {
    // A frame that cannot be read ends the sequence where it stands.
    cycleDone = true;
  }
  return shown;
}

int CGifPhoto::GetFrameDelay() {
  if (frameCount_ == 1) return -1;
  frameDelay_ = firstDelay_;
  return frameDelay_;
}

int CGifPhoto::Close() {
  BufferLock lock(this);
  displayHeader.Reset();
  frame_ = photo_frame::OwnedFrame();
  empty = true;
  return 0;
}

int CGifPhoto::PrepareBuffer() {
  BufferLock lock(this);
  // The colour table comes from the photo's own frame header.
  ByteBlock header;
  uint64_t imageBytes = 0;
  if (!photo_frame::MakeDisplayHeader(frame_, bitsPerPixel, bufferWidth, bufferHeight, &header, &imageBytes))
    return 0;
  const uint64_t turned = photo_frame::TurnedBytes(bitsPerPixel, bufferWidth, bufferHeight, rotation, imageBytes);
  return ReplaceBuffers(std::move(header), imageBytes, turned) ? 1 : 0;
}

int CGifPhoto::Render() {
  BufferLock lock(this);
  if (empty || !frame_.pixels || !displayHeader || !displayBuffer) return 0;
  const photo_frame::SourceRect rect =
      photo_frame::ClampSource(zoom, bufferWidth, bufferHeight, width, height, &sourceX, &sourceY);
  Header()->biHeight = -bufferHeight;
  photo_frame::StretchToDisplay(reinterpret_cast<const BITMAPINFOHEADER *>(frame_.header.get()), frame_.pixels.get(),
                                false, rect, Header(), bufferWidth, bufferHeight, displayBuffer.get(),
                                displayBuffer.size());
  return 1;
}

HBITMAP CGifPhoto::GetThumbNail(LPCWSTR filePath, int w, int h) {
  if (!photo_frame::ThumbnailSizeOk(zr::PictureFormat::kGif, w, h) || !filePath) return nullptr;
  if (IsLoading()) return nullptr;
  if (!library_.IsLoaded() && !BindCodec(kDecodeLibrary)) return nullptr;
  const int n = PathChars(filePath);
  if (n >= MAX_PATH) return nullptr;
  std::memcpy(path, filePath, sizeof(WCHAR) * n);
  path[n] = 0;
  if (ReadFrameInfo(path, 1) < 0) return nullptr;
  photo_frame::OwnedFrame built;
  if (!DecodeOneFrame() || BuildCurrentFrame(&built) != photo_frame::Built::kOk) return nullptr;
  TakeFrame(std::move(built));
  HBITMAP bmp = photo_frame::MakeThumbnail(zr::PictureFormat::kGif,
                                           reinterpret_cast<const BITMAPINFOHEADER *>(frame_.header.get()),
                                           frame_.pixels.get(), false, frame_.width, frame_.height, w, h);
  Close();
  return bmp;
}

uint32_t CGifPhoto::GetFileInfo(LPCWSTR filePath, int *w, int *h) {
  // The file information comes from the second library file.
  if (!library_.IsLoaded() && !BindCodec(kInfoLibrary)) return LX_E_FAIL;
  int count = 0;
  if (width == 0) {
    count = ReadFrameInfo(filePath, 0);
    if (count < 0) return LX_E_FAIL;
  }
  if (w) *w = static_cast<int>(width);
  if (h) *h = static_cast<int>(height);
  return static_cast<uint32_t>(count);
}

