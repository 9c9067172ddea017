// The kernels that turn decoded samples upright, bit for bit against a
// plain model of the map, at one and three bytes a sample, for shapes that
// leave partial tiles on every side, with strides longer than the rows.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "formats/orient_kernels.h"

namespace {

struct Shape {
  int w, h;
};
struct KernelCase {
  Shape shape;
  int bytes;
  int32_t value;
};
std::string Name(const testing::TestParamInfo<KernelCase> &i) {
  return std::to_string(i.param.shape.w) + "x" + std::to_string(i.param.shape.h) + "_b" +
         std::to_string(i.param.bytes) + "_o" + std::to_string(i.param.value);
}
std::vector<KernelCase> Cases() {
  std::vector<KernelCase> v;
  for (Shape s : {Shape{1, 1}, Shape{3, 2}, Shape{8, 8}, Shape{17, 9}, Shape{64, 48}, Shape{65, 130}, Shape{200, 7},
                  Shape{1, 100}})
    for (int bytes : {1, 3})
      for (int32_t value = 1; value <= 8; ++value) v.push_back({s, bytes, value});
  return v;
}

class Kernels : public testing::TestWithParam<KernelCase> {};

TEST_P(Kernels, MatchThePlainModelAndLeaveRowPaddingAlone) {
  const auto [shape, bytes, value] = GetParam();
  const int w = shape.w, h = shape.h;
  const orient::Map m = orient::MapOf(value);
  const int tw = m.transpose ? h : w, th = m.transpose ? w : h;
  // Rows a few bytes longer than the samples, as planes and DIB rows are.
  const size_t ss = size_t(w) * bytes + 5, ds = size_t(tw) * bytes + 3;
  std::vector<uint8_t> src(ss * h);
  std::mt19937 rng(uint32_t(w * 977 + h * 31 + bytes * 7 + value));
  for (uint8_t &b : src) b = uint8_t(rng());
  // The target starts dirty: the kernel must write every sample, and
  // nothing beyond a row's samples.
  std::vector<uint8_t> dst(ds * th, 0xA5);
  ASSERT_TRUE(OrientSamples(src.data(), ss, w, h, bytes, m, dst.data(), ds));
  for (int v = 0; v < th; ++v) {
    for (int u = 0; u < tw; ++u) {
      const int a = m.transpose ? v : u, b = m.transpose ? u : v;
      const int x = m.flipX ? w - 1 - a : a, y = m.flipY ? h - 1 - b : b;
      for (int k = 0; k < bytes; ++k)
        ASSERT_EQ(dst[size_t(v) * ds + size_t(u) * bytes + k], src[size_t(y) * ss + size_t(x) * bytes + k])
            << "target " << u << "," << v;
    }
    for (size_t i = size_t(tw) * bytes; i < ds; ++i) ASSERT_EQ(dst[size_t(v) * ds + i], 0xA5) << "row " << v;
  }
}

INSTANTIATE_TEST_SUITE_P(Orientation, Kernels, testing::ValuesIn(Cases()), Name);

TEST(Orientation, KernelsRefuseWhatTheyCannotTurn) {
  std::vector<uint8_t> src(64), dst(64);
  const orient::Map quarter = orient::MapOf(6);
  EXPECT_FALSE(OrientSamples(src.data(), 8, 8, 8, 2, quarter, dst.data(), 8));  // 2 bytes a sample
  EXPECT_FALSE(OrientSamples(src.data(), 8, 0, 8, 1, quarter, dst.data(), 8));  // empty
  EXPECT_FALSE(OrientSamples(src.data(), 4, 8, 2, 1, quarter, dst.data(), 8));  // source row too short
  EXPECT_FALSE(OrientSamples(src.data(), 8, 8, 4, 1, quarter, dst.data(), 2));  // target row too short
  EXPECT_FALSE(OrientSamples(nullptr, 8, 8, 8, 1, quarter, dst.data(), 8));
}

// Half a sample on: the mean of each sample and the next (rounded), the
// last one kept; along y after x. A plane moved the wrong way, or a mean
// that truncates, shows in the first row.
TEST(Orientation, HalfSampleShiftAveragesWithTheNext) {
  std::vector<uint8_t> p = {10, 20, 31, 40, 0, /* stride 5 */ 50, 60, 70, 80, 0};
  ShiftHalfSample(p.data(), 5, 4, 2, true, false);
  EXPECT_EQ(p, (std::vector<uint8_t>{15, 26, 36, 40, 0, 55, 65, 75, 80, 0}));
  ShiftHalfSample(p.data(), 5, 4, 2, false, true);
  EXPECT_EQ(p, (std::vector<uint8_t>{35, 46, 56, 60, 0, 55, 65, 75, 80, 0}));
  ShiftHalfSample(p.data(), 5, 4, 2, false, false);
  EXPECT_EQ(p[0], 35);
}

// The padding repeats the last real column, then the last real row.
TEST(Orientation, PaddingRepeatsTheEdge) {
  // 3 x 2 real samples in a 5 x 4 plane with a stride of 6.
  std::vector<uint8_t> p(6 * 4, 0);
  const uint8_t real[2][3] = {{1, 2, 3}, {4, 5, 6}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) p[size_t(y) * 6 + x] = real[y][x];
  PadPlane(p.data(), 6, 3, 2, 5, 4);
  const std::vector<uint8_t> want = {1, 2, 3, 3, 3, 0, 4, 5, 6, 6, 6, 0, 4, 5, 6, 6, 6, 0, 4, 5, 6, 6, 6, 0};
  EXPECT_EQ(p, want);
}

}  // namespace
