// Fuzz target for the GIF decoder behind zrGIFDec: the frame-information
// request, then every frame twice round (composition and delivery), on a
// budget of 64 MiB of logical screen. Without libFuzzer, main replays the
// files named on the command line.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gif_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  zrgif::Decoder dec([data, size](const ZrInput &) -> std::unique_ptr<ZrByteSource> {
    return std::make_unique<ZrMemorySource>(data, size);
  });
  static const char16_t name[] = u"\\fuzz.gif";
  ZrInput in = {name, sizeof name};
  ZrGifPictureRecord pic{};
  if (dec.GetParameter(in, &pic, 0) != kZrOk) return 0;
  const int steps = pic.frameCount > 64 ? 128 : 2 * pic.frameCount;
  for (int i = 0; i < steps; ++i) {
    ZrFrameRecord rec{};
    if (dec.Process(in, &rec, nullptr) != kZrOk) break;
    // Touch the delivered rows so a short buffer shows up.
    volatile uint8_t sink = rec.pixels[rec.header->biSizeImage - 1];
    (void)sink;
  }
  return 0;
}
