// Fuzz target for the image file loader's film strips.
//
// An input starting with "BM" is a BMP file. Its last byte chooses the
// frames (high bit set: a frame width of the low seven bits plus one;
// else a frame count of its low five bits, 0 and 17..31 included), the
// three bytes before it a key colour. The strip is cut as a skin button's
// image would be; a strip that loads must have 1 to 16 frames of at least
// one column, a bitmap for each, and a region of frame 0 (for that key and
// for magenta) inside the frame.
//
// Any other input is planes for the loader's YCbCr conversion: a colour
// type byte, a width and a height byte (1..64) and a stride padding byte,
// then the luma and the two chroma planes of that layout.
//
// Without libFuzzer, main replays the files named on the command line.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/image_file.h"
#include "zr/jpeg_colour.h"
#include "formats/ycbcr_convert.h"
#include "plat/host.h"

namespace {

void CheckRegion(const CImageFile &img, COLORREF key) {
  HRGN rgn = img.CreateRegion(key);
  if (!rgn) return;
  RECT box{};
  GetRgnBox(rgn, &box);
  if (box.left < 0 || box.top < 0 || box.right > img.GetFrameWidth() || box.bottom > img.GetHeight())
    __builtin_trap();
  DeleteObject(AsGdiObj(rgn));
}

void Strip(const uint8_t *data, size_t size) {
  const uint8_t choice = data[size - 1];
  const int frameWidth = (choice & 0x80) ? (choice & 0x7F) + 1 : -1;
  const int frameCount = (choice & 0x80) ? -1 : (choice & 0x1F);
  const COLORREF key = size >= 4 ? RGB(data[size - 4], data[size - 3], data[size - 2]) : 0;
  CImageFile img;
  if (!img.LoadBmpBytes(data, size, frameWidth, frameCount)) return;
  if (img.GetFrameCount() < 1 || img.GetFrameCount() > 16 || img.GetFrameWidth() < 1 || img.GetHeight() < 1)
    __builtin_trap();
  for (int k = 0; k < 16; ++k)
    if ((img.GetFrameBitmap(k) != nullptr) != (k < img.GetFrameCount())) __builtin_trap();
  CheckRegion(img, key);
  CheckRegion(img, RGB(255, 0, 255));
}

void Planes(const uint8_t *data, size_t size) {
  if (size < 4) return;
  const int type = data[0], w = 1 + data[1] % 64, h = 1 + data[2] % 64, pad = data[3] % 4;
  // Any colour type, known or not; the known luma and chroma layouts
  // convert, every other one is refused.
  const ZrJpegLayout layout = JpegLayoutOf(type);
  const bool convertible = layout.known && !layout.colourPlanes;
  const bool halfW = convertible && layout.divX == 2, halfH = convertible && layout.divY == 2;
  const int cw = halfW ? (w + 1) / 2 : w, ch = halfH ? (h + 1) / 2 : h;
  const size_t lumaBytes = size_t(w + pad) * h, chromaBytes = size_t(cw + pad) * ch;
  // Planes of exactly their size, so that a read past one is caught.
  std::vector<uint8_t> y(lumaBytes), cb(chromaBytes), cr(chromaBytes);
  const uint8_t *in = data + 4;
  const size_t have = size - 4;
  for (size_t i = 0; i < lumaBytes + 2 * chromaBytes; ++i) {
    const uint8_t v = have ? in[i % have] : uint8_t(i);
    if (i < lumaBytes) y[i] = v;
    else if (i < lumaBytes + chromaBytes) cb[i - lumaBytes] = v;
    else cr[i - lumaBytes - chromaBytes] = v;
  }
  ZrJpegPlanes planes{{y.data(), cb.data(), cr.data()}, {w + pad, cw + pad, cw + pad}, type};
  const uint64_t row = (uint64_t(w) * 3 + 3) & ~uint64_t(3);
  std::vector<uint8_t> out(row * uint64_t(h));
  const bool converted = YCbCrPlanesToBgr(planes, w, h, out.data(), row);
  if (converted != convertible) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool screen = plathost::InitScreen(64, 48, 16);
  (void)screen;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
    Strip(data, size);
  } else {
    Planes(data, size);
  }
  return 0;
}
