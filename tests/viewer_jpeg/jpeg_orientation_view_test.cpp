// lxHostSetOrientation through the exports, on the real plugin: a handle
// told to honour orientation opens, sizes, thumbnails and describes photos
// upright from then on, the slideshow's too; the photo already open keeps
// how it was opened; and rotation counts from the upright picture.
#include <gtest/gtest.h>

#include <string>

#include "../viewer_api/viewer_fixture.h"
#include "api/viewer_handle.h"
#include "jpeg_writer.h"
#include "view/photo_view.h"

namespace {

constexpr COLORREF kBackground = RGB(248, 0, 248);  // survives RGB565 unchanged

class OrientationExports : public viewer_test::ViewerTest {
 protected:
  void SetUp() override {
    viewer_test::ViewerTest::SetUp();
    // 64 x 48 stored, orientation 8: upright 48 x 64.
    const std::string posix = testing::TempDir() + "/left_64x48.jpg";
    pictures::JpegOptions options;
    options.exifOrientation = 8;
    ASSERT_TRUE(pictures::WriteJpeg(posix, pictures::PhotoScene(64, 48), options));
    file_ = plathost::ToDevicePath(posix);
  }
  void PhotoSize(int *w, int *h) {
    *w = *h = -1;
    zrLxGetPhotoSize(handle_, w, h);
  }
  std::u16string file_;
};

TEST_F(OrientationExports, RefusesHandlesThatAreNotThere) {
  EXPECT_EQ(lxHostSetOrientation(nullptr, 1), LX_E_NOTHING);
  int made = 0;
  EXPECT_EQ(lxHostSetOrientation(&made, 1), LX_E_NOTHING);
  EXPECT_EQ(lxHostSetOrientation(handle_, 1), LX_OK);
}

TEST_F(OrientationExports, OnFromTheNextOpenOffAgainLikewise) {
  MakeView(kBackground);
  int w = 0, h = 0;
  // Off (the default): as stored, as on the device.
  EXPECT_EQ(zrLxGetFileInfo(handle_, file_.c_str(), &w, &h), LX_OK);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
  ASSERT_EQ(OpenAndWait(file_), LX_OK);
  PhotoSize(&w, &h);
  EXPECT_EQ(w, 64);
  // On: the open photo stays as it was opened; what comes next is upright.
  EXPECT_EQ(lxHostSetOrientation(handle_, 1), LX_OK);
  PhotoSize(&w, &h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(zrLxGetFileInfo(handle_, file_.c_str(), &w, &h), LX_OK);
  EXPECT_EQ(w, 48);
  EXPECT_EQ(h, 64);
  HBITMAP thumb = zrLxGetThumbNail(handle_, file_.c_str(), 48, 64);
  EXPECT_NE(thumb, nullptr);
  DeleteObject(AsGdiObj(thumb));
  ASSERT_EQ(OpenAndWait(file_), LX_OK);
  PhotoSize(&w, &h);
  EXPECT_EQ(w, 48);
  EXPECT_EQ(h, 64);
  // Rotation turns the upright picture: a quarter turn of the 48 x 64
  // portrait is a 240 x 180 landscape in the 240 x 320 view, framed above
  // and below by the background (the stored picture turned would be a
  // portrait again, filling the view's height).
  zrLxRotate(handle_, 90);
  Idle();
  PhotoSize(&w, &h);
  EXPECT_EQ(w, 48);
  // (The skin's zoom buttons sit in the top left corner.)
  EXPECT_EQ(ScreenPixel(200, 30), viewer_test::Rgb(kBackground));
  EXPECT_EQ(ScreenPixel(120, 290), viewer_test::Rgb(kBackground));
  EXPECT_NE(ScreenPixel(120, 160), viewer_test::Rgb(kBackground));
  EXPECT_NE(ScreenPixel(4, 160), viewer_test::Rgb(kBackground));
  // Off again, from the next open on.
  EXPECT_EQ(lxHostSetOrientation(handle_, 0), LX_OK);
  ASSERT_EQ(OpenAndWait(file_), LX_OK);
  PhotoSize(&w, &h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
}

// The view makes the slideshow's photos itself: they follow the handle.
TEST_F(OrientationExports, TheSlideshowsPhotosFollowTheHandle) {
  MakeView(kBackground);
  CWndPhotoView *view = static_cast<CViewerHandle *>(handle_)->View();
  LPCWSTR list[] = {file_.c_str()};
  for (int honour : {1, 0}) {
    SCOPED_TRACE(honour ? "honoured" : "as stored");
    EXPECT_EQ(lxHostSetOrientation(handle_, honour), LX_OK);
    zrLxSliderShow(handle_, list, 1, 0);
    Idle();
    ASSERT_TRUE(view->SlideshowOn());
    ASSERT_NE(view->SlideshowPhoto(), nullptr);
    EXPECT_TRUE(plathost::PumpUntil([&] { return view->SlideshowPhoto()->IsReady(); }, viewer_test::kPumpLimitMs));
    EXPECT_EQ(view->SlideshowPhoto()->GetWidth(), honour ? 48 : 64);
    EXPECT_EQ(view->SlideshowPhoto()->GetHeight(), honour ? 64 : 48);
    // A tap on the picture ends the slideshow.
    Space();
    Tap(120, 160);
    Idle();
    ASSERT_FALSE(view->SlideshowOn());
  }
}

}  // namespace
