// CImageFile: the loader of small pictures, skin images and effect
// demonstration pictures. It reads a BMP file itself, or a JPEG file
// through the JPEG codec library and its own colour conversion, and cuts
// the picture into up to sixteen frames of equal width laid side by side
// (a film strip whose frames are, for instance, the states of a button).
// Each frame becomes its own bitmap section, top row first. It can also
// make a window region of frame 0 that leaves out a key colour.
//
// A loader holds at most one picture. A load that fails leaves the picture
// loaded before (its frames, size and path) as it was, so the next load of
// the same path tries again. Loading the path that is loaded does nothing;
// the stored path keeps its extension in upper case, so a path written with
// a lower-case extension is loaded anew every time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "formats/codec_library.h"
#include "formats/jpeg_photo.h"
#include "afx/owners.h"
#include "plat/platform.h"

class CImageFile {
 public:
  CImageFile() = default;
  // A loader bound to the given JPEG entry points instead of the library
  // (tests).
  explicit CImageFile(const JpegCodecEntries &codec);
  // ReleaseFrames, then UnbindCodec.
  virtual ~CImageFile();
  CImageFile(const CImageFile &) = delete;
  CImageFile &operator=(const CImageFile &) = delete;

  // Deletes the frame bitmaps and frees the frame buffers and the header.
  virtual int ReleaseFrames();
  // Binds zrJpegDec.dll; does nothing (1) while a decoder exists.
  virtual int BindCodec();
  virtual int UnbindCodec();
  virtual int LoadCodecLibrary(LPCWSTR fileName);

  // Loads a ".bmp", ".jpg" or ".jpeg" file (extension in any case) as a
  // strip. frameWidth > 0 fixes the frame width and the count follows;
  // otherwise (callers pass -1) frameCount frames share the width. Nonzero
  // on success; also 1, loading nothing, for any other extension. 0 when
  // the path is null or of MAX_PATH characters or more, the file cannot be
  // opened or read, the picture is refused, no frame fits, or a frame
  // bitmap cannot be made.
  int Load(LPCWSTR path, int frameWidth, int frameCount);

  // The bitmap of frame 0 to 15, or null where there is none.
  HBITMAP GetFrameBitmap(int index) const;
  int GetFrameWidth() const { return frameWidth_; }
  int GetHeight() const { return height_; }
  int GetFrameCount() const { return frameCount_; }
  // 1 at 8 bits per pixel, 2 at 16, 3 at 24, 4 at any other depth; 0
  // without a picture.
  int GetBytesPerPixel() const;
  // A region of frame 0 without its key-coloured pixels (the caller owns
  // it), or null when frame 0 is missing or every pixel has the key colour.
  HRGN CreateRegion(COLORREF keyColour) const;

  // The frames as kept: pixels (frame size bytes, top row first) and the
  // information header followed by the colour table.
  const uint8_t *FrameBuffer(int index) const;
  uint32_t FrameSize() const { return frameSize_; }
  const BITMAPINFOHEADER *Header() const;
  LPCWSTR Path() const { return path_; }

  // What a BMP load does once the file is in memory (also the fuzz
  // target's entry): 1 when the strip was made, 0 when refused.
  int LoadBmpBytes(const uint8_t *data, size_t size, int frameWidth, int frameCount);

  // Files larger than this are not read.
  static constexpr uint64_t kMaxFileBytes = uint64_t(128) << 20;

 private:
  // A picture being made; it replaces the loaded one only when complete.
  struct Strip {
    int32_t frameCount = 1;
    int32_t frameWidth = 0;
    int32_t height = 0;
    std::vector<uint8_t> header;  // 40 bytes and the colour table
    uint32_t frameSize = 0;
    std::array<std::vector<uint8_t>, 16> buffers;
    std::array<BitmapOwner, 16> bitmaps;
  };

  int LoadBmp(LPCWSTR path, int frameWidth, int frameCount);
  int LoadJpeg(LPCWSTR path, int frameWidth, int frameCount);
  // Cuts picture rows (top row first) into the strip's frames and makes
  // their bitmaps from the strip's header; the header's width, height and
  // image size are set here.
  static bool MakeFrames(const uint8_t *picture, uint64_t pictureRowBytes, int bytesPerPixel, Strip *strip);
  void Adopt(Strip &&strip);
  bool HasCodec() const { return codec_.Complete(); }
  void EndDecoder();

  CodecLibrary library_;
  ZRHANDLE decoder_ = nullptr;
  JpegCodecEntries codec_;
  bool testCodec_ = false;
  WCHAR path_[MAX_PATH] = {};
  int32_t frameCount_ = 1;
  int32_t frameWidth_ = 0;
  int32_t height_ = 0;
  std::vector<uint8_t> header_;
  uint32_t frameSize_ = 0;
  std::array<std::vector<uint8_t>, 16> frameBuffers_;
  std::array<BitmapOwner, 16> frameBitmaps_;
};
