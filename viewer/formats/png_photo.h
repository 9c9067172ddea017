// CPngPhoto: the photo class for PNG files. One Process call of the PNG
// codec decodes the whole picture; pictures with transparency are blended
// over grey 0x808080, the others kept as delivered, and the visible part is
// stretched into the display buffer. There is no animation.
#pragma once

#include "formats/codec_library.h"
#include "formats/photo_frame.h"
#include "photo/photo_base.h"
#include "zr/codec_abi.h"

class CPngPhoto : public CPhotoBase {
 public:
  explicit CPngPhoto(HWND viewWindow);
  ~CPngPhoto() override;

  HBITMAP GetThumbNail(LPCWSTR path, int width, int height) override;   // 2
  uint32_t GetFileInfo(LPCWSTR path, int *width, int *height) override; // 3
  int Close() override;                                                 // 4
  int PrepareBuffer() override;                                         // 22
  int Render() override;                                                // 23
  uint32_t Decode() override;                                           // 25
  virtual int BindCodec();                                              // 31

  static constexpr uint32_t kBackground = 0x808080;

 private:
  // Decode steps 1 to 4: the codec call and the photo's own copy or blend.
  uint32_t ReadPicture();

  CodecLibrary library_;
  ZRHANDLE decoder_ = nullptr;
  photo_frame::OwnedFrame picture_;
  ZrInput input_ = {nullptr, 0};
  ZrOutputHolder holder_ = {};
  ZrPngInfo info_ = {};
  ZrPictureRecord record_ = {};
};
