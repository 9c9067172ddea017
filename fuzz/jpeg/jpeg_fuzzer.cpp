// Fuzz target for the zrJpegDec decoder core. The first input bytes choose
// how it is driven (divisor, whole picture in bands or in one step, a
// region, the thumbnail or the image loader's path); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "jpeg_decoder.h"

namespace {

constexpr size_t kOptionBytes = 6;
constexpr uintptr_t kMemoryBound = 64u << 20;

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

struct Planes {
  std::vector<uint8_t> data[3];
  ZrJpegPlanes desc{};
  // Planes as the photo allocates them; false when too large to bother.
  bool Allocate(int w, int h, int type, bool align16) {
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > (int64_t{1} << 24)) return false;
    int c0 = align16 ? (w + 15) & ~15 : w, r0 = align16 ? (h + 15) & ~15 : h;
    int dx = (type == 1 || type == 3 || type == 5) ? 2 : 1, dy = (type == 2 || type == 3 || type == 5) ? 2 : 1;
    for (int p = 0; p < 3; ++p) {
      int c = p ? CeilDiv(c0, dx) : c0, r = p ? CeilDiv(r0, dy) : r0;
      data[p].assign(static_cast<size_t>(c) * r, 0);
      desc.plane[p] = data[p].data();
      desc.stride[p] = c;
    }
    desc.colourType = type;
    return true;
  }
};

void Drive(const uint8_t *options, const uint8_t *file, size_t size) {
  zrjpeg::Decoder d([file, size](const char16_t *) { return std::make_unique<ZrMemorySource>(file, size); });
  static const char16_t kPath[] = u"fuzz.jpg";
  const int divisor = 1 << (options[0] % 6);
  const int mode = options[1] % 5;
  d.SetParameter(kZrJpegMemory, kMemoryBound);
  if (mode >= 3) {
    // Process: thumbnail (3) or the image loader's whole picture (4).
    d.SetParameter(kZrJpegThumbnail, mode == 3);
    ZrInput in{kPath, sizeof kPath};
    ZrJpegPlanes planes{};
    ZrJpegInfo info{};
    d.Process(&in, &planes, &info);
    return;
  }
  if (d.SetParameter(kZrJpegPath, reinterpret_cast<uintptr_t>(kPath)) != kZrOk) return;
  int32_t w = 0, h = 0, type = 0, kind = 0;
  d.GetParameter(kZrJpegWidth, &w);
  d.GetParameter(kZrJpegHeight, &h);
  if (mode == 0) d.GetParameter(kZrJpegDecodeKind, &kind);
  Planes planes;
  if (mode == 2) {
    // A region from the option bytes, inside the picture.
    RECT r{};
    r.left = w * options[2] / 256;
    r.top = h * options[3] / 256;
    r.right = r.left + 1 + (w - r.left - 1) * options[4] / 255;
    r.bottom = r.top + 1 + (h - r.top - 1) * options[5] / 255;
    d.SetParameter(kZrJpegWholePicture, 0);
    d.GetParameter(kZrJpegColourType, &type);
    if (!planes.Allocate(r.right - r.left, r.bottom - r.top, type, false)) return;
    d.SetParameter(kZrJpegRegion, reinterpret_cast<uintptr_t>(&r));
  } else {
    d.SetParameter(kZrJpegScale, static_cast<uintptr_t>(divisor));
    d.GetParameter(kZrJpegColourType, &type);
    if (!planes.Allocate(CeilDiv(w, divisor), CeilDiv(h, divisor), type, true)) return;
  }
  d.SetParameter(kZrJpegPlanesParam, reinterpret_cast<uintptr_t>(&planes.desc));
  for (int k = 0; k < 100000 && d.GetParameter(kZrJpegPlanesParam, &planes.desc) == kZrMoreRows; ++k) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < kOptionBytes) return 0;
  Drive(data, data + kOptionBytes, size - kOptionBytes);
  return 0;
}
