// CEffect and the twelve effect classes on a real window and the manual
// clock: step counts and final frames on the screen, the choice by index,
// the end message, the timer's life and the waits.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "effect_model.h"
#include "effect_window.h"
#include "effects/effect_catalogue.h"

namespace effect_test {
namespace {

// An effect class that counts its steps.
template <typename Effect>
class Counted final : public Effect {
 public:
  // The counter belongs to the test and must outlive the effect, since a step writes through this
  // pointer.
  explicit Counted(int *steps) : steps_(steps) {}
  void Step() override {
    // Counted before the base step runs, so nothing here touches the object afterwards, even if
    // that step leads to its deletion.
    ++*steps_;
    Effect::Step();
  }

 private:
  int *steps_;
};

// Ties an effect index to a factory for the counting subclass and to the type of the plain class.
// The factory's objects are of type Counted<cls>, so `type` is for comparing with what
// CreateEffect returns, not with what `make` returns.
struct EffectClass {
  int index;
  const char *name;
  std::unique_ptr<CEffect> (*make)(int *steps);
  const std::type_info &type;
};

template <typename Effect>
std::unique_ptr<CEffect> MakeCounted(int *steps) {
  return std::make_unique<Counted<Effect>>(steps);
}

#define EFFECT_CLASS(index, cls) EffectClass{index, #cls, &MakeCounted<cls>, typeid(cls)}
// Index 1 has no entry because CreateEffect takes it as a random choice. Positions therefore don't
// match indices (index 2 sits at position 1), and lookups go through ClassOf.
const EffectClass kClasses[] = {
    EFFECT_CLASS(0, CWipeDownEffect),    EFFECT_CLASS(2, CSlideDownEffect), EFFECT_CLASS(3, CSlideUpEffect),
    EFFECT_CLASS(4, CSlideRightEffect),  EFFECT_CLASS(5, CSlideLeftEffect), EFFECT_CLASS(6, CBoxInEffect),
    EFFECT_CLASS(7, CBoxOutEffect),      EFFECT_CLASS(8, CSpiralInEffect),  EFFECT_CLASS(9, CSpiralOutEffect),
    EFFECT_CLASS(10, CRandomBlocksEffect), EFFECT_CLASS(11, CColumnsEffect), EFFECT_CLASS(12, CBandsEffect),
};
#undef EFFECT_CLASS

const EffectClass &ClassOf(int index) {
  for (const EffectClass &c : kClasses)
    if (c.index == index) return c;
  // An index outside the table yields the wipe down entry, so callers must pass one that is
  // listed.
  return kClasses[0];
}

// What a finished effect must leave on the screen: the picture wherever the
// rectangle (at x, y) and the picture overlap, and nothing outside the
// picture's own area. Returns the first wrong pixel, for the message.
std::string CheckFinalFrame(int x, int y, int w, int h, int pw, int ph) {
  ScreenPixels screen;
  for (int sy = 0; sy < kScreenHeight; ++sy) {
    for (int sx = 0; sx < kScreenWidth; ++sx) {
      const int px = sx - x, py = sy - y;
      const bool inPicture = px >= 0 && py >= 0 && px < pw && py < ph;
      // Pixels inside the picture but beyond the rectangle are accepted either way: with an 80 x
      // 60 picture in a 64 x 48 rectangle, px = 70 is not checked. A picture size of 0 x 0 puts no
      // pixel inside, so the call then demands a wholly black screen.
      const bool mustShow = inPicture && px < w && py < h;
      const uint32_t got = screen.At(sx, sy);
      if (mustShow && got != PictureColour(px, py))
        return "picture pixel (" + std::to_string(px) + ", " + std::to_string(py) + ") missing";
      if (!inPicture && got != 0)
        return "screen (" + std::to_string(sx) + ", " + std::to_string(sy) + ") drawn outside the picture";
    }
  }
  return "";
}

class EffectClassTest : public EffectWindowTest {
 protected:
  // Runs one effect class to its end; returns its step count.
  int RunEffect(const EffectClass &c, int x, int y, int w, int h, HBITMAP picture) {
    int steps = 0;
    std::unique_ptr<CEffect> effect = c.make(&steps);
    effect->Init(host_, x, y, w, h, picture);
    effect->Start(10);
    EXPECT_TRUE(RunUntilDone()) << c.name;
    // Holds only if the log was empty before the run, so callers that run several classes clear it
    // between them.
    EXPECT_EQ(Done(), 1) << c.name;
    // The end message carries the effect's address; the effect is still alive here, owned by the
    // local pointer.
    EXPECT_EQ(DoneLog().back().effect, reinterpret_cast<WPARAM>(effect.get()));
    EXPECT_EQ(DoneLog().back().lp, 0);
    EXPECT_FALSE(effect->Running());
    return steps;
  }
};

// ----------------------------------------------------------- the classes

TEST_F(EffectClassTest, StepCountsOnA240x180Rectangle) {
  // Pairs of index and step count. Wipe down takes a step per row, hence 180. Random blocks takes
  // one per 32-pixel cell, with partial cells counted: 240 / 32 rounds up to 8 columns and 180 /
  // 32 to 6 rows, giving 48.
  const std::pair<int, int> expected[] = {{0, 180}, {2, 90}, {3, 91},  {4, 60},  {5, 60},  {6, 61},
                                          {7, 46},  {8, 12}, {9, 13},  {10, 48}, {11, 90}, {12, 15}};
  BitmapOwner picture = MakePicture(240, 180);
  for (const auto &[index, steps] : expected) {
    DoneLog().clear();
    ClearScreen();
    const EffectClass &c = ClassOf(index);
    EXPECT_EQ(RunEffect(c, 0, 0, 240, 180, picture.get()), steps) << c.name;
    EXPECT_EQ(CheckFinalFrame(0, 0, 240, 180, 240, 180), "") << c.name;
  }
}

struct FrameCase {
  const char *name;
  int x, y, w, h;  // the rectangle
  int pw, ph;      // the picture
};

class EffectFinalFrameTest : public EffectClassTest, public testing::WithParamInterface<FrameCase> {};

// Every class, run by its timer, ends with the picture in place and as many
// steps as its plain model takes, wherever the rectangle lies.
TEST_P(EffectFinalFrameTest, EveryClassEndsWithThePictureInPlace) {
  const FrameCase &f = GetParam();
  BitmapOwner picture = MakePicture(f.pw, f.ph);
  ASSERT_TRUE(picture);
  for (const EffectClass &c : kClasses) {
    DoneLog().clear();
    ClearScreen();
    const EffectGeometry g{f.w, f.h, f.pw, f.ph};
    // The model runs first and shares crt_rand with the effect, so numbers it draws are gone when
    // the effect starts. Only the step count and the final frame are compared, not the order in
    // which blocks appear.
    auto model = MakeModel(c.index, g, crt_rand);
    Canvas canvas(f.pw, f.ph);
    const int modelSteps = RunToEnd(*model, g, canvas);
    EXPECT_EQ(RunEffect(c, f.x, f.y, f.w, f.h, picture.get()), modelSteps) << c.name;
    EXPECT_EQ(CheckFinalFrame(f.x, f.y, f.w, f.h, f.pw, f.ph), "") << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EffectFinalFrameTest,
                         testing::Values(FrameCase{"Even", 8, 12, 64, 48, 64, 48},
                                         FrameCase{"Odd", 8, 12, 64, 48, 37, 23},
                                         FrameCase{"OnePixel", 100, 200, 64, 48, 1, 1},
                                         FrameCase{"LargerThanRect", 8, 12, 64, 48, 80, 60}),
                         [](const testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.name); });

TEST_F(EffectClassTest, WipeDownShowsOneMoreRowPerStepWhereverTheRectangleLies) {
  BitmapOwner picture = MakePicture(50, 20);
  int steps = 0;
  auto effect = ClassOf(0).make(&steps);
  effect->Init(host_, 30, 40, 50, 20, picture.get());
  effect->Start(10);
  for (int k = 1; k <= 5; ++k) {
    // One timer period, so exactly one step. After step 3, for example, screen row 42 shows
    // picture row 2 and row 43 is still black; x = 30 and x = 79 are the first and last of the 50
    // columns.
    plathost::RunFor(10);
    ASSERT_EQ(steps, k);
    ScreenPixels screen;
    EXPECT_EQ(screen.At(30, 40 + k - 1), PictureColour(0, k - 1));
    EXPECT_EQ(screen.At(79, 40 + k - 1), PictureColour(49, k - 1));
    EXPECT_EQ(screen.At(30, 40 + k), 0u);
  }
}

TEST_F(EffectClassTest, RandomBlocksComeInTheOrderOfTheRuntimeGenerator) {
  // A fresh process: the never-seeded generator gives 41, 18467, 6334, ...
  // so the 4 x 2 grid of a 100 x 60 picture fills in this order (column, row).
  const std::pair<int, int> order[] = {{1, 1}, {2, 0}, {1, 0}, {3, 0}, {2, 1}, {0, 0}, {3, 1}, {0, 1}};
  // Seeding with 1 gives the same sequence as never seeding. The order follows from pairs of
  // draws, column then row: 41 % 4 = 1 and 18467 % 2 = 1 give (1, 1), then 6334 % 4 = 2 and 26500
  // % 2 = 0 give (2, 0). A pair that hits a filled cell uses up no step.
  crt_srand(1);
  BitmapOwner picture = MakePicture(100, 60);
  int steps = 0;
  auto effect = ClassOf(10).make(&steps);
  effect->Init(host_, 0, 0, 100, 60, picture.get());
  effect->Start(10);
  for (size_t k = 0; k < std::size(order); ++k) {
    plathost::RunFor(10);
    ASSERT_EQ(steps, int(k + 1));
    ScreenPixels screen;
    for (size_t n = 0; n < std::size(order); ++n) {
      // Samples the middle of a 32-pixel cell, held inside the picture because edge cells are cut
      // off: column 3 would give 112 and is pulled back to 99.
      const int cx = std::min(32 * order[n].first + 16, 99), cy = std::min(32 * order[n].second + 16, 59);
      // Cells up to k must be visible and later ones still black, which checks the order and that
      // a step fills a single cell.
      EXPECT_EQ(screen.At(cx, cy) != 0, n <= k) << "cell " << n << " after step " << k + 1;
    }
  }
  EXPECT_EQ(Done(), 1);
}

// ------------------------------------------------------------- the choice

const std::type_info &TypeOf(const std::unique_ptr<CEffect> &effect) {
  // typeid on a reference to a polymorphic object gives its dynamic type, so the pointer must not
  // be null.
  const CEffect &object = *effect;
  return typeid(object);
}

TEST(CreateEffect, EachIndexGivesItsClassAndAnyOtherWipesDown) {
  for (const EffectClass &c : kClasses) {
    auto effect = CreateEffect(c.index);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(TypeOf(effect), c.type) << "index " << c.index;
  }
  // Takes the nearest values on both sides of the valid range as well as extremes; 1 is left out
  // because its result is random.
  for (int index : {-1, 13, 1000, INT_MIN}) EXPECT_EQ(TypeOf(CreateEffect(index)), typeid(CWipeDownEffect));
}

TEST(CreateEffect, RandomIndexDrawsOneNumberPerTransition) {
  // 41, 18467, 6334, 26500, 19169 give rand() % 11 + 2 = 10, 11, 11, 3, 9.
  crt_srand(1);
  // Worked through: 41 % 11 = 8, plus 2 is 10; 26500 % 11 = 1, plus 2 is 3. The formula spans 2 to
  // 12, so a random choice never yields index 0.
  for (int index : {10, 11, 11, 3, 9}) {
    EXPECT_EQ(TypeOf(CreateEffect(1)), ClassOf(index).type) << "expected index " << index;
  }
  crt_srand(1);
  CreateEffect(1);
  EXPECT_EQ(crt_rand(), 18467);  // exactly one draw was taken
}

// ------------------------------------------------------ the timer's life

TEST_F(EffectClassTest, WithoutAPictureTheFirstStepEndsAndDrawsNothing) {
  int steps = 0;
  auto effect = ClassOf(2).make(&steps);
  effect->Init(host_, 0, 0, 240, 320, nullptr);
  effect->Start(10);
  // Long enough for ten steps, so a count of 1 shows that the first one ended the run.
  plathost::RunFor(100);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(Done(), 1);
  EXPECT_FALSE(effect->Running());
  EXPECT_EQ(CheckFinalFrame(0, 0, 0, 0, 0, 0), "");
}

TEST_F(EffectClassTest, NoStepFollowsTheEnd) {
  BitmapOwner picture = MakePicture(20, 5);
  int steps = 0;
  auto effect = ClassOf(0).make(&steps);
  effect->Init(host_, 0, 0, 20, 5, picture.get());
  effect->Start(10);
  // Twenty periods for a five-row picture: the remaining time would reveal extra steps or a second
  // end message.
  plathost::RunFor(200);
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(Done(), 1);
}

TEST_F(EffectClassTest, DestroyingARunningEffectStopsItsTimerAndLeavesTheWindowsSlotEmpty) {
  BitmapOwner picture = MakePicture(240, 180);
  int steps = 0;
  auto effect = ClassOf(6).make(&steps);
  effect->Init(host_, 0, 0, 240, 180, picture.get());
  // Init stores the effect's address in the window's user data, and the destructor must clear it
  // again or the window would keep a dangling pointer.
  EXPECT_EQ(GetWindowLongW(host_, GWL_USERDATA), reinterpret_cast<LONG_PTR>(effect.get()));
  effect->Start(10);
  // Five steps of the 61 this class needs at this size, so the effect is destroyed in mid-run.
  plathost::RunFor(50);
  EXPECT_EQ(steps, 5);
  effect.reset();
  EXPECT_EQ(GetWindowLongW(host_, GWL_USERDATA), 0);
  plathost::RunFor(100);
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(Done(), 0);
}

TEST_F(EffectClassTest, StopPausesARunAndStartGoesOnFromWhereItWas) {
  BitmapOwner picture = MakePicture(20, 8);
  int steps = 0;
  auto effect = ClassOf(0).make(&steps);
  effect->Init(host_, 0, 0, 20, 8, picture.get());
  effect->Start(10);
  plathost::RunFor(30);
  effect->Stop();
  EXPECT_FALSE(effect->Running());
  plathost::RunFor(100);
  EXPECT_EQ(steps, 3);
  effect->Start(10);
  EXPECT_TRUE(RunUntilDone());
  // Three steps before the pause and five after make the eight rows; a restart from the top would
  // have counted 11.
  EXPECT_EQ(steps, 8);  // the fields are not reset
}

TEST_F(EffectClassTest, StartingTwiceKeepsOneTimerAndShortIntervalsStepEveryTenMilliseconds) {
  BitmapOwner picture = MakePicture(240, 180);
  // Ten steps in 100 ms for all three intervals: a second timer would double the count, and
  // intervals below 10 ms are raised to 10. The 180-row picture keeps the run from ending early.
  for (UINT interval : {10u, 1u, 0u}) {
    int steps = 0;
    auto effect = ClassOf(0).make(&steps);
    effect->Init(host_, 0, 0, 240, 180, picture.get());
    effect->Start(interval);
    effect->Start(interval);
    plathost::RunFor(100);
    EXPECT_EQ(steps, 10) << "interval " << interval;
  }
}

TEST_F(EffectClassTest, TheReceiverMayDestroyTheEffectWhileHandlingItsEnd) {
  BitmapOwner picture = MakePicture(16, 4);
  for (const EffectClass &c : kClasses) {
    int steps = 0;
    // Ownership is released because the handler below deletes the effect; a smart pointer would
    // delete it a second time.
    CEffect *effect = c.make(&steps).release();
    OnDone() = [&](WPARAM wp) { delete reinterpret_cast<CEffect *>(wp); };
    effect->Init(host_, 0, 0, 16, 4, picture.get());
    effect->Start(10);
    DoneLog().clear();
    EXPECT_TRUE(RunUntilDone()) << c.name;
    plathost::RunFor(50);  // the deleted effect's timer is gone with it
    EXPECT_EQ(Done(), 1) << c.name;
  }
}

TEST_F(EffectClassTest, APictureHeldByAnotherDeviceContextDrawsNothingAndStillEnds) {
  BitmapOwner picture = MakePicture(20, 5);
  ScreenDcOwner screen;
  MemoryDcOwner other(screen.get());
  // GDI lets a bitmap be selected into only one device context at a time, so the effect can't
  // select the picture while this guard holds it. The guard is declared after the context and the
  // picture and thus lets go before either is destroyed.
  SelectionGuard held(other.get(), AsGdiObj(picture.get()));
  int steps = 0;
  auto effect = ClassOf(0).make(&steps);
  effect->Init(host_, 0, 0, 20, 5, picture.get());
  effect->Start(10);
  EXPECT_TRUE(RunUntilDone());
  // The step count is the same as for a picture that can be drawn: five rows, five steps.
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(CheckFinalFrame(0, 0, 0, 0, 0, 0), "");
}

TEST_F(EffectClassTest, WaitsInsideAStepRunOnThePlatformClock) {
  BitmapOwner picture = MakePicture(16, 16);
  const std::pair<int, DWORD> cases[] = {{12, 40}, {8, 11}, {0, 0}};  // bands, spiral in (10 blocks + 1), wipe
  for (const auto &[index, waitMs] : cases) {
    int steps = 0;
    auto effect = ClassOf(index).make(&steps);
    effect->Init(host_, 0, 0, 16, 16, picture.get());
    effect->Start(10);
    const DWORD before = GetTickCount();
    // Called directly rather than by the timer, so the clock moves only by the waits inside the
    // step. The exact comparison below would fail if a wait used real time instead.
    effect->Step();
    EXPECT_EQ(GetTickCount() - before, waitMs) << ClassOf(index).name;
  }
}

}  // namespace
}  // namespace effect_test
