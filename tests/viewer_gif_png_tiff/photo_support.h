// Helpers of the GIF, PNG and TIFF photo tests: a photo laid out for a
// client area of its own size without a window, loaded on the calling
// thread; the platform set up once (screen, manual clock, the plugins in
// build/bin/Filters); and the display buffer read back as RGB.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "corpus_support.h"
#include "photo/photo_base.h"
#include "zr/picture_size.h"
#include "plat/host.h"

namespace photo_test {

template <typename Photo>
class Sized : public Photo {
 public:
  explicit Sized(int cw = 240, int ch = 320) : Photo(nullptr), cw_(cw), ch_(ch) {}
  bool ClientSize(int *cw, int *ch) const override {
    *cw = cw_;
    *ch = ch_;
    return true;
  }
  // Starts a load the way Open does, but on this thread.
  uint32_t Load(const std::u16string &path) {
    std::memcpy(this->path, path.c_str(), (path.size() + 1) * sizeof(char16_t));
    return this->Decode();
  }
  int cw_, ch_;
};

inline std::u16string Device(const std::string &posix) { return plathost::ToDevicePath(posix); }

class PhotoEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(plathost::InitScreen(240, 320, 16));
    plathost::SetManualClock(true);
    // The codec plugins are found in the Filters folder beside this "executable".
    plathost::SetModulePath(Device(std::string(LX_BIN_DIR) + "/photo_test.exe"));
  }
};

// The display buffer (rows top first) as RGB.
inline corpus::Rgb DisplayRgb(CPhotoBase &p) {
  CPhotoBase::BufferLock lock(&p);
  corpus::Rgb out;
  const BITMAPINFOHEADER *h = p.Header();
  out.width = p.bufferWidth;
  out.height = p.bufferHeight;
  out.rgb.resize(size_t(out.width) * out.height * 3);
  const auto *table = reinterpret_cast<const RGBQUAD *>(p.displayHeader.get() + h->biSize);
  const uint64_t stride = zr::DibRowBytes(h->biBitCount, out.width);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const uint8_t *row = p.displayBuffer.get() + y * stride;
      uint8_t *o = &out.rgb[(size_t(y) * out.width + x) * 3];
      if (h->biBitCount == 24) {
        o[0] = row[3 * x + 2];
        o[1] = row[3 * x + 1];
        o[2] = row[3 * x];
      } else {
        const RGBQUAD &c = table[row[x]];
        o[0] = c.rgbRed;
        o[1] = c.rgbGreen;
        o[2] = c.rgbBlue;
      }
    }
  return out;
}

inline uint32_t FirstPixel(CPhotoBase &p) {
  corpus::Rgb rgb = DisplayRgb(p);
  return (uint32_t(rgb.rgb[0]) << 16) | (uint32_t(rgb.rgb[1]) << 8) | rgb.rgb[2];
}

}  // namespace photo_test
