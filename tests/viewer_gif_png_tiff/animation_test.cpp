// Animated GIFs and multi-page TIFFs in the view, on the manual clock: the
// frame timer at the first frame's delay, paging every 200 ms, play once
// and stay on the last frame, rotation refused until the sequence ends;
// and a 20-frame animation playing while the host zooms, turns, drags and
// opens other files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// One step of a sequence: advance the clock, see which colour the probe
// shows, then (when asked) try a quarter turn, which only a finished
// sequence takes. A turn that takes is the last step of a row.
enum class Turn { kNone, kRefused, kTakes };
struct SequenceStep {
  DWORD advanceMs;
  uint32_t shown;
  Turn turn = Turn::kNone;
};

struct SequenceRow {
  const char *name;
  std::vector<fixtures::GifFrame> gifFrames;  // a GIF when not empty
  std::vector<fixtures::TiffPage> tiffPages;  // else a TIFF
  std::vector<SequenceStep> steps;
};

class Sequences : public AnimationTest, public ::testing::WithParamInterface<SequenceRow> {};

TEST_P(Sequences, PlayOnceStayOnTheLastAndTurnOnlyThen) {
  const SequenceRow &row = GetParam();
  const bool gif = !row.gifFrames.empty();
  const std::string file = std::string(row.name) + (gif ? ".gif" : ".tif");
  const std::string path = fixtures::TempDir() + "/" + file;
  ASSERT_TRUE(gif ? fixtures::WriteSolidGif(path, 32, 16, row.gifFrames)
                  : fixtures::WriteSolidTiff(path, row.tiffPages));
  ASSERT_EQ(OpenAndWait(Fixture(file)), LX_OK);
  DWORD at = 0;
  for (const SequenceStep &step : row.steps) {
    Advance(step.advanceMs);
    at += step.advanceMs;
    EXPECT_EQ(ScreenPixel(kProbeX, kProbeY), step.shown) << "at " << at << " ms";
    if (step.turn == Turn::kNone) continue;
    zrLxRotate(handle_, 90);
    Idle();
    EXPECT_EQ(ScreenPixel(kTurnX, kTurnY), step.turn == Turn::kTakes ? step.shown : 0u) << "turn at " << at << " ms";
  }
}

constexpr uint32_t kShownRed = 0xF80000u, kShownGreen = 0x00FC00u, kShownBlue = 0x0000F8u;

INSTANTIATE_TEST_SUITE_P(
    Table, Sequences,
    ::testing::Values(
        // The frame timer runs at the first frame's delay (100 ms) for every
        // frame; the last frame stays though its own delay is 500 ms.
        SequenceRow{"gif_at_the_first_delay",
                    {{255, 0, 0, 10}, {0, 255, 0, 50}, {0, 0, 255, 50}},
                    {},
                    {{0, kShownRed},
                     {99, kShownRed, Turn::kRefused},
                     {1, kShownGreen, Turn::kRefused},
                     {100, kShownBlue},
                     {1000, kShownBlue, Turn::kTakes}}},
        // A first delay of 0 starts no timer: the first frame stays and turns.
        SequenceRow{
            "gif_with_zero_first_delay", {{255, 0, 0, 0}, {0, 255, 0, 10}}, {}, {{1000, kShownRed, Turn::kTakes}}},
        // Pages every 200 ms; the tick at 600 ms ends the sequence.
        SequenceRow{"tiff_pages_every_200_ms",
                    {},
                    {{32, 16, 255, 0, 0}, {32, 16, 0, 255, 0}, {32, 16, 0, 0, 255}},
                    {{0, kShownRed},
                     {199, kShownRed},
                     {1, kShownGreen},
                     {200, kShownBlue, Turn::kRefused},
                     {200, kShownBlue},
                     {1000, kShownBlue, Turn::kTakes}}}),
    [](const auto &info) { return std::string(info.param.name); });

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
