// The twelve effects' steps on plain values: step counts, final frames,
// the worked examples, the waits, and the copy rule. No window is needed.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "effect_model.h"

namespace effect_test {
namespace {

// Records the copies of each step, for the worked examples.
class Recorder final : public EffectSink {
 public:
  void Copy(const EffectCopy &c) override { copies.push_back(c); }
  void Wait(uint32_t ms) override { waits.push_back(ms); }
  std::vector<EffectCopy> copies;
  std::vector<uint32_t> waits;
};

bool Same(const EffectCopy &a, const EffectCopy &b) {
  return a.dx == b.dx && a.dy == b.dy && a.w == b.w && a.h == b.h && a.sx == b.sx && a.sy == b.sy;
}

// ---------------------------------------------------------------- the copy rule

struct ClipCase {
  const char *name;
  EffectCopy in;
  bool drawn;
  EffectCopy out;
};

class ClipToPictureTest : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipToPictureTest, KeepsOnlyThePartWhoseSourceLiesInsideThePicture) {
  const ClipCase &c = GetParam();
  EffectCopy copy = c.in;
  ASSERT_EQ(ClipToPicture(copy, 100, 60), c.drawn);
  if (c.drawn) {
    EXPECT_TRUE(Same(copy, c.out));
  }
}

// Copies of a 100 x 60 picture: {dx, dy, w, h, sx, sy}.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipToPictureTest,
    testing::Values(ClipCase{"Inside", {5, 6, 10, 10, 20, 30}, true, {5, 6, 10, 10, 20, 30}},
                    ClipCase{"WholePicture", {0, 0, 100, 60, 0, 0}, true, {0, 0, 100, 60, 0, 0}},
                    // Slide down on an odd height: the row above the picture is dropped and the
                    // destination moves down with it.
                    ClipCase{"AboveTheTop", {0, 0, 100, 61, 0, -1}, true, {0, 1, 100, 60, 0, 0}},
                    ClipCase{"LeftOfThePicture", {10, 0, 20, 5, -8, 0}, true, {18, 0, 12, 5, 0, 0}},
                    ClipCase{"PastTheRightAndBottom", {96, 56, 8, 8, 96, 56}, true, {96, 56, 4, 4, 96, 56}},
                    ClipCase{"WhollyBelow", {0, 60, 100, 2, 0, 60}, false, {}},
                    ClipCase{"WhollyRight", {100, 0, 8, 8, 100, 0}, false, {}},
                    ClipCase{"ZeroWidth", {0, 0, 0, 10, 0, 0}, false, {}},
                    ClipCase{"NegativeHeight", {0, 0, 10, -2, 0, 0}, false, {}},
                    // Sums near the 32-bit limits must not wrap into the picture.
                    ClipCase{"FarOutside", {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}, false, {}},
                    ClipCase{"FromFarLeft", {INT_MIN, 0, INT_MAX, 1, INT_MIN, 0}, false, {}},
                    ClipCase{"HugeSizeFromZero", {0, 0, INT_MAX, INT_MAX, 0, 0}, true, {0, 0, 100, 60, 0, 0}}),
    [](const testing::TestParamInfo<ClipCase> &info) { return std::string(info.param.name); });

// ------------------------------------------------------------- step counts

struct CountCase {
  const char *name;
  EffectGeometry g;
  // Steps of effects 0, 2, 3, ..., 12.
  int steps[12];
};

class StepCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(StepCountTest, EachEffectEndsAfterItsSteps) {
  const CountCase &c = GetParam();
  for (size_t k = 0; k < std::size(kEffectIndices); ++k) {
    const int index = kEffectIndices[k];
    auto model = MakeModel(index, c.g);
    Canvas canvas(c.g.pictureWidth, c.g.pictureHeight);
    EXPECT_EQ(RunToEnd(*model, c.g, canvas), c.steps[k]) << "effect " << index;
  }
}

