// A reduced JPEG through the exports and the view: band-wise display, the
// zoom commands entering and leaving detail mode, drags in detail mode, and
// the exports leaving detail mode first, on a 1600 x 1200 baseline JPEG the
// test writes itself.
#include <gtest/gtest.h>

#include "../viewer_api/test_pictures.h"
#include "../viewer_api/viewer_fixture.h"
#include "view/photo_view.h"

namespace {

using viewer_test::CountHost;
using viewer_test::HostLog;

constexpr uint64_t kMiB = uint64_t(1) << 20;
constexpr COLORREF kBackground = RGB(248, 0, 248);  // survives RGB565 unchanged

class JpegView : public viewer_test::ViewerTest {
 protected:
  void SetUp() override {
    viewer_test::ViewerTest::SetUp();
    // 1600 x 1200 baseline 4:2:0 with 25 MiB free: decoded at half size.
    plathost::SetSimulatedMemory(25 * kMiB);
    view_ = MakeView(kBackground);
    ASSERT_NE(view_, nullptr);
    ASSERT_EQ(OpenAndWait(viewer_test::PicturePath("photo_1600x1200.jpg")), LX_OK);
  }
  void TearDown() override {
    viewer_test::ViewerTest::TearDown();
    plathost::SetSimulatedMemory(0);
  }
  void Command(UINT id) {
    SendMessageW(view_, WM_COMMAND, id, 0);
    Idle();
  }
  int Zoom() {
    int z = 0, x = 0, y = 0;
    zrLxGetPosInfo(handle_, &z, &x, &y);
    return z;
  }
  int SourceX() {
    int z = 0, x = 0, y = 0;
    zrLxGetPosInfo(handle_, &z, &x, &y);
    return x;
  }
  bool CentreShowsPicture() { return ScreenPixel(120, 160) != viewer_test::Rgb(kBackground); }

  HWND view_ = nullptr;
};

TEST_F(JpegView, ReducedPictureReportsFullSizeAndArrivesInBands) {
  int w = 0, h = 0;
  zrLxGetPhotoSize(handle_, &w, &h);
  EXPECT_EQ(w, 1600);
  EXPECT_EQ(h, 1200);
  int bands = 0;
  for (const viewer_test::HostMessage &m : HostLog()) {
    if (m.msg == WM_PHOTO_LOADDONE) break;
    if (m.msg == WM_PHOTO_REDRAW && m.wp == 1) ++bands;
  }
  EXPECT_GT(bands, 2);
  EXPECT_EQ(Zoom(), 30);  // 240 of the 800 decoded columns
  EXPECT_TRUE(CentreShowsPicture());
}

TEST_F(JpegView, OneToOneEntersDetailModeAndZoomOutLeavesIt) {
  Command(kCommandZoomOne);
  EXPECT_EQ(Zoom(), 100);
  EXPECT_TRUE(CentreShowsPicture());
  const int x = SourceX();
  // Stylus to the left twice: the first drag scrolls inside the display
  // buffer, the second reaches its edge and moves on to the right part of
  // the picture.
  for (int i = 0; i < 2; ++i) {
    Space();
    Drag(220, 160, -200, 0);
    Idle();
  }
  EXPECT_GT(SourceX(), x);
  EXPECT_TRUE(CentreShowsPicture());
  Command(kCommandZoomOne);  // already in detail mode: nothing changes
  EXPECT_EQ(Zoom(), 100);
  Command(kCommandZoomOut);
  EXPECT_EQ(Zoom(), 66);
  EXPECT_TRUE(CentreShowsPicture());
  int w = 0, h = 0;
  zrLxGetPhotoSize(handle_, &w, &h);
  EXPECT_EQ(w, 1600);
}

TEST_F(JpegView, ExportsLeaveDetailModeFirstAndThePictureStaysDrawn) {
  Command(kCommandZoomOne);
  ASSERT_EQ(Zoom(), 100);
  // The view's one-to-one flag stays set; the reduced picture must still
  // be painted.
  zrLxZoom(handle_, 1);
  Idle();
  EXPECT_EQ(Zoom(), 150);
  EXPECT_TRUE(CentreShowsPicture());
  Command(kCommandZoomOne);
  zrLxRotate(handle_, 90);
  Idle();
  EXPECT_TRUE(CentreShowsPicture());
  zrLxRotate(handle_, 0);
  Idle();
  Command(kCommandZoomOne);
  zrLxZoom10(handle_);
  Idle();
  EXPECT_EQ(Zoom(), 100);
  EXPECT_TRUE(CentreShowsPicture());
}

TEST_F(JpegView, DoubleTapLeavesDetailMode) {
  Command(kCommandZoomOne);
  Space();
  DoubleTap(120, 160);
  Idle();
  EXPECT_TRUE(CentreShowsPicture());
  Command(kCommandZoomIn);  // a zoom step on the reduced picture again
  EXPECT_EQ(Zoom(), 150);
}

}  // namespace
