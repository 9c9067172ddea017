// A host for the slideshow's tests: the component's test host (a 240 x 320
// screen on the manual clock, a host window that logs what reaches it)
// with picture files of every format the slideshow reads, each one solid
// colour, and the view behind the handle (made by each test).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/viewer_handle.h"
#include "view/photo_view.h"
#include "viewer_fixture.h"

namespace slideshow_test {

// Colours that survive RGB565 unchanged, one per file.
constexpr uint32_t kRed = 0xF80000, kGreen = 0x00FC00, kBlue = 0x0000F8, kYellow = 0xF8FC00, kMagenta = 0xF800F8,
                   kCyan = 0x00FCF8, kWhite = 0xF8FCF8;

// Picture files in a folder of this test process, written once: the name's
// extension picks the format. Returns the device-style path.
std::u16string SolidFile(const std::string &name, uint32_t rgb, int width = 40, int height = 30);
// A path in that folder with no file behind it.
std::u16string MissingFile(const std::string &name);
// An animated GIF of solid frames, each shown for delayCs centiseconds.
std::u16string AnimatedGif(const std::string &name, const std::vector<uint32_t> &frames, int delayCs);

// The path the last WM_VIEW_SLIDESHOWSTOP carried, copied on arrival.
std::u16string &LastStopPath();

// The colour of kPalette nearest to rgb (JPEG pictures come back close to,
// not exactly at, the colour they were written with).
uint32_t Nearest(uint32_t rgb);

class SlideshowTest : public viewer_test::ViewerTest {
 protected:
  void SetUp() override;

  // The screen and host window size; a test may make them smaller before
  // SetUp, so its runs draw fewer pixels.
  int screenWidth_ = viewer_test::kScreenWidth;
  int screenHeight_ = viewer_test::kScreenHeight;

  CWndPhotoView *View() const { return static_cast<CViewerHandle *>(handle_)->View(); }
  // zrLxSliderShow over paths; returns whether the view runs a slideshow.
  bool Start(const std::vector<std::u16string> &paths, int first = 0);
  // Advances the manual clock and lets loads, transitions and paints finish.
  static void Advance(DWORD ms) {
    plathost::RunFor(ms);
    Idle();
  }
  // The palette colour at a point of the 240 x 320 screen.
  static uint32_t Shown(int x = 120, int y = 160) { return Nearest(ScreenPixel(x, y)); }
  // Photo messages and slideshow ends the host received.
  static int PhotoMessages() {
    using viewer_test::CountHost;
    return CountHost(WM_PHOTO_LOADSTART) + CountHost(WM_PHOTO_REDRAW) + CountHost(WM_PHOTO_LOADDONE);
  }
  static int Stops() { return viewer_test::CountHost(WM_VIEW_SLIDESHOWSTOP); }
  RECT ViewRect() const {
    RECT rc;
    GetWindowRect(View()->m_hWnd, &rc);
    return rc;
  }
  // A tap that no earlier down turns into a double tap.
  static void TapOnce(int x = 120, int y = 160) {
    Space();
    Tap(x, y);
    Idle();
  }
  static void DoubleTapOnce(int x = 120, int y = 160) {
    Space();
    DoubleTap(x, y);
    Idle();
  }
};

}  // namespace slideshow_test
