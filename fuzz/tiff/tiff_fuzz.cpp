// Fuzz target for the TIFF reader behind zrTiffDec: the page count and up
// to four pages, the first input byte choosing where to start. Without
// libFuzzer, main replays the files named on the command line.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tiff_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const int first = data[0] % 4;
  ZrMemorySource src(data + 1, size - 1);
  zrtiff::PageInfo info;
  if (zrtiff::ReadPageInfo(src, &info) != zrtiff::Status::kOk) return 0;
  for (int p = first; p < info.pageCount && p < first + 4; ++p) {
    ZrMemorySource page(data + 1, size - 1);
    zrtiff::Page out;
    if (zrtiff::ReadPage(page, p, &out) == zrtiff::Status::kOk) {
      volatile uint8_t sink = out.pixels[zrtiff::DeliveredBytes(out.width, out.height) - 1];
      (void)sink;
    }
  }
  return 0;
}
