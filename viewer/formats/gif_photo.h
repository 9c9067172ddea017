// CGifPhoto: the photo class for GIF files. The GIF codec delivers one
// frame per Process call, already composed onto the logical screen; the
// class blends frames that need it over grey 0x808080 and stretches the
// visible part into the display buffer. An animated file plays once on the
// view's frame timer and stays on its last frame.
#pragma once

#include <cstdint>

#include "formats/codec_library.h"
#include "formats/photo_frame.h"
#include "photo/photo_base.h"
#include "zr/codec_abi.h"

class CGifPhoto : public CPhotoBase {
 public:
  explicit CGifPhoto(HWND viewWindow);
  ~CGifPhoto() override;

  HBITMAP GetThumbNail(LPCWSTR path, int width, int height) override;   // 2
  uint32_t GetFileInfo(LPCWSTR path, int *width, int *height) override; // 3
  int Close() override;                                                 // 4
  int PrepareBuffer() override;                                         // 22
  int Render() override;                                                // 23
  uint32_t Decode() override;                                           // 25
  int NextFrame() override;                                             // 26
  int GetFrameDelay() override;                                         // 28
  virtual int UnbindCodec();                                            // 31

  // Binds the library file (the three-step search) and makes a decoder.
  int BindCodec(LPCWSTR libraryFile);
  // Request 0: frame count (or -1 below 1); request 1: 0. Sets the
  // photo's size from the codec's picture record.
  int ReadFrameInfo(LPCWSTR path, uint32_t request);

  int FrameCount() const { return frameCount_; }
  int FrameIndex() const { return frameIndex_; }

  static constexpr uint32_t kBackground = 0x808080;

 private:
  // Decodes the next frame into the frame record; false on a codec failure.
  bool DecodeOneFrame();
  // Builds the photo's own frame from the record (copy or blend).
  photo_frame::Built BuildCurrentFrame(photo_frame::OwnedFrame *out);
  // Puts a built frame in place under the buffer lock.
  void TakeFrame(photo_frame::OwnedFrame &&frame);

  int32_t frameCount_ = 0;
  int32_t frameDelay_ = 0;
  int32_t firstDelay_ = 0;
  photo_frame::OwnedFrame frame_;  // header, colour table and pixels shown
  int32_t frameIndex_ = 0;

  CodecLibrary library_;
  ZRHANDLE decoder_ = nullptr;
  ZrInput input_ = {nullptr, 0};
  ZrOutputHolder holder_ = {};
  ZrGifInfoBlock info_ = {};
  ZrFrameRecord record_ = {};
};
