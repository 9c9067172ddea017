// Fuzz target for the PNG decoder behind zrPngDec: the size request and the
// whole decode. Without libFuzzer, main replays the files named on the
// command line.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  zrpng::Decoder dec([data, size](const ZrInput &) -> std::unique_ptr<ZrByteSource> {
    return std::make_unique<ZrMemorySource>(data, size);
  });
  static const char16_t name[] = u"\\fuzz.png";
  ZrInput in = {name, sizeof name};
  ZrPngInfo info{};
  dec.GetParameter(in, &info);
  ZrPictureRecord rec{};
  if (dec.Process(in, &rec, &info) == kZrOk) {
    volatile uint8_t sink = rec.pixels[rec.header->biSizeImage - 1];
    if (rec.alpha) sink = rec.alpha[uint64_t(info.width) * info.height - 1];
    (void)sink;
  }
  return 0;
}
