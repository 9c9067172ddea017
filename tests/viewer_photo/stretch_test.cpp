// The point-sampling stretch the BMP photo renders with.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "formats/bmp_stretch.h"

namespace {

uint64_t Stride(int bpp, int w) { return ((uint64_t(bpp) * uint64_t(w) + 31) / 32) * 4; }

TEST(Stretch, SameSizeCopiesEveryDepth) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    const int w = 13, h = 5;
    const uint64_t s = Stride(bpp, w);
    std::vector<uint8_t> src(s * h);
    std::iota(src.begin(), src.end(), uint8_t(7));
    // Padding bits beyond the last pixel carry no picture.
    for (int y = 0; y < h; ++y)
      for (uint64_t b = (uint64_t(bpp) * w + 7) / 8; b < s; ++b) src[y * s + b] = 0;
    if (bpp < 8) {
      const int used = (bpp * w) % 8;
      if (used)
        for (int y = 0; y < h; ++y) src[y * s + (bpp * w) / 8] &= uint8_t(0xFF << (8 - used));
    }
    std::vector<uint8_t> dst(s * h, 0xEE);
    ASSERT_TRUE(StretchPoint({src.data(), src.size(), s, w, h}, 0, 0, w, h, bpp, {dst.data(), dst.size(), s, w, h}));
    if (bpp >= 8) {
      for (int y = 0; y < h; ++y)
        for (uint64_t b = 0; b < uint64_t(w) * (bpp / 8); ++b) ASSERT_EQ(dst[y * s + b], src[y * s + b]) << bpp;
    } else {
      EXPECT_EQ(dst, src) << bpp;
    }
  }
}

TEST(Stretch, EnlargingRepeatsEachPixelIntoABlock) {
  // A 2 x 2 8-bit picture doubled: each index fills a 2 x 2 block.
  const std::vector<uint8_t> src = {1, 2, 0, 0, 3, 4, 0, 0};
  std::vector<uint8_t> dst(16);
  ASSERT_TRUE(StretchPoint({src.data(), 8, 4, 2, 2}, 0, 0, 2, 2, 8, {dst.data(), 16, 4, 4, 4}));
  const std::vector<uint8_t> want = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
  EXPECT_EQ(dst, want);
}

TEST(Stretch, SourceRectangleIsHonouredAndChecked) {
  // 4 x 1 at 16 bits, source columns 1..2 stretched to 4.
  const std::vector<uint8_t> src = {1, 0, 2, 0, 3, 0, 4, 0};
  std::vector<uint8_t> dst(8);
  ASSERT_TRUE(StretchPoint({src.data(), 8, 8, 4, 1}, 1, 0, 2, 1, 16, {dst.data(), 8, 8, 4, 1}));
  EXPECT_EQ(dst, (std::vector<uint8_t>{2, 0, 2, 0, 3, 0, 3, 0}));
  EXPECT_FALSE(StretchPoint({src.data(), 8, 8, 4, 1}, 3, 0, 2, 1, 16, {dst.data(), 8, 8, 4, 1}));   // leaves source
  EXPECT_FALSE(StretchPoint({src.data(), 8, 8, 4, 1}, 0, 0, 0, 1, 16, {dst.data(), 8, 8, 4, 1}));   // empty
  EXPECT_FALSE(StretchPoint({src.data(), 8, 8, 4, 1}, 0, 0, 4, 1, 16, {dst.data(), 7, 8, 4, 1}));   // short target
}

TEST(Stretch, ShrinkingSamplesUnderEachTargetPixelsCentre) {
  // 16 pixels 1100 1100... at 1 bit, halved: target pixel i covers source
  // pixels 2i and 2i + 1 and takes 2i + 1, giving 1010 1010. Sampling at
  // the left edge (2i) would give the same; a quarter-size stretch tells
  // them apart: target i takes 4i + 2 (0) rather than 4i (1).
  const std::vector<uint8_t> src = {0xCC, 0xCC, 0, 0};
  std::vector<uint8_t> half(4, 0xFF), quarter(4, 0xFF);
  ASSERT_TRUE(StretchPoint({src.data(), 4, 4, 16, 1}, 0, 0, 16, 1, 1, {half.data(), 4, 4, 8, 1}));
  EXPECT_EQ(half, (std::vector<uint8_t>{0xAA, 0, 0, 0}));
  ASSERT_TRUE(StretchPoint({src.data(), 4, 4, 16, 1}, 0, 0, 16, 1, 1, {quarter.data(), 4, 4, 4, 1}));
  EXPECT_EQ(quarter, (std::vector<uint8_t>{0x00, 0, 0, 0}));
}

}  // namespace
