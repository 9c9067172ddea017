// The PNG decoder behind the plugin's entry points: the size from the
// header alone, and the whole picture in one Process call, filled into the
// picture record.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "png_reader.h"
#include "zr/codec_abi.h"

namespace zrpng {

using SourceOpener = std::function<std::unique_ptr<ZrByteSource>(const ZrInput &)>;

// Results of GetParameter besides 0.
constexpr ZRRESULT kCannotOpen = 0x80000003u;
constexpr ZRRESULT kNotValid = 0x80000005u;

class Decoder {
 public:
  explicit Decoder(SourceOpener opener) : opener_(std::move(opener)) {}

  ZRRESULT GetParameter(const ZrInput &input, ZrPngInfo *info);
  // The record's pointers stay valid until the next Process.
  ZRRESULT Process(const ZrInput &input, ZrPictureRecord *record, ZrPngInfo *info);

 private:
  SourceOpener opener_;
  Picture picture_;
  std::vector<uint8_t> bitmapInfo_;  // 40-byte header + colour table
};

}  // namespace zrpng
