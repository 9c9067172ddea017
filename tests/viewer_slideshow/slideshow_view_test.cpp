// The slideshow in the view, on the manual clock with real picture files:
// a mixed list runs to its end and wraps, the host hears nothing but the
// end, transitions bring every picture after the first in (and the
// picture's own redraws are not painted meanwhile), the pause after each,
// the three ends, refusals that change nothing, the interval's floor, and
// the host's own picture and animation around a slideshow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/effect.h"
#include "effects/effect_catalogue.h"
#include "slideshow_fixture.h"

namespace slideshow_test {
namespace {

// The saved place of the view in these tests; a slideshow covers the whole
// 240 x 320 host window, where a 4:3 picture fills rows 70 to 249.
constexpr int kViewX = 20, kViewY = 40, kViewW = 200, kViewH = 240;
constexpr int kTop = 70, kBottom = 249;

class SlideshowViewTest : public SlideshowTest {
 protected:
  void SetUp() override {
    SlideshowTest::SetUp();
    ASSERT_NE(MakeView(0, kViewX, kViewY, kViewW, kViewH), nullptr);
  }
  void ExpectAtSavedPlace() const {
    const RECT rc = ViewRect();
    EXPECT_EQ(rc.left, kViewX);
    EXPECT_EQ(rc.top, kViewY);
    EXPECT_EQ(rc.right, kViewX + kViewW);
    EXPECT_EQ(rc.bottom, kViewY + kViewH);
  }
  void ExpectCoveringTheHost() const {
    const RECT rc = ViewRect();
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, viewer_test::kScreenWidth);
    EXPECT_EQ(rc.bottom, viewer_test::kScreenHeight);
  }
};

// One file of each format the slideshow reads, a name no class reads and a
// file that is not there: each tick shows the next picture that loads; the
// unsupported entry is passed over and the missing one leaves the picture
// before it on screen. The host hears no photo message, and a tap tells it
// the picture on screen.
TEST_F(SlideshowViewTest, AMixedListRunsToTheEndAndWraps) {
  const std::vector<std::u16string> list = {SolidFile("mixed_a.bmp", kRed),    SolidFile("mixed_b.jpg", kGreen),
                                            SolidFile("mixed_c.txt", kWhite),  SolidFile("mixed_d.gif", kBlue),
                                            MissingFile("mixed_e.bmp"),        SolidFile("mixed_f.png", kYellow),
                                            SolidFile("mixed_g.tif", kMagenta)};
  zrLxSetSliderTime(handle_, 1000);
  ASSERT_TRUE(Start(list));
  ExpectCoveringTheHost();
  EXPECT_EQ(Shown(), kRed);
  const uint32_t expected[] = {kGreen, kBlue, kBlue, kYellow, kMagenta, kRed, kGreen};
  for (uint32_t colour : expected) {
    Advance(1000);
    EXPECT_EQ(Shown(), colour);
    EXPECT_EQ(Shown(120, kTop), colour);
    EXPECT_EQ(Shown(120, kTop - 1), 0u);  // the background above the picture
  }
  EXPECT_EQ(PhotoMessages(), 0);
  EXPECT_EQ(Stops(), 0);
  EXPECT_EQ(View()->Effect(), nullptr);  // effect 0 makes no transition at all

  TapOnce();
  EXPECT_FALSE(View()->SlideshowOn());
  EXPECT_EQ(View()->SlideshowPhoto(), nullptr);
  ASSERT_EQ(Stops(), 1);
  EXPECT_EQ(LastStopPath(), list[1]);
  ExpectAtSavedPlace();
  EXPECT_EQ(PhotoMessages(), 0);
}

// Names no class reads, an empty entry, a path too long for an entry and
// a null entry: the start still covers the host and runs its timer; the
// first tick ends it with an empty path.
TEST_F(SlideshowViewTest, NothingShowableEndsAtTheFirstTick) {
  const std::u16string tooLong = u"\\" + std::u16string(MAX_PATH, u'a') + u".bmp";
  const std::u16string notes = SolidFile("unshowable.txt", kRed);
  LPCWSTR list[] = {notes.c_str(), u"\\picture.pcx", u"", tooLong.c_str(), nullptr};
  zrLxSliderShow(handle_, list, 5, 0);
  Idle();
  ASSERT_TRUE(View()->SlideshowOn());
  ExpectCoveringTheHost();
  Advance(kDefaultSlideshowInterval - 1);
  EXPECT_TRUE(View()->SlideshowOn());
  Advance(1);
  EXPECT_FALSE(View()->SlideshowOn());
  ASSERT_EQ(Stops(), 1);
  EXPECT_EQ(LastStopPath(), u"");
  ExpectAtSavedPlace();
  EXPECT_EQ(PhotoMessages(), 0);
}

// Slide down (effect 2) on a 240 x 180 picture: two rows a step, the
// picture's bottom first. The second picture, a JPEG whose rows arrive in
// bands, is not painted while it loads; the effect alone brings it in,
// then the view pauses a second.
TEST_F(SlideshowViewTest, ATransitionBringsEveryPictureAfterTheFirstIn) {
  const std::vector<std::u16string> list = {SolidFile("fade_a.bmp", kRed), SolidFile("fade_b.jpg", kBlue, 480, 360)};
  zrLxSetEffect(handle_, 2);
  const DWORD start = GetTickCount();
  ASSERT_TRUE(Start(list));
  EXPECT_EQ(Shown(), kRed);
  EXPECT_EQ(View()->Effect(), nullptr);  // the first picture comes without one

  Advance(kDefaultSlideshowInterval);
  ASSERT_NE(View()->Effect(), nullptr);
  EXPECT_TRUE(View()->EffectRunning());
  EXPECT_EQ(Shown(120, kTop), kRed);  // loaded, but not a row painted
  EXPECT_EQ(Shown(120, kBottom), kRed);

  Advance(kEffectStepInterval);
  EXPECT_EQ(Shown(120, kTop + 1), kBlue);
  EXPECT_EQ(Shown(120, kTop + 2), kRed);
  Advance(44 * kEffectStepInterval);  // 45 steps: 90 rows
  EXPECT_EQ(Shown(120, kTop + 89), kBlue);
  EXPECT_EQ(Shown(120, kTop + 90), kRed);
  EXPECT_TRUE(View()->EffectRunning());
  Advance(45 * kEffectStepInterval);  // the 90th step ends it, and the pause follows
  EXPECT_EQ(Shown(120, kBottom), kBlue);
  EXPECT_FALSE(View()->EffectRunning());
  EXPECT_NE(View()->Effect(), nullptr);  // left until the next transition
  EXPECT_EQ(GetTickCount() - start, kDefaultSlideshowInterval + 90 * kEffectStepInterval + kPauseAfterTransition);
  EXPECT_EQ(PhotoMessages(), 0);

  // The next picture comes in the same way.
  Advance(kDefaultSlideshowInterval - 90 * kEffectStepInterval - kPauseAfterTransition);
  EXPECT_TRUE(View()->EffectRunning());
  Advance(kEffectStepInterval);
  EXPECT_EQ(Shown(120, kTop), kRed);
  EXPECT_EQ(Shown(120, kTop + 2), kBlue);
}

// Effect 1 draws one of 2 to 12 for each transition, with one draw of the
// generator: the view leaves the draw to CreateEffect. From seed 1 the
// first draw, 41, names random blocks (41 % 11 + 2 = 10); a second draw
// (18467) would name columns.
TEST_F(SlideshowViewTest, ARandomTransitionTakesOneDraw) {
  zrLxSetEffect(handle_, 1);
  ASSERT_TRUE(Start({SolidFile("random_a.bmp", kRed), SolidFile("random_b.bmp", kBlue)}));
  crt_srand(1);
  Advance(kDefaultSlideshowInterval);
  ASSERT_TRUE(View()->EffectRunning());
  EXPECT_NE(dynamic_cast<CRandomBlocksEffect *>(View()->Effect()), nullptr);
}

// A tap halfway through a transition ends it with the slideshow: the
// effect is gone with its timer and the window's user-data slot, nothing
// draws afterwards, and the host hears of the picture coming in.
TEST_F(SlideshowViewTest, ATapMidTransitionEndsItFirst) {
  const std::vector<std::u16string> list = {SolidFile("tap_a.bmp", kRed), SolidFile("tap_b.bmp", kBlue)};
  for (int effect : {2, 10, 11}) {
    SCOPED_TRACE(effect);
    zrLxSetEffect(handle_, effect);
    ASSERT_TRUE(Start(list));
    Advance(kDefaultSlideshowInterval + 5 * kEffectStepInterval);
    ASSERT_TRUE(View()->EffectRunning());
    TapOnce();
    EXPECT_FALSE(View()->SlideshowOn());
    EXPECT_EQ(View()->Effect(), nullptr);
    EXPECT_FALSE(View()->EffectRunning());
    EXPECT_EQ(GetWindowLongW(View()->m_hWnd, GWL_USERDATA), 0);
    EXPECT_EQ(LastStopPath(), list[1]);
    // Without a picture of the host's the view shows its background.
    Advance(1000);
    EXPECT_EQ(Shown(kViewX + 1, kViewY + 1), 0u);
    EXPECT_EQ(Shown(120, 160), 0u);
  }
  EXPECT_EQ(Stops(), 3);
  EXPECT_EQ(PhotoMessages(), 0);
}

// At full size a tap does nothing and a double tap ends the slideshow
// without telling the host; the host's own picture is back.
TEST_F(SlideshowViewTest, ADoubleTapAtFullSizeEndsItQuietly) {
  ASSERT_EQ(OpenAndWait(SolidFile("host_a.bmp", kRed)), LX_OK);
  DoubleTapOnce();
  ASSERT_TRUE(View()->FullSizeOn());
  const int heard = PhotoMessages();
  zrLxSetEffect(handle_, 3);
  ASSERT_TRUE(Start({SolidFile("quiet_b.bmp", kBlue), SolidFile("quiet_c.bmp", kGreen)}));
  EXPECT_EQ(Shown(), kBlue);
  Advance(kDefaultSlideshowInterval + 20 * kEffectStepInterval);
  TapOnce();
  EXPECT_TRUE(View()->SlideshowOn());
  EXPECT_EQ(PhotoMessages(), heard);
  DoubleTapOnce();
  EXPECT_FALSE(View()->SlideshowOn());
  EXPECT_FALSE(View()->FullSizeOn());
  EXPECT_EQ(View()->Effect(), nullptr);
  EXPECT_EQ(Stops(), 0);
  ExpectAtSavedPlace();
  EXPECT_EQ(Shown(120, 160), kRed);
}

// Starts that are refused change nothing: the host's animation goes on and
// a running slideshow keeps its list. A slideshow's end lets the host's
// unfinished animation go on from the frame where it stood.
TEST_F(SlideshowViewTest, RefusedStartsChangeNothingAndTheHostsAnimationResumes) {
  ASSERT_EQ(OpenAndWait(AnimatedGif("host_frames.gif", {kRed, kGreen, kBlue, kWhite}, 50)), LX_OK);
  const std::u16string yellow = SolidFile("refused_y.bmp", kYellow);
  LPCWSTR one[] = {yellow.c_str()};
  struct Refusal {
    const char *name;
    LPCWSTR *paths;
    int count, first;
  } refusals[] = {
      {"NoList", nullptr, 1, 0}, {"NoEntries", one, 0, 0}, {"FirstBelow", one, 1, -1}, {"FirstPastTheEnd", one, 1, 1}};
  for (const Refusal &r : refusals) {
    zrLxSliderShow(handle_, r.paths, r.count, r.first);
    EXPECT_FALSE(View()->SlideshowOn()) << r.name;
  }
  ExpectAtSavedPlace();
  Advance(500);
  EXPECT_EQ(Shown(), kGreen);  // the host's animation went on

  ASSERT_TRUE(Start({yellow}));
  Advance(1500);
  EXPECT_EQ(Shown(), kYellow);
  for (const Refusal &r : refusals) zrLxSliderShow(handle_, r.paths, r.count, r.first);
  EXPECT_TRUE(View()->SlideshowOn());
  TapOnce();
  EXPECT_EQ(LastStopPath(), yellow);
  EXPECT_EQ(Shown(), kGreen);  // where it stood
  Advance(500);
  EXPECT_EQ(Shown(), kBlue);
  Advance(500);
  EXPECT_EQ(Shown(), kWhite);
}

TEST_F(SlideshowViewTest, AStartIsRefusedWhileTheHostsPictureLoads) {
  ASSERT_EQ(OpenAndWait(SolidFile("loading_a.bmp", kRed)), LX_OK);
  const std::u16string blue = SolidFile("loading_b.bmp", kBlue);
  LPCWSTR list[] = {blue.c_str()};
  zrLxOpenFile(handle_, SolidFile("loading_c.bmp", kGreen).c_str());
  zrLxSliderShow(handle_, list, 1, 0);
  EXPECT_FALSE(View()->SlideshowOn());
  Idle();
  EXPECT_FALSE(View()->SlideshowOn());
  ExpectAtSavedPlace();
}

// The interval is read at the start, and intervals below 10 ms run as
// 10 ms; a new one during a slideshow waits for the next start.
TEST_F(SlideshowViewTest, TheIntervalIsReadAtTheStartWithATenMillisecondFloor) {
  const std::vector<std::u16string> list = {SolidFile("pace_a.bmp", kRed), SolidFile("pace_b.bmp", kBlue)};
  for (int interval : {0, -5, 9}) {
    SCOPED_TRACE(interval);
    zrLxSetSliderTime(handle_, interval);
    ASSERT_TRUE(Start(list));
    EXPECT_EQ(Shown(), kRed);
    Advance(9);
    EXPECT_EQ(Shown(), kRed);
    Advance(1);
    EXPECT_EQ(Shown(), kBlue);
    zrLxSetSliderTime(handle_, 5000);
    Advance(10);
    EXPECT_EQ(Shown(), kRed);
    TapOnce();
    ASSERT_FALSE(View()->SlideshowOn());
  }
}

// A file the host opens during a slideshow is the host's: it hears that
// load, which starts no transition; its picture shows once the slideshow
// ends.
TEST_F(SlideshowViewTest, AHostOpenDuringASlideshowIsHandledAsOutsideOne) {
  zrLxSetEffect(handle_, 4);
  const std::vector<std::u16string> list = {SolidFile("outside_a.bmp", kRed), SolidFile("outside_b.bmp", kBlue)};
  ASSERT_TRUE(Start(list));
  ASSERT_EQ(OpenAndWait(SolidFile("outside_host.bmp", kGreen)), LX_OK);
  EXPECT_EQ(viewer_test::CountHost(WM_PHOTO_LOADSTART), 1);
  EXPECT_EQ(viewer_test::CountHost(WM_PHOTO_LOADDONE), 1);
  EXPECT_EQ(View()->Effect(), nullptr);
  EXPECT_EQ(Shown(), kRed);
  Advance(kDefaultSlideshowInterval);
  EXPECT_TRUE(View()->EffectRunning());
  Advance(1000);
  EXPECT_EQ(Shown(), kBlue);
  TapOnce();
  EXPECT_EQ(LastStopPath(), list[1]);
  EXPECT_EQ(Shown(kViewX + kViewW / 2, kViewY + kViewH / 2), kGreen);
}

}  // namespace
}  // namespace slideshow_test
