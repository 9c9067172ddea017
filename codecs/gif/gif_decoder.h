// The GIF decoder behind the plugin's entry points: it reads a file once
// (on the frame-information request, or on the first Process for a new
// path) and then delivers one frame per Process call, composed onto the
// full logical screen, in the frame record's layout.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gif_reader.h"
#include "zr/codec_abi.h"

namespace zrgif {

// Opens the file an input record names.
using SourceOpener = std::function<std::unique_ptr<ZrByteSource>(const ZrInput &)>;

class Decoder {
 public:
  explicit Decoder(SourceOpener opener) : opener_(std::move(opener)) {}

  // Request 0: reads the whole file and fills the picture record (frame
  // count, width, height), starting the sequence at frame 1. Request 1:
  // the screen size only. On failure the record holds zeros.
  ZRRESULT GetParameter(const ZrInput &input, ZrGifPictureRecord *record, uint32_t request);
  // Fills *frame with the next frame (after the last one, the first
  // again). The pointers stay valid until the next call.
  ZRRESULT Process(const ZrInput &input, ZrFrameRecord *frame, ZrGifInfoBlock *info);

  const Animation &animation() const { return anim_; }

 private:
  bool Load(const ZrInput &input);
  bool SamePath(const ZrInput &input) const;
  void ResetCanvas();
  void DrawFrame(size_t index);
  void DisposeFrame(size_t index);
  void DeliverPaletted(const Frame &f, bool withKey, ZrFrameRecord *out);
  void DeliverCanvas(ZrFrameRecord *out);

  SourceOpener opener_;
  std::u16string path_;
  bool loaded_ = false;
  Animation anim_;
  size_t next_ = 0;

  // Screen row y (counted from the top) in the delivered layout.
  uint8_t *BgrRow(int y);
  uint8_t *AlphaRow(int y);

  // The composed screen kept in the form it is delivered in: 24-bit DIB
  // rows and the alpha plane, both bottom row first.
  std::vector<uint8_t> canvasBgr_;
  std::vector<uint8_t> canvasAlpha_;
  size_t bgrStride_ = 0;
  // The area a "restore to previous" frame covers, saved before drawing.
  std::vector<uint8_t> savedBgr_;
  std::vector<uint8_t> savedAlpha_;

  // What the last Process delivered besides the canvas.
  std::vector<uint8_t> bitmapInfo_;  // 40-byte header + 256 colour entries
  std::vector<uint8_t> paletted_;    // 8-bit DIB rows of a paletted frame
};

}  // namespace zrgif
