// Animated GIFs and multi-page TIFFs in the view, on the manual clock: the
// frame timer at the first frame's delay, paging every 200 ms, play once
// and stay on the last frame, rotation refused until the sequence ends;
// and a 20-frame animation playing while the host zooms, turns, drags and
// opens other files.
#include <gtest/gtest.h>

#include <string>

#include "fixture_writers.h"
#include "viewer_fixture.h"

namespace {

using viewer_test::ViewerTest;

// A 32 x 16 picture fitted to the 240 x 320 view lies in rows 100..219;
// turned a quarter it covers columns 40..199 of every row, so (50, 50)
// tells whether the turn happened.
constexpr int kProbeX = 120, kProbeY = 160;
constexpr int kTurnX = 50, kTurnY = 50;

class AnimationTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    plathost::SetModulePath(plathost::ToDevicePath(std::string(LX_BIN_DIR) + "/animation_test.exe"));
    MakeView(RGB(0, 0, 0));
  }
  void TearDown() override {
    ViewerTest::TearDown();
    plathost::SetModulePath(u"");
  }
  // Advances the manual clock and lets any frame step finish and paint.
  static void Advance(DWORD ms) {
    plathost::RunFor(ms);
    Idle();
  }
  static std::u16string Fixture(const std::string &name) { return plathost::ToDevicePath(fixtures::TempDir() + "/" + name); }
};

TEST_F(AnimationTest, GifPlaysOnceAtTheFirstFramesDelay) {
  ASSERT_TRUE(fixtures::WriteSolidGif(fixtures::TempDir() + "/rgb.gif", 32, 16,
                                      {{255, 0, 0, 10}, {0, 255, 0, 50}, {0, 0, 255, 50}}));
  ASSERT_EQ(OpenAndWait(Fixture("rgb.gif")), LX_OK);
  EXPECT_EQ(ScreenPixel(kProbeX, kProbeY), 0xF80000u);
  Advance(99);
  EXPECT_EQ(ScreenPixel(kProbeX, kProbeY), 0xF80000u);
  // Refused while the sequence runs: the picture stays unturned.
  zrLxRotate(handle_, 90);
  Idle();
  EXPECT_EQ(ScreenPixel(kTurnX, kTurnY), 0u);
  Advance(1);  // 100 ms: frame 2
  EXPECT_EQ(ScreenPixel(kProbeX, kProbeY), 0x00FC00u);
  zrLxRotate(handle_, 90);
  Idle();
  EXPECT_EQ(ScreenPixel(kTurnX, kTurnY), 0u);
  Advance(100);  // 200 ms: frame 3, the last, though its own delay is 500 ms
  EXPECT_EQ(ScreenPixel(kProbeX, kProbeY), 0x0000F8u);
  // No loop back to frame 1.
  Advance(1000);
  EXPECT_EQ(ScreenPixel(kProbeX, kProbeY), 0x0000F8u);
  zrLxRotate(handle_, 90);
  Idle();
  EXPECT_EQ(ScreenPixel(kTurnX, kTurnY), 0x0000F8u);
}

TEST_F(AnimationTest, GifWithZeroFirstDelayStaysAndTurns) {
  ASSERT_TRUE(fixtures::WriteSolidGif(fixtures::TempDir() + "/still.gif", 32, 16, {{255, 0, 0, 0}, {0, 255, 0, 10}}));
  ASSERT_EQ(OpenAndWait(Fixture("still.gif")), LX_OK);
  Advance(1000);
  EXPECT_EQ(ScreenPixel(kProbeX, kProbeY), 0xF80000u);
  zrLxRotate(handle_, 90);
  Idle();
  EXPECT_EQ(ScreenPixel(kTurnX, kTurnY), 0xF80000u);
}

TEST_F(AnimationTest, TiffPagesEvery200Ms) {
  ASSERT_TRUE(fixtures::WriteSolidTiff(fixtures::TempDir() + "/pages.tif",
                                       {{32, 16, 255, 0, 0}, {32, 16, 0, 255, 0}, {32, 16, 0, 0, 255}}));
  ASSERT_EQ(OpenAndWait(Fixture("pages.tif")), LX_OK);
  EXPECT_EQ(ScreenPixel(kProbeX, kProbeY), 0xF80000u);
  Advance(199);
  EXPECT_EQ(ScreenPixel(kProbeX, kProbeY), 0xF80000u);
  Advance(1);
  EXPECT_EQ(ScreenPixel(kProbeX, kProbeY), 0x00FC00u);
  Advance(200);
  EXPECT_EQ(ScreenPixel(kProbeX, kProbeY), 0x0000F8u);
  // The tick at 600 ms ends the sequence; only then may the picture turn.
  zrLxRotate(handle_, 90);
  Idle();
  EXPECT_EQ(ScreenPixel(kTurnX, kTurnY), 0u);
  Advance(200);
  Advance(1000);
  EXPECT_EQ(ScreenPixel(kProbeX, kProbeY), 0x0000F8u);
  zrLxRotate(handle_, 90);
  Idle();
  EXPECT_EQ(ScreenPixel(kTurnX, kTurnY), 0x0000F8u);
}

// The host keeps working the view while a 20-frame animation plays; run
// under the sanitizer builds this checks the frame steps against zoom,
// turn, drag, paint and replacing the photo.
TEST_F(AnimationTest, HostWorksTheViewWhileAGifPlays) {
  std::vector<fixtures::GifFrame> frames;
  for (int i = 0; i < 20; ++i) frames.push_back({uint8_t(i * 12), uint8_t(255 - i * 12), 40, 2});
  ASSERT_TRUE(fixtures::WriteSolidGif(fixtures::TempDir() + "/twenty.gif", 64, 48, frames));
  ASSERT_TRUE(fixtures::WriteSolidTiff(fixtures::TempDir() + "/two.tif", {{40, 30, 1, 2, 3}, {30, 40, 4, 5, 6}}));
  const std::u16string gif = Fixture("twenty.gif");
  const std::u16string tif = Fixture("two.tif");
  for (int round = 0; round < 6; ++round) {
    ASSERT_EQ(OpenAndWait(round % 3 == 2 ? tif : gif), LX_OK);
    for (int step = 0; step < 8; ++step) {
      plathost::RunFor(17);
      zrLxZoom(handle_, step % 2);
      zrLxRotate(handle_, 90 * step);
      Space();
      Drag(120, 160, 7 - step, step - 3);
      plathost::RunFor(9);
      zrLxZoom10(handle_);
    }
    Idle();
  }
  int w = 0, h = 0;
  zrLxGetPhotoSize(handle_, &w, &h);
  EXPECT_GT(w, 0);
}

}  // namespace
