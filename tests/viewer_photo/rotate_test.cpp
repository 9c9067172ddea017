// Turning the display buffer at every depth, against a pixel-by-pixel
// model of the mapping.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "photo/rotate_kernels.h"

namespace {

uint64_t Stride(int bpp, int w) { return ((uint64_t(bpp) * uint64_t(w) + 31) / 32) * 4; }

uint32_t Get(const std::vector<uint8_t> &buf, uint64_t stride, int bpp, int x, int y) {
  const uint8_t *row = buf.data() + stride * uint64_t(y);
  if (bpp < 8) {
    const int perByte = 8 / bpp;
    return (row[x / perByte] >> (8 - bpp - (x % perByte) * bpp)) & ((1u << bpp) - 1);
  }
  uint32_t v = 0;
  for (int b = 0; b < bpp / 8; ++b) v |= uint32_t(row[uint64_t(x) * (bpp / 8) + b]) << (8 * b);
  return v;
}

struct Shape {
  int w, h;
};
struct Param {
  Shape shape;
  int bpp;
  int rotation;
};
std::string Name(const testing::TestParamInfo<Param> &i) {
  return std::to_string(i.param.shape.w) + "x" + std::to_string(i.param.shape.h) + "_bpp" +
         std::to_string(i.param.bpp) + "_r" + std::to_string(i.param.rotation);
}
std::vector<Param> Params() {
  std::vector<Param> v;
  // Sizes that end in whole blocks of the 16-bit kernels (8 x 16 and 8 x 8
  // pixels) and sizes with every kind of remainder.
  for (Shape s : {Shape{1, 1}, Shape{3, 7}, Shape{641, 479}, Shape{1, 5000}, Shape{13, 2}, Shape{16, 24},
                  Shape{37, 50}})
    for (int bpp : {1, 4, 8, 16, 24, 32})
      for (int r : {90, 180, 270}) v.push_back({s, bpp, r});
  return v;
}

class RotateTable : public testing::TestWithParam<Param> {};

// Turns a random w x h buffer and checks every pixel (with the kernels in
// use).
void CheckTurn(const Param &param);

TEST_P(RotateTable, EveryPixelLandsWhereTheMappingSaysAndPaddingIsZero) {
  for (RotateKernels kernels : {RotateKernels::kPortable, RotateKernels::kBest}) {
    SCOPED_TRACE(kernels == RotateKernels::kPortable ? "portable kernels" : "best kernels");
    UseRotateKernels(kernels);
    CheckTurn(GetParam());
  }
  UseRotateKernels(RotateKernels::kBest);
}

void CheckTurn(const Param &param) {
  const auto [shape, bpp, rotation] = param;
  const int w = shape.w, h = shape.h;
  const uint64_t ss = Stride(bpp, w);
  std::vector<uint8_t> src(ss * uint64_t(h));
  std::mt19937 rng(uint32_t(w * 131 + h * 7 + bpp + rotation));
  for (auto &b : src) b = uint8_t(rng());
  const bool quarter = rotation != 180;
  const int tw = quarter ? h : w, th = quarter ? w : h;
  const uint64_t ds = Stride(bpp, tw);
  ASSERT_EQ(RotatedBytes(bpp, w, h, rotation), ds * uint64_t(th));
  // The target starts dirty: turning must not depend on a zeroed buffer.
  std::vector<uint8_t> dst(ds * uint64_t(th), 0xA5);
  ASSERT_TRUE(RotatePixels(src.data(), src.size(), ss, w, h, bpp, rotation, dst.data(), dst.size(), ds));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int tx, ty;
      if (rotation == 90) tx = y, ty = w - 1 - x;
      else if (rotation == 180) tx = w - 1 - x, ty = h - 1 - y;
      else tx = h - 1 - y, ty = x;
      ASSERT_EQ(Get(dst, ds, bpp, tx, ty), Get(src, ss, bpp, x, y)) << "source " << x << "," << y;
    }
  }
  if (bpp < 8) {
    // The remaining bits of a target row's last byte are 0.
    for (int y = 0; y < th; ++y)
      for (int x = tw; x < int(ds * 8 / bpp); ++x) ASSERT_EQ(Get(dst, ds, bpp, x, y), 0u) << "row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Buffers, RotateTable, testing::ValuesIn(Params()), Name);

TEST(Rotate, HalfTurnOfFourBitRowEndingMidByte) {
  // 3 pixels at 4 bits: 0x12 0x30 -> reversed 3, 2, 1 -> 0x32 0x10.
  const std::vector<uint8_t> src = {0x12, 0x30, 0x00, 0x00};
  std::vector<uint8_t> dst(4, 0xFF);
  ASSERT_TRUE(RotatePixels(src.data(), 4, 4, 3, 1, 4, 180, dst.data(), 4, 4));
  EXPECT_EQ(dst[0], 0x32);
  EXPECT_EQ(dst[1], 0x10);
}

TEST(Rotate, RefusesWhatItCannotTurn) {
  std::vector<uint8_t> buf(64);
  EXPECT_FALSE(RotatePixels(buf.data(), 64, 8, 4, 4, 16, 45, buf.data() + 32, 32, 8));  // angle
  EXPECT_FALSE(RotatePixels(buf.data(), 64, 8, 4, 4, 12, 90, buf.data() + 32, 32, 8));  // depth
  EXPECT_FALSE(RotatePixels(buf.data(), 64, 8, 4, 4, 16, 90, buf.data() + 32, 31, 8));  // target too small
  EXPECT_FALSE(RotatePixels(buf.data(), 16, 8, 4, 4, 16, 90, buf.data() + 32, 32, 8));  // source too small
}

}  // namespace
