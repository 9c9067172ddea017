// The photo view as a host and a user meet it: painting, forwarding,
// input while busy, double tap to full size, the drag readout and the
// frame timers of animated pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/viewer_handle.h"
#include "test_photo.h"
#include "view/photo_view.h"
#include "viewer_fixture.h"

namespace viewer_test {
namespace {

class PhotoViewTest : public ViewerTest {
 protected:
  void TearDown() override {
    if (view_) view_->SetPhoto(nullptr);
    photo_.reset();
    ViewerTest::TearDown();
  }

  CWndPhotoView *MakePhotoView(COLORREF colour = 0, int x = 0, int y = 0, int w = kScreenWidth,
                               int h = kScreenHeight) {
    HWND wnd = MakeView(colour, x, y, w, h);
    EXPECT_NE(wnd, nullptr);
    view_ = static_cast<CViewerHandle *>(handle_)->View();
    return view_;
  }

  // Shows a test photo in the view the way the handle shows a file.
  CTestPhoto *Show(int type, int w, int h, int frames = 1, int delay = 0) {
    view_->SetPhoto(nullptr);
    photo_ = std::make_unique<CTestPhoto>(view_->m_hWnd, type, w, h, frames, delay);
    photo_->SetOwnerView(view_);
    view_->SetPhoto(photo_.get());
    const int before = CountHost(WM_PHOTO_LOADDONE);
    EXPECT_EQ(photo_->Open(u"\\test.pic"), LX_OK);
    EXPECT_TRUE(plathost::PumpUntil([&] { return CountHost(WM_PHOTO_LOADDONE) > before; }, kPumpLimitMs));
    Idle();
    return photo_.get();
  }

  RECT ViewRect() const {
    RECT rc;
    GetWindowRect(view_->m_hWnd, &rc);
    return rc;
  }

  POINT ViewCentre() const {
    RECT rc = ViewRect();
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }

  std::u16string HostText() const { return plathost::WindowText(host_); }

