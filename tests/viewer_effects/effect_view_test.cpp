// The effect demonstration window on the manual clock: the cycle of
// transitions and pauses, painting, pictures smaller than the window, the
// choice of effect per transition, failed creation, and the two exports
// that make and end it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <typeinfo>

#include "effect_window.h"
#include "effects/effect_catalogue.h"
#include "effects/effect_view.h"

namespace effect_test {
namespace {

constexpr uint32_t kRed = 0xF80000;
constexpr uint32_t kBlue = 0x0000F8;

class EffectViewTest : public EffectWindowTest {
 protected:
  void SetUp() override {
    EffectWindowTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("lxfx-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    EffectWindowTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // A 24-bit BMP in the test's folder; its device-style path.
  std::u16string Bmp(const std::string &name, int w, int h, uint32_t solid = 0) {
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(WriteBmp24(path, w, h, solid));
    return plathost::ToDevicePath(path);
  }
  std::u16string Missing() const { return plathost::ToDevicePath((dir_ / "missing.bmp").string()); }

  // Runs the clock until the window has finished `count` more transitions.
  static bool RunTransitions(const CWndEffectView &view, int count, int limitMs = 100000) {
    for (int t = 0; t < limitMs && count > 0; t += 10) {
      const bool before = view.ShowingA();
      plathost::RunFor(10);
      if (view.ShowingA() != before) --count;
    }
    return count == 0;
  }

  std::filesystem::path dir_;
};

TEST_F(EffectViewTest, ShowsBThenWipesInARowEveryTenMillisecondsAndPausesBeforeTheNext) {
  const std::u16string a = Bmp("a.bmp", 240, 320, kRed), b = Bmp("b.bmp", 240, 320, kBlue);
  CWndEffectView view;
  ASSERT_TRUE(view.Create(host_, a.c_str(), b.c_str(), 0));
  EXPECT_EQ(view.GetRuntimeClassName(), std::string("CWndEffectView"));
  EXPECT_EQ(view.GetDlgCtrlID(), 1001);
  RECT rc;
  view.GetClientRect(&rc);
  EXPECT_EQ(rc.right, kScreenWidth);
  EXPECT_EQ(rc.bottom, kScreenHeight);
  Idle();
  EXPECT_EQ(ScreenPixels().At(120, 0), kBlue);  // the first paint shows B

  // Timer 101 fires at 100 ms, the wipe's steps every 10 ms after it: at
  // 100 + 10k ms rows 0..k-1 are red and row k is blue.
  plathost::RunFor(100);
  for (int k = 1; k <= 3; ++k) {
    plathost::RunFor(10);
    ScreenPixels screen;
    EXPECT_EQ(screen.At(120, k - 1), kRed) << k;
    EXPECT_EQ(screen.At(120, k), kBlue) << k;
  }
  // The wipe ends after 320 steps, at 3300 ms; the next one begins 200 ms
  // later and brings B back.
  plathost::RunFor(3300 - 130);
  EXPECT_TRUE(view.ShowingA());
  EXPECT_EQ(ScreenPixels().At(120, 319), kRed);
  plathost::RunFor(200);
  EXPECT_EQ(ScreenPixels().At(120, 0), kRed);
  plathost::RunFor(10);
  EXPECT_EQ(ScreenPixels().At(120, 0), kBlue);
  EXPECT_EQ(ScreenPixels().At(120, 1), kRed);

}

TEST_F(EffectViewTest, PaintingShowsThePictureTheLastTransitionBroughtIn) {
  const std::u16string a = Bmp("a.bmp", 240, 320, kRed), b = Bmp("b.bmp", 240, 320, kBlue);
  CWndEffectView view;
  ASSERT_TRUE(view.Create(host_, a.c_str(), b.c_str(), 12));
  for (uint32_t shown : {kRed, kBlue}) {
    ASSERT_TRUE(RunTransitions(view, 1));
    HDC dc = GetDC(view.m_hWnd);
    BitBlt(dc, 0, 0, kScreenWidth, kScreenHeight, nullptr, 0, 0, BLACKNESS);
    ReleaseDC(view.m_hWnd, dc);
    view.Invalidate(FALSE);
    Idle();
    EXPECT_EQ(ScreenPixels().At(200, 300), shown);
  }
}

TEST_F(EffectViewTest, APictureSmallerThanTheWindowIsDrawnOnlyInItsOwnArea) {
  const std::u16string a = Bmp("a.bmp", 100, 60), b = Bmp("b.bmp", 100, 60, kBlue);
  for (int index : {3, 11, 12, 0, 7}) {
    ClearScreen();
    CWndEffectView view;
    ASSERT_TRUE(view.Create(host_, a.c_str(), b.c_str(), index));
    ASSERT_TRUE(RunTransitions(view, 1)) << index;
    ScreenPixels screen;
    for (int y = 0; y < kScreenHeight; y += 3) {
      for (int x = 0; x < kScreenWidth; x += 3) {
        const uint32_t expected = x < 100 && y < 60 ? PictureColour(x, y) : 0;
        ASSERT_EQ(screen.At(x, y), expected) << "effect " << index << " at " << x << ", " << y;
      }
    }
  }
}

TEST_F(EffectViewTest, EachTransitionMakesItsEffectAnewFromTheIndex) {
  const std::u16string a = Bmp("a.bmp", 40, 30, kRed), b = Bmp("b.bmp", 40, 30, kBlue);
  {
    CWndEffectView view;
    ASSERT_TRUE(view.Create(host_, a.c_str(), b.c_str(), 13));
    for (int n = 0; n < 3; ++n) {
      ASSERT_TRUE(RunTransitions(view, 1));
      const CEffect &effect = *view.Effect();
      EXPECT_EQ(typeid(effect), typeid(CWipeDownEffect));
    }
  }
  // Random, on one generator with the blocks: 41 chooses 10 (random
  // blocks), whose 2 x 1 grid takes 18467, 6334, 26500 and 19169; then
  // 15724, 11478 and 29358 choose 7, 7 and 12.
  crt_srand(1);
  CWndEffectView view;
  ASSERT_TRUE(view.Create(host_, a.c_str(), b.c_str(), 1));
  for (const std::type_info *type :
       {&typeid(CRandomBlocksEffect), &typeid(CBoxOutEffect), &typeid(CBoxOutEffect), &typeid(CBandsEffect)}) {
    ASSERT_TRUE(RunTransitions(view, 1));
    const CEffect &effect = *view.Effect();
    EXPECT_EQ(typeid(effect), *type);
  }
}

TEST_F(EffectViewTest, AMissingPictureEndsItsTransitionsAtOnceAndTheCycleGoesOn) {
  const std::u16string b = Bmp("b.bmp", 40, 30, kBlue);
  CWndEffectView view;
  ASSERT_TRUE(view.Create(host_, Missing().c_str(), b.c_str(), 2));
  // A has no bitmap: its transition ends at its first step (110 ms).
  plathost::RunFor(110);
  EXPECT_TRUE(view.ShowingA());
  EXPECT_EQ(ScreenPixels().At(0, 0), kBlue);
  // B comes in again after the pause and 15 steps; then A fails again.
  ASSERT_TRUE(RunTransitions(view, 2, 1000));
  EXPECT_TRUE(view.ShowingA());
}

TEST_F(EffectViewTest, ACreationThatFailsLoadsNothingAndStartsNoTimer) {
  const std::u16string a = Bmp("a.bmp", 40, 30, kRed), b = Bmp("b.bmp", 40, 30, kBlue);
  CWndEffectView noParent;
  EXPECT_FALSE(noParent.Create(nullptr, a.c_str(), b.c_str(), 0));
  HWND gone = plathost::CreateHostWindow(0, 0, 10, 10, u"gone", nullptr);
  DestroyWindow(gone);
  CWndEffectView deadParent;
  EXPECT_FALSE(deadParent.Create(gone, a.c_str(), b.c_str(), 0));
  EXPECT_EQ(deadParent.m_hWnd, nullptr);
  plathost::RunFor(1000);
  EXPECT_EQ(noParent.Effect(), nullptr);
  EXPECT_EQ(deadParent.Effect(), nullptr);
  EXPECT_EQ(ScreenPixels().At(0, 0), 0u);
}

TEST_F(EffectViewTest, DestroyingTheWindowStopsTheRunningTransition) {
  const std::u16string a = Bmp("a.bmp", 240, 320, kRed), b = Bmp("b.bmp", 240, 320, kBlue);
  auto view = std::make_unique<CWndEffectView>();
  ASSERT_TRUE(view->Create(host_, a.c_str(), b.c_str(), 6));
  plathost::RunFor(300);
  ASSERT_NE(view->Effect(), nullptr);
  ASSERT_TRUE(view->Effect()->Running());
  view->DestroyWindow();
  EXPECT_EQ(view->Effect(), nullptr);
  const std::vector<uint8_t> before = plathost::ReadScreenRgb();
  plathost::RunFor(500);
  EXPECT_EQ(plathost::ReadScreenRgb(), before);  // no step drew after the window went
  view.reset();
}

TEST_F(EffectViewTest, TheParentsDestructionTakesTheTransitionAlong) {
  const std::u16string a = Bmp("a.bmp", 60, 40, kRed), b = Bmp("b.bmp", 60, 40, kBlue);
  HWND parent = plathost::CreateHostWindow(0, 0, 120, 80, u"parent", nullptr);
  CWndEffectView view;
  ASSERT_TRUE(view.Create(parent, a.c_str(), b.c_str(), 8));
  plathost::RunFor(150);
  ASSERT_NE(view.Effect(), nullptr);
  DestroyWindow(parent);
  EXPECT_EQ(view.m_hWnd, nullptr);
  EXPECT_EQ(view.Effect(), nullptr);
  plathost::RunFor(100);
}

// ------------------------------------------------------------ the exports

class EffectDemoExportTest : public EffectViewTest {
 protected:
  void SetUp() override {
    EffectViewTest::SetUp();
    handle_ = zrLxInit();
    ASSERT_NE(handle_, nullptr);
  }
  void TearDown() override {
    if (handle_) zrLxUnInit(handle_);
    EffectViewTest::TearDown();
  }
  LXHANDLE handle_ = nullptr;
};

TEST_F(EffectDemoExportTest, ASecondDemoReplacesTheFirstAndStopEndsIt) {
  const std::u16string a = Bmp("a.bmp", 240, 320, kRed), b = Bmp("b.bmp", 240, 320, kBlue);
  EXPECT_EQ(zrLxEffectDemo(handle_, host_, a.c_str(), b.c_str(), 0), 0);
  HWND first = GetDlgItem(host_, 1001);
  ASSERT_NE(first, nullptr);
  plathost::RunFor(200);  // the first window's wipe runs
  EXPECT_EQ(zrLxEffectDemo(handle_, host_, b.c_str(), a.c_str(), 0), 0);
  EXPECT_FALSE(IsWindow(first));
  HWND second = GetDlgItem(host_, 1001);
  ASSERT_NE(second, nullptr);
  Idle();
  EXPECT_EQ(ScreenPixels().At(120, 100), kRed);  // the second shows its B first
  plathost::RunFor(150);
  EXPECT_EQ(ScreenPixels().At(120, 4), kBlue);  // and wipes in its A

  EXPECT_EQ(zrLxEffectStop(handle_), 0);
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(GetDlgItem(host_, 1001), nullptr);
  EXPECT_EQ(zrLxEffectStop(handle_), 0);  // nothing left to stop
}

TEST_F(EffectDemoExportTest, WithoutAParentNoWindowIsKeptAndUnInitEndsARunningDemo) {
  const std::u16string a = Bmp("a.bmp", 40, 30, kRed), b = Bmp("b.bmp", 40, 30, kBlue);
  EXPECT_EQ(zrLxEffectDemo(handle_, nullptr, a.c_str(), b.c_str(), 0), 0);
  EXPECT_EQ(zrLxEffectDemo(nullptr, host_, a.c_str(), b.c_str(), 0), 0);
  EXPECT_EQ(GetDlgItem(host_, 1001), nullptr);
  EXPECT_EQ(zrLxEffectDemo(handle_, host_, a.c_str(), b.c_str(), 9), 0);
  HWND demo = GetDlgItem(host_, 1001);
  plathost::RunFor(150);
  EXPECT_EQ(zrLxUnInit(handle_), 0);
  handle_ = nullptr;
  EXPECT_FALSE(IsWindow(demo));
  plathost::RunFor(100);
}

}  // namespace
}  // namespace effect_test
