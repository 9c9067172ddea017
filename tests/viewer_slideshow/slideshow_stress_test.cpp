// Slideshows ended by taps and double taps at random points: while a
// picture loads on its thread, in the middle of a transition, in the pause
// after one, at full size and not. Run under the sanitizer builds, this
// checks the ends against the load threads, the effect's timer and device
// contexts and the slideshow photo's bitmap.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "slideshow_fixture.h"

namespace slideshow_test {
namespace {

// A small screen: the ends are what is under test, not the pixels.
class SlideshowStressTest : public SlideshowTest {
 protected:
  void SetUp() override {
    screenWidth_ = 96;
    screenHeight_ = 128;
    SlideshowTest::SetUp();
  }
};

TEST_F(SlideshowStressTest, TapsAndDoubleTapsEndSlideshowsAtRandomPoints) {
  ASSERT_NE(MakeView(0, 0, 0, screenWidth_, screenHeight_), nullptr);
  ASSERT_EQ(OpenAndWait(SolidFile("stress_host.bmp", kWhite)), LX_OK);
  const std::vector<std::u16string> list = {SolidFile("stress_a.bmp", kRed), SolidFile("stress_b.jpg", kGreen),
                                            SolidFile("stress_c.png", kBlue), MissingFile("stress_d.bmp")};
  // The spirals wait a millisecond of real time per block (random choice
  // draws them too): they are left out to keep the run short; every other
  // effect ends the same way.
  const int effects[] = {2, 3, 4, 5, 6, 7, 10, 11, 12};
  const DWORD intervals[] = {10, 60, 300};
  std::mt19937 random(12);
  int ends = 0;
  for (int round = 0; round < 500; ++round) {
    SCOPED_TRACE(round);
    zrLxSetEffect(handle_, effects[random() % std::size(effects)]);
    zrLxSetSliderTime(handle_, int(intervals[random() % std::size(intervals)]));
    // Now and then at full size, where only a double tap ends it.
    if (random() % 4 == 0 && !View()->FullSizeOn()) DoubleTapOnce(48, 64);
    if (!Start(list, int(random() % list.size()))) continue;
    Advance(DWORD(random() % 500));
    // A tap while a picture loads is ignored; the user taps again.
    for (int tries = 0; View()->SlideshowOn(); ++tries) {
      ASSERT_LT(tries, 100);
      if (View()->FullSizeOn() || random() % 3 == 0) {
        DoubleTapOnce(48, 64);
      } else {
        TapOnce(48, 64);
      }
      if (View()->SlideshowOn()) Advance(DWORD(random() % 30));
    }
    ++ends;
    EXPECT_EQ(View()->Effect(), nullptr);
    EXPECT_EQ(View()->SlideshowPhoto(), nullptr);
  }
  EXPECT_GT(ends, 400);
  // The host's own photo stays the host's throughout.
  EXPECT_EQ(viewer_test::CountHost(WM_PHOTO_LOADDONE), 1);
}

}  // namespace
}  // namespace slideshow_test
