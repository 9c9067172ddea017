// Whole pictures whose planes have libjpeg's raw layout are decoded
// straight into the planes; every other job gathers rows. Both must fill
// the planes alike, padding included, in bands and in one step, at every
// divisor (those beyond 8 always gather).
#include <gtest/gtest.h>

#include "decode_job.h"
#include "jpeg_test_support.h"

namespace {

struct InPlaceCase {
  const char *name;
  FixtureSpec recipe;
  int divisor;
  int askedType;  // -1: the type the codec reports; else a re-layout (always gathered)
};

class InPlace : public testing::TestWithParam<InPlaceCase> {};

FixtureSpec Grey(FixtureSpec s) {
  s.components = 1;
  return s;
}

FixtureSpec Progressive(FixtureSpec s) {
  s.progressive = true;
  return s;
}

TEST_P(InPlace, FillsThePlanesAsTheGatherDoes) {
  const InPlaceCase &c = GetParam();
  const std::string path = WriteFixture(std::string("inplace_") + c.name + ".jpg", c.recipe);
  for (bool bands : {true, false}) {
    zrjpeg::UseRowGatherOnly(true);
    DecodeResult gathered = DecodeWhole(path, c.divisor, c.askedType, bands);
    zrjpeg::UseRowGatherOnly(false);
    DecodeResult direct = DecodeWhole(path, c.divisor, c.askedType, bands);
    ASSERT_TRUE(gathered.ok && direct.ok) << std::hex << gathered.failure << " " << direct.failure;
    ASSERT_EQ(direct.planes.type, gathered.planes.type);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(direct.planes.data[p], gathered.planes.data[p]) << "plane " << p;
  }
}

// Odd sizes put decoded junk past the picture in the last block column and
// row, which the direct decode must replace by the repeated edge.
INSTANTIATE_TEST_SUITE_P(Layouts, InPlace,
                         testing::Values(InPlaceCase{"yuv420_641x479", Sized(641, 479), 1, -1},
                                         InPlaceCase{"yuv420_17x13", Sized(17, 13), 1, -1},
                                         InPlaceCase{"yuv420_1001x75_by2", Sized(1001, 75), 2, -1},
                                         InPlaceCase{"yuv420_203x99_by8", Sized(203, 99), 8, -1},
                                         InPlaceCase{"yuv420_517x333_by16", Sized(517, 333), 16, -1},
                                         InPlaceCase{"yuv420_as_420_by2", Sized(203, 99), 2, 3},
                                         InPlaceCase{"yuv422_203x99", Sized(203, 99, 2, 1), 1, -1},
                                         InPlaceCase{"yuv440_203x99_by4", Sized(203, 99, 1, 2), 4, -1},
                                         InPlaceCase{"yuv444_203x99", Sized(203, 99, 1, 1), 1, -1},
                                         InPlaceCase{"grey_161x97", Grey(Sized(161, 97)), 1, -1},
                                         InPlaceCase{"grey_161x97_by2", Grey(Sized(161, 97)), 2, -1},
                                         InPlaceCase{"progressive_241x161", Progressive(Sized(241, 161)), 1, -1}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