  CWndPhotoView *view_ = nullptr;
  std::unique_ptr<CTestPhoto> photo_;
};

const COLORREF kBackground = RGB(0x40, 0x80, 0xC0);
const uint32_t kGrey = 0x808080;  // what the test photo renders

TEST_F(PhotoViewTest, PaintWithoutAFileFillsTheBackground) {
  MakePhotoView(kBackground, 20, 40, 100, 80);
  for (POINT p : {POINT{20, 40}, POINT{119, 40}, POINT{20, 119}, POINT{119, 119}, POINT{70, 80}}) {
    EXPECT_EQ(ScreenPixel(p.x, p.y), Rgb(kBackground)) << p.x << "," << p.y;
  }
  EXPECT_NE(ScreenPixel(19, 40), Rgb(kBackground));  // outside the view
  EXPECT_NE(ScreenPixel(120, 120), Rgb(kBackground));
}

// A 4 x 3 picture fitted into 240 x 320 covers 240 x 180 at (0, 70): the
// strips above and below are the background. (The sample skin's zoom
// buttons sit at the top left, so the top strip is probed right of them.)
TEST_F(PhotoViewTest, PictureIsFramedByTheBackground) {
  MakePhotoView(kBackground);
  Show(kPhotoBmp, 40, 30);
  EXPECT_EQ(ScreenPixel(200, 30), Rgb(kBackground));
  EXPECT_EQ(ScreenPixel(120, 69), Rgb(kBackground));
  EXPECT_EQ(ScreenPixel(120, 70), kGrey);
  EXPECT_EQ(ScreenPixel(0, 160), kGrey);
  EXPECT_EQ(ScreenPixel(239, 249), kGrey);
  EXPECT_EQ(ScreenPixel(120, 250), Rgb(kBackground));
  // A turn moves the picture; the strips are painted again at once.
  zrLxZoom(handle_, 0);  // no photo in the handle: nothing happens
  photo_->Rotate(90);
  Idle();
  // 30 x 40 turned fits as 240 x 320: no strip left.
  EXPECT_EQ(ScreenPixel(200, 30), kGrey);
}

TEST_F(PhotoViewTest, LoadMessagesReachTheHostWithThePhoto) {
  MakePhotoView();
  CTestPhoto *photo = Show(kPhotoBmp, 40, 30);
  ASSERT_EQ(CountHost(WM_PHOTO_LOADSTART), 1);
  ASSERT_EQ(CountHost(WM_PHOTO_LOADDONE), 1);
  EXPECT_EQ(HostLog()[0].wp, reinterpret_cast<WPARAM>(photo));
  EXPECT_EQ(HostLog().back().lp, 0);
  // Redraws of zoom steps are forwarded too.
  photo->Zoom(1);
  Idle();
  EXPECT_EQ(CountHost(WM_PHOTO_REDRAW), 1);
  EXPECT_EQ(HostLog().back().wp, 2u);
}

// While busy, a half-loaded picture is never moved, enlarged or zoomed.
TEST_F(PhotoViewTest, InputIsIgnoredWhileBusy) {
  MakePhotoView(kBackground, 30, 60, 180, 120);
  CTestPhoto *photo = Show(kPhotoBmp, 640, 480);
  photo->Zoom(1);
  photo->Zoom(1);
  Idle();
  int zoom = 0, x0 = 0, y0 = 0;
  photo->GetPosInfo(&zoom, &x0, &y0);
  const RECT before = ViewRect();
  const POINT c = ViewCentre();

  // A load start makes the view busy until its end.
  SendMessageW(view_->m_hWnd, WM_PHOTO_LOADSTART, 0, 0);
  ASSERT_TRUE(view_->IsBusy());
  Space();
  Drag(c.x, c.y, -40, -30);
  Idle();
  Space();
  DoubleTap(c.x, c.y);
  Idle();
  SendMessageW(view_->m_hWnd, WM_COMMAND, kCommandZoomIn, 0);
  Idle();
  int zoomBusy = 0, x = 0, y = 0;
  photo->GetPosInfo(&zoomBusy, &x, &y);
  EXPECT_EQ(zoomBusy, zoom);
  EXPECT_EQ(x, x0);
  EXPECT_EQ(y, y0);
  const RECT busyRect = ViewRect();
  EXPECT_TRUE(EqualRect(&busyRect, &before));
  EXPECT_EQ(HostText(), u"host");

  // Once the load is done the same drag pans.
  SendMessageW(view_->m_hWnd, WM_PHOTO_LOADDONE, 0, 0);
  ASSERT_FALSE(view_->IsBusy());
  Space();
  Drag(c.x, c.y, -40, -30);
  Idle();
  photo->GetPosInfo(&zoomBusy, &x, &y);
  EXPECT_GT(x, x0);
  EXPECT_GT(y, y0);
  EXPECT_EQ(HostText(), u"X: 40, Y: 30");
}

TEST_F(PhotoViewTest, DragReadoutNeedsTheStylusDown) {
  MakePhotoView();
  const POINT c = ViewCentre();
  // Also without a photo: 3 to the right and 2 up.
  Drag(c.x, c.y, 3, -2);
  Idle();
  EXPECT_EQ(HostText(), u"X: -3, Y: 2");
  // A move with any other flag combination does nothing.
  for (WPARAM flags : {WPARAM(0), WPARAM(MK_LBUTTON | 0x0008), WPARAM(0x0002)}) {
    SendMessageW(view_->m_hWnd, WM_MOUSEMOVE, flags, MAKELPARAM(c.x - 50, c.y - 50));
    EXPECT_EQ(HostText(), u"X: -3, Y: 2");
  }
}

// The view covers its parent's client area (the parent's window rectangle
// in its own client coordinates) and a second double tap restores it.
TEST_F(PhotoViewTest, DoubleTapEnlargesToTheParentAndBack) {
  hostX_ = 10;
  hostY_ = 20;
  ViewerTest::TearDown();
  ViewerTest::SetUp();
  MakePhotoView(kBackground, 30, 60, 180, 120);
  Show(kPhotoBmp, 640, 480);
  const RECT small = ViewRect();
  EXPECT_EQ(small.left, 40);
  EXPECT_EQ(small.top, 80);

  const POINT c = ViewCentre();
  Space();
  DoubleTap(c.x, c.y);
  Idle();
  RECT host;
  GetWindowRect(host_, &host);
  RECT full = ViewRect();
  EXPECT_TRUE(EqualRect(&full, &host)) << full.left << "," << full.top << "," << full.right << "," << full.bottom;
  EXPECT_TRUE(view_->FullSizeOn());

  Space();
  DoubleTap(c.x, c.y);
  Idle();
  RECT back = ViewRect();
  EXPECT_TRUE(EqualRect(&back, &small));
  EXPECT_FALSE(view_->FullSizeOn());
}

TEST_F(PhotoViewTest, DoubleTapWithoutAPhotoKeepsTheView) {
  MakePhotoView(kBackground, 30, 60, 180, 120);
  const RECT small = ViewRect();
  const POINT c = ViewCentre();
  DoubleTap(c.x, c.y);
  Idle();
  const RECT after = ViewRect();
  EXPECT_TRUE(EqualRect(&after, &small));
}

TEST_F(PhotoViewTest, ZoomCommandsFollowTheOneToOneRules) {
  MakePhotoView();
  CTestPhoto *photo = Show(kPhotoBmp, 640, 480);
  SendMessageW(view_->m_hWnd, WM_COMMAND, kCommandZoomOne, 0);
  Idle();
  EXPECT_TRUE(view_->OneToOneOn());
  int zoom = 0, x = 0, y = 0;
  photo->GetPosInfo(&zoom, &x, &y);
  EXPECT_EQ(zoom, 100);
  SendMessageW(view_->m_hWnd, WM_COMMAND, kCommandZoomOut, 0);
  Idle();
  EXPECT_FALSE(view_->OneToOneOn());
  photo->GetPosInfo(&zoom, &x, &y);
  EXPECT_EQ(zoom, 66);
  SendMessageW(view_->m_hWnd, WM_COMMAND, kCommandZoomIn, 0);
  Idle();
  photo->GetPosInfo(&zoom, &x, &y);
  EXPECT_EQ(zoom, 100);
  // A new photo starts without the one-to-one flag.
  SendMessageW(view_->m_hWnd, WM_COMMAND, kCommandZoomOne, 0);
  Show(kPhotoBmp, 64, 48);
  EXPECT_FALSE(view_->OneToOneOn());
}

// ---------------------------------------------------------- frame timers

struct FrameCase {
  const char *name;
  int type;
  int delay;  // the timer's period
};

class FrameTimerTest : public PhotoViewTest, public ::testing::WithParamInterface<FrameCase> {};

// Each tick steps one frame on a thread of the view's; the step that
// reports the last frame stops the timer.
TEST_P(FrameTimerTest, StepsOneFramePerTickUntilTheLast) {
  const FrameCase &fc = GetParam();
  MakePhotoView();
  CTestPhoto *photo = Show(fc.type, 40, 30, 3, fc.delay);
  EXPECT_EQ(photo->steps, 0);
  plathost::RunFor(static_cast<DWORD>(fc.delay - 1));
  Idle();
  EXPECT_EQ(photo->steps, 0);
  plathost::RunFor(1);
  Idle();
  EXPECT_EQ(photo->steps, 1);
  EXPECT_NE(photo->stepThread, GetCurrentThreadId());
  EXPECT_TRUE(photo->IsReady());
  EXPECT_FALSE(view_->IsBusy());
  plathost::RunFor(static_cast<DWORD>(fc.delay));
  Idle();
  EXPECT_EQ(photo->steps, 2);  // the third and last frame
  plathost::RunFor(static_cast<DWORD>(fc.delay * 5));
  Idle();
  EXPECT_EQ(photo->steps, 2);
  EXPECT_TRUE(photo->IsReady());
  EXPECT_FALSE(view_->IsBusy());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FrameTimerTest,
                         ::testing::Values(FrameCase{"gif_frames", kPhotoGif, 100},
                                           FrameCase{"tiff_pages", kPhotoTiff, 200}),
                         [](const ::testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.name); });

TEST_F(PhotoViewTest, StillPicturesHaveNoFrameSteps) {
  MakePhotoView();
  CTestPhoto *photo = Show(kPhotoBmp, 40, 30, 3, 100);
  plathost::RunFor(1000);
  Idle();
  EXPECT_EQ(photo->steps, 0);
}

// Replacing the photo while a frame step is sending to the view joins the
// step thread without a deadlock: the join serves the step's message.
TEST_F(PhotoViewTest, ReplacingThePhotoJoinsARunningFrameStep) {
  MakePhotoView();
  CTestPhoto *photo = Show(kPhotoGif, 40, 30, 10, 100);
  photo->sendOnStep = true;
  plathost::AdvanceClock(100);
  // Dispatch until the tick has started a step (without waiting for it).
  for (int i = 0; i < 10000 && !view_->Player().FrameStepRunning(); ++i) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  ASSERT_TRUE(view_->Player().FrameStepRunning());
  view_->SetPhoto(nullptr);
  EXPECT_FALSE(view_->Player().FrameStepRunning());
  EXPECT_EQ(photo->steps, 1);
  EXPECT_FALSE(view_->IsBusy());
  photo_.reset();
  // Later ticks find no photo and step nothing.
  plathost::RunFor(500);
  Idle();
}

// A later feature plugs its timer into the view's player: the handler runs
// on the window thread at each tick until the timer stops; an id that is
// taken (the frame timer) or not in the table is refused.
struct TickCounter {
  void Tick() {
    ++ticks;
    thread = GetCurrentThreadId();
  }
  int ticks = 0;
  DWORD thread = 0;
};

TEST_F(PhotoViewTest, PluggedTimersRunTheirHandlerOnTheWindowThread) {
  MakePhotoView();
  CViewPlayer &player = view_->Player();
  TickCounter counter;
  constexpr UINT_PTR kLaterTimer = 190;
  const auto handler = CViewPlayer::TimerHandler::Of<&TickCounter::Tick>(&counter);
  EXPECT_FALSE(player.AddTimer(kFrameTimer, handler));
  EXPECT_FALSE(player.StartTimer(kLaterTimer, 50));
  ASSERT_TRUE(player.AddTimer(kLaterTimer, handler));
  EXPECT_FALSE(player.AddTimer(kLaterTimer, handler));
  ASSERT_TRUE(player.StartTimer(kLaterTimer, 50));
  plathost::RunFor(120);
  Idle();
  EXPECT_EQ(counter.ticks, 2);
  EXPECT_EQ(counter.thread, GetCurrentThreadId());
  player.StopTimer(kLaterTimer);
  plathost::RunFor(200);
  Idle();
  EXPECT_EQ(counter.ticks, 2);
  EXPECT_FALSE(player.OnTimer(191));
}

}  // namespace
}  // namespace viewer_test