// {W, H, pw, ph}. The counts depend on the picture alone; slide up and box
// out gain a closing step where their positions would step past 0 (odd ph,
// odd min(pw, ph) / 2).
INSTANTIATE_TEST_SUITE_P(
    Sizes, StepCountTest,
    testing::Values(
        CountCase{"Rect240x180", {240, 180, 240, 180}, {180, 90, 91, 60, 60, 61, 46, 12, 13, 48, 90, 15}},
        CountCase{"Odd241x181", {240, 180, 241, 181}, {181, 91, 92, 61, 61, 61, 46, 12, 13, 48, 91, 16}},
        CountCase{"Odd17x13", {17, 13, 17, 13}, {13, 7, 8, 5, 5, 5, 4, 1, 2, 1, 7, 2}},
        CountCase{"Odd37x23InLargerRect", {64, 48, 37, 23}, {23, 12, 13, 10, 10, 10, 7, 2, 3, 2, 12, 3}},
        CountCase{"OnePixel", {64, 48, 1, 1}, {1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        CountCase{"LargerThanRect", {240, 180, 300, 200}, {200, 100, 101, 75, 75, 76, 51, 13, 14, 70, 100, 19}}),
    [](const testing::TestParamInfo<CountCase> &info) { return std::string(info.param.name); });

// ------------------------------------------------------------ final frames

// Every effect ends with the picture in place wherever picture and
// rectangle overlap, for every size up to 40 x 40 with the rectangle the
// picture's size, and draws nothing outside the picture's own area on the
// way. This catches the holes the literal steps leave: box out's outer ring
// when min(pw, ph) / 2 is odd, box in's middle row for ph = 4k + 3, and the
// row offset that slides and columns end with on odd heights.
TEST(EffectFinalFrame, EveryEffectCompletesThePictureForEverySmallSize) {
  for (int index : kEffectIndices) {
    int failures = 0;
    for (int pw = 1; pw <= 40 && failures < 3; ++pw) {
      for (int ph = 1; ph <= 40 && failures < 3; ++ph) {
        const EffectGeometry g{pw, ph, pw, ph};
        auto model = MakeModel(index, g);
        Canvas canvas(pw, ph);
        const bool ended = RunToEnd(*model, g, canvas, 10000) > 0;
        if (!ended || !canvas.ShowsPictureIn(pw, ph) || canvas.strays != 0) {
          ADD_FAILURE() << "effect " << index << " on " << pw << " x " << ph << (ended ? "" : " never ends")
                        << ", strays " << canvas.strays;
          ++failures;
        }
      }
    }
  }
}

// Rectangles other than the picture's size: the overlap of rectangle and
// picture is complete, and a picture lower or narrower than the rectangle
// is drawn only in its own area (slide up, columns and bands place by the
// picture, not by the rectangle).
TEST(EffectFinalFrame, RectangleAndPictureOfDifferentSizes) {
  const EffectGeometry sizes[] = {{64, 48, 37, 23}, {64, 48, 80, 60}, {30, 100, 45, 33}, {240, 320, 17, 250}};
  for (const EffectGeometry &g : sizes) {
    for (int index : kEffectIndices) {
      auto model = MakeModel(index, g);
      Canvas canvas(g.pictureWidth, g.pictureHeight);
      ASSERT_GT(RunToEnd(*model, g, canvas), 0);
      EXPECT_TRUE(canvas.ShowsPictureIn(std::min(g.width, g.pictureWidth), std::min(g.height, g.pictureHeight)))
          << "effect " << index << " picture " << g.pictureWidth << " x " << g.pictureHeight;
      EXPECT_EQ(canvas.strays, 0) << "effect " << index;
    }
  }
}

// --------------------------------------------------------- worked examples

TEST(EffectWorkedExample, WipeDownCopiesTheTopRowsInPlaceOneMorePerStep) {
  const EffectGeometry g{200, 240, 200, 240};
  WipeState s{0};
  for (int k = 1; k <= 240; ++k) {
    Recorder r;
    const bool ended = StepWipeDown(s, g, r);
    ASSERT_EQ(r.copies.size(), 1u);
    EXPECT_TRUE(Same(r.copies[0], {0, 0, 200, k, 0, 0})) << "step " << k;
    ASSERT_EQ(ended, k == 240);
  }
}

TEST(EffectWorkedExample, SlideUpEndsWithThePictureInPlace) {
  for (int ph : {10, 11}) {
    const EffectGeometry g{40, ph, 40, ph};
    SlideState s{-1, 2};
    std::vector<int> positions;
    bool ended = false;
    while (!ended) {
      Recorder r;
      ended = StepSlideUp(s, g, r);
      positions.push_back(r.copies.at(0).dy);
      EXPECT_EQ(r.copies[0].h, ph - r.copies[0].dy);  // the picture's top rows, reaching its bottom
    }
    // Even: ph / 2 + 1 steps down to 0. Odd: 11, 9 ... 1 and a closing step at 0.
    const std::vector<int> expected = ph == 10 ? std::vector<int>{10, 8, 6, 4, 2, 0}
                                               : std::vector<int>{11, 9, 7, 5, 3, 1, 0};
    EXPECT_EQ(positions, expected) << "ph " << ph;
  }
}

TEST(EffectWorkedExample, SlideDownAndColumnsHoldAtThePictureHeight) {
  const EffectGeometry g{40, 7, 40, 7};
  SlideState down{0, 2}, columns{0, 2};
  std::vector<int> a, c;
  for (bool ended = false; !ended;) {
    Recorder r;
    ended = StepSlideDown(down, g, r);
    a.push_back(r.copies.at(0).h);
  }
  for (bool ended = false; !ended;) {
    Recorder r;
    ended = StepColumns(columns, g, r);
    c.push_back(r.copies.at(0).h);
  }
  EXPECT_EQ(a, (std::vector<int>{2, 4, 6, 7}));
  EXPECT_EQ(c, (std::vector<int>{2, 4, 6, 7}));
}

TEST(EffectWorkedExample, SlideRightAndLeftOnTenColumns) {
  const EffectGeometry g{10, 8, 10, 8};
  SlideState right{0, 4}, left{-1, 4};
  std::vector<int> ra, la;
  for (bool ended = false; !ended;) {
    Recorder r;
    ended = StepSlideRight(right, g, r);
    ra.push_back(right.a);
    ASSERT_EQ(r.copies.size(), 2u);  // bands of 4 rows at 0 and 4
    EXPECT_TRUE(Same(r.copies[1], {0, 4, right.a, 4, 10 - right.a, 4}));
  }
  for (bool ended = false; !ended;) {
    Recorder r;
    ended = StepSlideLeft(left, g, r);
    la.push_back(left.a);
    EXPECT_TRUE(Same(r.copies.at(0), {left.a, 0, 10 - left.a, 4, 0, 0}));
  }
  EXPECT_EQ(ra, (std::vector<int>{4, 8, 10}));
  EXPECT_EQ(la, (std::vector<int>{6, 2, 0}));
}

TEST(EffectWorkedExample, BoxInOnALandscapePictureKeepsSteppingAfterTheFrameMeets) {
  const EffectGeometry g{60, 10, 60, 10};
  BoxState s{0, 0, 2, 2};
  int steps = 0, emptySteps = 0;
  for (bool ended = false; !ended;) {
    Canvas canvas(60, 10);
    ended = StepBoxIn(s, g, canvas);
    ++steps;
    if (canvas.drawn == 0) ++emptySteps;
  }
  // Strips at b = 0, 2, 4; from a = 6 on nothing is left to draw until a
  // passes 30.
  EXPECT_EQ(steps, 16);
  EXPECT_EQ(emptySteps, 13);
}

TEST(EffectWorkedExample, SpiralInOnSixteenPixelsEndsWithTheMiddleBand) {
  const EffectGeometry g{16, 16, 16, 16};
  SpiralState s{0, 8, 1};
  Recorder first, second;
  EXPECT_FALSE(StepSpiralIn(s, g, first));
  EXPECT_EQ(s.a, 8);
  EXPECT_TRUE(StepSpiralIn(s, g, second));
  EXPECT_EQ(s.a, 16);
  EXPECT_TRUE(Same(second.copies.back(), {0, 8, 16, 8, 0, 8}));
}

TEST(EffectWorkedExample, RandomBlocksCopiesEveryCellOnce) {
  const EffectGeometry g{100, 60, 100, 60};
  RandomBlocksModel model(g, ClassicRand);
  EXPECT_EQ(model.state.columns, 4);
  EXPECT_EQ(model.state.rows, 2);
  std::set<std::pair<int, int>> cells;
  int steps = 0;
  for (bool ended = false; !ended;) {
    Recorder r;
    ended = model.Step(g, r);
    ++steps;
    ASSERT_EQ(r.copies.size(), 1u);
    const EffectCopy &c = r.copies[0];
    EXPECT_EQ(c.w, 32);
    EXPECT_TRUE(cells.insert({c.sx / 32, c.sy / 32}).second) << "cell copied twice";
  }
  EXPECT_EQ(steps, 8);
  EXPECT_EQ(cells.size(), 8u);
}

TEST(EffectWorkedExample, ColumnsOnFortyPixelsHaveThreeStrips) {
  const EffectGeometry g{40, 20, 40, 20};
  SlideState s{0, 2};
  Recorder r;
  StepColumns(s, g, r);
  ASSERT_EQ(r.copies.size(), 3u);
  EXPECT_TRUE(Same(r.copies[0], {0, 0, 16, 2, 0, 18}));   // from the top
  EXPECT_TRUE(Same(r.copies[1], {32, 0, 16, 2, 32, 18}));  // from the top
  EXPECT_TRUE(Same(r.copies[2], {16, 18, 16, 2, 16, 0}));  // from the bottom
}

TEST(EffectWorkedExample, BandsAlternateFromTheLeftAndFromTheRight) {
  const EffectGeometry g{60, 40, 50, 40};  // narrower than the rectangle
  SlideState s{0, 16};
  Recorder r;
  StepBands(s, g, r);
  ASSERT_EQ(r.copies.size(), 3u);  // bands at rows 0, 16, 32
  EXPECT_TRUE(Same(r.copies[0], {0, 0, 16, 16, 34, 0}));
  EXPECT_TRUE(Same(r.copies[1], {34, 16, 16, 16, 0, 16}));  // placed by pw, not by W
  EXPECT_TRUE(Same(r.copies[2], {0, 32, 16, 16, 34, 32}));
}

// ------------------------------------------------------------------ waits

TEST(EffectWaits, SpiralsWaitAfterEveryBlockAndOnceMore) {
  const EffectGeometry g{16, 16, 16, 16};
  SpiralState in{0, 8, 1};
  Canvas canvas(16, 16);
  StepSpiralIn(in, g, canvas);
  // Top 2 blocks, right 3, bottom 3, left 2, and the wait after the top.
  EXPECT_EQ(canvas.copies, 10);
  EXPECT_EQ(canvas.waitedMs, 11);

  SpiralState out{-1, 8, 1};
  Canvas other(16, 16);
  StepSpiralOut(out, g, other);
  EXPECT_EQ(other.waitedMs, other.copies + 1);
}

TEST(EffectWaits, SpiralsWaitAfterEveryPthBlockOfASide) {
  const EffectGeometry g{64, 64, 64, 64};
  SpiralState s{0, 8, 3};
  Canvas canvas(64, 64);
  StepSpiralIn(s, g, canvas);
  // Sides of 8, 9, 9 and 8 blocks wait after blocks 3, 6 (and 9): 2 + 3 + 3 + 2, plus one.
  EXPECT_EQ(canvas.copies, 34);
  EXPECT_EQ(canvas.waitedMs, 11);
}

TEST(EffectWaits, BandsWaitFortyMillisecondsPerStepAndNothingElseWaits) {
  const EffectGeometry g{48, 48, 48, 48};
  for (int index : kEffectIndices) {
    auto model = MakeModel(index, g);
    Canvas canvas(48, 48);
    const int steps = RunToEnd(*model, g, canvas);
    if (index == 12) {
      EXPECT_EQ(canvas.waitedMs, 40 * steps);
    } else if (index != 8 && index != 9) {
      EXPECT_EQ(canvas.waits, 0) << "effect " << index;
    }
  }
}

// ---------------------------------------------------------- random blocks

TEST(RandomBlocksGrid, RefusesWhatItCannotFinish) {
  RandomBlocksState s;
  EXPECT_FALSE(s.MakeGrid(0, 10));
  EXPECT_FALSE(s.MakeGrid(10, -1));
  // 32769 columns: rand() % columns with 15-bit numbers never reaches the
  // last one, so the effect could not end.
  EXPECT_FALSE(s.MakeGrid(32 * 32768 + 1, 1));
  EXPECT_TRUE(s.MakeGrid(32 * 32768, 1));
  EXPECT_EQ(s.columns, 32768);
  EXPECT_EQ(s.clearCells, 32768);
  EXPECT_FALSE(s.MakeGrid(INT_MAX, INT_MAX));  // (32 + pw - 1) must not wrap to a small grid
}

TEST(RandomBlocksGrid, NoGridEndsAtOnceWithoutACopy) {
  RandomBlocksState s;
  Recorder r;
  EXPECT_TRUE(StepRandomBlocks(s, r, ClassicRand));
  EXPECT_TRUE(r.copies.empty());
}

// ------------------------------------------------------------- big sides

TEST(EffectSteps, SidesNearTheThirtyTwoBitLimitDoNotOverflow) {
  const EffectGeometry g{240, 320, INT_MAX, INT_MAX - 1};
  SlideState down{0, 2}, up{-1, 2}, bands{INT_MAX - 3, 16};
  Recorder r;
  EXPECT_FALSE(StepSlideDown(down, g, r));
  EXPECT_TRUE(Same(r.copies.back(), {0, 0, 240, 2, 0, INT_MAX - 3}));
  EXPECT_FALSE(StepSlideUp(up, g, r));
  EXPECT_EQ(up.a, INT_MAX - 3);
  const EffectGeometry flat{240, 1, INT_MAX, 1};
  EXPECT_TRUE(StepBands(bands, flat, r));  // a held at pw, not wrapped
  EXPECT_EQ(bands.a, INT_MAX);
}

}  // namespace
}  // namespace effect_test
