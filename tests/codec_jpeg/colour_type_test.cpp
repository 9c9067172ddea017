// The colour types of the plane descriptor against what the codec does
// with them: the layout each one names, the plane rows and columns the
// codec lays out for a whole picture, the type it reports for a file of
// that sampling, and the planes it fills when they are allocated by that
// layout. The photo and the resampler take their layouts from the same
// JpegLayoutOf, so a type whose layout drifted would fail here first.
#include <gtest/gtest.h>

#include <string>

#include "decode_job.h"
#include "jpeg_test_support.h"
#include "zr/jpeg_colour.h"

namespace {

struct ColourTypeCase {
  const char *name;
  int32_t type;
  ZrJpegLayout layout;
  // Chroma plane of a 641 x 479 whole picture (planes 656 x 480).
  int chromaCols, chromaRows;
  // Luma sampling of a file the codec reports as this type; 0: no such file.
  int hSamp, vSamp;
};

class ColourTypes : public testing::TestWithParam<ColourTypeCase> {};

TEST_P(ColourTypes, MatchTheCodecsPlanes) {
  const ColourTypeCase &c = GetParam();
  EXPECT_EQ(JpegLayoutOf(c.type), c.layout);

  zrjpeg::TargetLayout target;
  ASSERT_TRUE(zrjpeg::LayoutOfColourType(c.type, &target));
  const zrjpeg::PlaneGeometry g = zrjpeg::WholePictureGeometry(641, 479, target);
  EXPECT_EQ(g.cols[0], 656);
  EXPECT_EQ(g.rows[0], 480);
  for (int p = 1; p < 3; ++p) {
    EXPECT_EQ(g.cols[p], c.chromaCols) << "plane " << p;
    EXPECT_EQ(g.rows[p], c.chromaRows) << "plane " << p;
  }
  // The codec names the layout by its first type (5 is laid out as 3).
  EXPECT_EQ(JpegLayoutOf(zrjpeg::ColourTypeOf(target)), c.layout);

  if (c.hSamp == 0) return;
  FixtureSpec fixture;
  fixture.width = 641;
  fixture.height = 479;
  fixture.hSamp = c.hSamp;
  fixture.vSamp = c.vSamp;
  const DecodeResult r = DecodeWhole(WriteFixture(std::string("colour_") + c.name + ".jpg", fixture), 1);
  ASSERT_TRUE(r.ok) << std::hex << r.failure;
  EXPECT_EQ(r.planes.type, c.type);
  EXPECT_EQ(r.planes.cols[1], c.chromaCols);
  EXPECT_EQ(r.planes.rows[1], c.chromaRows);
  // Every chroma row the layout has was written (a neutral-ish pattern,
  // never the zeros the planes start with).
  EXPECT_NE(r.planes.At(1, 0, c.chromaRows - 1), 0);
  EXPECT_NE(r.planes.At(2, c.chromaCols - 1, c.chromaRows - 1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColourTypes,
    testing::Values(ColourTypeCase{"yuv444", kZrYuv444, {true, false, 1, 1}, 656, 480, 1, 1},
                    ColourTypeCase{"yuv422", kZrYuv422, {true, false, 2, 1}, 328, 480, 2, 1},
                    ColourTypeCase{"yuv440", kZrYuv440, {true, false, 1, 2}, 656, 240, 1, 2},
                    ColourTypeCase{"yuv420", kZrYuv420, {true, false, 2, 2}, 328, 240, 2, 2},
                    ColourTypeCase{"yuv420b", kZrYuv420b, {true, false, 2, 2}, 328, 240, 0, 0},
                    ColourTypeCase{"rgb_planes", kZrRgbPlanes, {true, true, 1, 1}, 656, 480, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ColourTypes, OthersAreUnknownToEveryone) {
  for (int32_t type : {-1, 4, 6, 33, 35}) {
    EXPECT_FALSE(JpegLayoutOf(type).known) << type;
    zrjpeg::TargetLayout target;
    EXPECT_FALSE(zrjpeg::LayoutOfColourType(type, &target)) << type;
  }
}

}  // namespace
