// The orientation values against their definitions: where row 0 and column
// 0 of the stored picture end up once it stands upright, and the stored
// rectangle that holds an upright one.
#include <gtest/gtest.h>

#include <string>

#include "formats/orientation.h"

namespace {

// A 3 x 2 stored picture whose samples say where they are stored: 10 y + x.
constexpr int kW = 3, kH = 2;

// The upright picture by the map, rows separated by '/'.
std::string Upright(int32_t value) {
  const orient::Map m = orient::MapOf(value);
  int32_t uw = 0, uh = 0;
  orient::UprightSize(value, kW, kH, &uw, &uh);
  std::string out;
  for (int v = 0; v < uh; ++v) {
    if (v) out += " /";
    for (int u = 0; u < uw; ++u) {
      const int a = m.transpose ? v : u, b = m.transpose ? u : v;
      const int x = m.flipX ? kW - 1 - a : a, y = m.flipY ? kH - 1 - b : b;
      out += " " + std::to_string(10 * y + x);
    }
  }
  return out;
}

struct ValueCase {
  int32_t value;
  const char *upright;  // written out from the EXIF definition of the value
};
class Values : public testing::TestWithParam<ValueCase> {};

TEST_P(Values, ShowTheStoredPictureAsTheDefinitionSays) { EXPECT_EQ(Upright(GetParam().value), GetParam().upright); }

INSTANTIATE_TEST_SUITE_P(Orientation, Values,
                         testing::Values(ValueCase{1, " 0 1 2 / 10 11 12"},
                                         ValueCase{2, " 2 1 0 / 12 11 10"},    // row 0 top, column 0 right
                                         ValueCase{3, " 12 11 10 / 2 1 0"},    // row 0 bottom, column 0 right
                                         ValueCase{4, " 10 11 12 / 0 1 2"},    // row 0 bottom, column 0 left
                                         ValueCase{5, " 0 10 / 1 11 / 2 12"},  // row 0 left, column 0 top
                                         ValueCase{6, " 10 0 / 11 1 / 12 2"},  // row 0 right, column 0 top
                                         ValueCase{7, " 12 2 / 11 1 / 10 0"},  // row 0 right, column 0 bottom
                                         ValueCase{8, " 2 12 / 1 11 / 0 10"},  // row 0 left, column 0 bottom
                                         ValueCase{0, " 0 1 2 / 10 11 12"},    // out of range: as stored
                                         ValueCase{9, " 0 1 2 / 10 11 12"}),
                         [](const auto &info) { return "Value" + std::to_string(info.param.value); });

TEST(Orientation, ValidKeepsOneToEight) {
  EXPECT_EQ(orient::Valid(0), 1);
  EXPECT_EQ(orient::Valid(9), 1);
  EXPECT_EQ(orient::Valid(-6), 1);
  for (int32_t v = 1; v <= 8; ++v) EXPECT_EQ(orient::Valid(v), v);
}

// Every upright pixel of a rectangle is stored inside StoredRect, and the
// stored rectangle holds no more pixels than the upright one.
TEST(Orientation, StoredRectHoldsExactlyTheUprightRectangle) {
  const int32_t w = 7, h = 5;
  for (int32_t value = 1; value <= 8; ++value) {
    const orient::Map m = orient::MapOf(value);
    int32_t uw = 0, uh = 0;
    orient::UprightSize(value, w, h, &uw, &uh);
    for (const RECT r : {RECT{0, 0, uw, uh}, RECT{1, 2, 3, 5}, RECT{uw - 1, 0, uw, 1}, RECT{2, 1, 4, 2}}) {
      const RECT s = orient::StoredRect(value, r, w, h);
      EXPECT_EQ(int64_t(s.right - s.left) * (s.bottom - s.top), int64_t(r.right - r.left) * (r.bottom - r.top));
      for (int v = r.top; v < r.bottom; ++v)
        for (int u = r.left; u < r.right; ++u) {
          const int a = m.transpose ? v : u, b = m.transpose ? u : v;
          const int x = m.flipX ? w - 1 - a : a, y = m.flipY ? h - 1 - b : b;
          EXPECT_TRUE(x >= s.left && x < s.right && y >= s.top && y < s.bottom)
              << "value " << value << " upright " << u << "," << v;
        }
    }
  }
}

}  // namespace
