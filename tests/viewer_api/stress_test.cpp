// Many files in a row with zooms, pans and turns between them, and the
// handle destroyed while a load runs: nothing leaks (LeakSanitizer), no
// thread outlives the handle and the sanitizer builds stay clean.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "api/viewer_handle.h"
#include "view/photo_view.h"
#include "test_pictures.h"
#include "viewer_fixture.h"

namespace viewer_test {
namespace {

const char *const kFiles[] = {
    "rgb24_17x13.bmp",        "photo_pal8_641x479.bmp",  "truncated_pixels.bmp",
    "pal4_17x13.bmp",         "rgb565_641x479.bmp",      "bad_magic.bmp",
    "photo_rgb32_161x97.bmp", "photo_rgb24_641x479.bmp", "absurd_100000x100000.bmp",
    "rgb24_1x1.bmp",          "topdown_pal8_161x97.bmp", "missing.bmp",
    "pal1_33x5.bmp",          "scan.pcx",
};

TEST_F(ViewerTest, TwoHundredFilesInARowThenDestroyMidLoad) {
  ASSERT_NE(MakeView(RGB(0, 0, 0), 0, 0, kScreenWidth, kScreenHeight), nullptr);
  const POINT centre = {kScreenWidth / 2, kScreenHeight / 2};
  int loads = 0;
  for (int i = 0; i < 200; ++i) {
    const char *file = kFiles[i % (sizeof(kFiles) / sizeof(kFiles[0]))];
    const uint32_t result = OpenAndWait(PicturePath(file));
    if (result == LX_E_NO_CODEC) GTEST_SKIP() << "the BMP photo class is not built";
    if (lxHostLastOpenResult(handle_) == LX_OK) ++loads;
    switch (i % 4) {
      case 0:
        zrLxZoom(handle_, 1);
        zrLxZoom(handle_, 1);
        break;
      case 1:
        zrLxRotate(handle_, 90 * (i % 7));
        break;
      case 2:
        zrLxZoom10(handle_);
        break;
      default:
        zrLxZoom(handle_, 0);
        break;
    }
    Space();
    Drag(centre.x, centre.y, (i % 9) - 4, (i % 5) - 2);
    Idle();
  }
  EXPECT_EQ(CountHost(WM_PHOTO_LOADSTART), loads);
  EXPECT_EQ(CountHost(WM_PHOTO_LOADDONE), loads);
  EXPECT_FALSE(static_cast<CViewerHandle *>(handle_)->View()->IsBusy());

  // The last load is still running (its start waits for this thread) when
  // the handle goes.
  zrLxOpenFile(handle_, PicturePath("photo_rgb24_641x479.bmp").c_str());
  EXPECT_EQ(zrLxUnInit(handle_), 0);
  handle_ = nullptr;
  Idle();
  EXPECT_EQ(PlatRunningThreadCount(), 0);
}

// Opening files while an animated picture plays: the frame timer is
// stopped and a running frame step is joined before the picture goes, and
// an open that meets a frame step in flight is dropped, never half done.
TEST_F(ViewerTest, AnimatedPictureReplacedWhileItPlays) {
  ASSERT_NE(MakeView(), nullptr);
  const std::u16string animation = PicturePath("anim_six_frames.gif");
  const std::u16string still = PicturePath("rgb24_17x13.bmp");
  for (int i = 0; i < 30; ++i) {
    const uint32_t result = OpenAndWait(animation);
    if (result == LX_E_NO_CODEC) GTEST_SKIP() << "the GIF photo class is not built";
    ASSERT_EQ(result, LX_OK);
    plathost::RunFor(static_cast<DWORD>((i * 37) % 400));
    // Sometimes catch a frame step in flight: dispatch until a tick has
    // started one, without waiting for it to end.
    plathost::AdvanceClock(static_cast<DWORD>(100 + (i % 3) * 200));
    for (int n = 0; n < (i % 4) * 3; ++n) {
      MSG msg;
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    zrLxOpenFile(handle_, still.c_str());
    const uint32_t open = lxHostLastOpenResult(handle_);
    EXPECT_TRUE(open == LX_OK || open == LX_E_BUSY) << std::hex << open;
    Idle();
    if (open == LX_E_BUSY) {
      EXPECT_EQ(OpenAndWait(still), LX_OK);
    }
    int w = 0, h = 0;
    zrLxGetPhotoSize(handle_, &w, &h);
    EXPECT_EQ(w, 17);
  }
  EXPECT_EQ(CountHost(WM_PHOTO_LOADSTART), CountHost(WM_PHOTO_LOADDONE));
  EXPECT_EQ(zrLxUnInit(handle_), 0);
  handle_ = nullptr;
  Idle();
  EXPECT_EQ(PlatRunningThreadCount(), 0);
}

// Destroying a handle right after each open, many times: every load thread
// is stopped and joined.
TEST(ViewerHandles, DestroyedRightAfterOpening) {
  ASSERT_TRUE(plathost::InitScreen(kScreenWidth, kScreenHeight, 16));
  plathost::SetManualClock(true);
  HostLog().clear();
  HWND host = plathost::CreateHostWindow(0, 0, kScreenWidth, kScreenHeight, u"host", &RecordingHostProc);
  const std::u16string path = PicturePath("photo_pal8_641x479.bmp");
  for (int i = 0; i < 20; ++i) {
    LXHANDLE h = zrLxInit();
    ASSERT_NE(zrLxCreateView(h, host, 0, 0, kScreenWidth, kScreenHeight, 0), nullptr);
    const int started = CountHost(WM_PHOTO_LOADSTART);
    zrLxOpenFile(h, path.c_str());
    // Every other time, let the load start first.
    if (i % 2) plathost::PumpUntil([&] { return CountHost(WM_PHOTO_LOADSTART) > started; }, kPumpLimitMs);
    EXPECT_EQ(zrLxUnInit(h), 0);
  }
  ASSERT_TRUE(plathost::PumpUntilIdle(kPumpLimitMs));
  EXPECT_EQ(PlatRunningThreadCount(), 0);
  DestroyWindow(host);
}

// Thumbnails on several threads at once, each through a handle of its
// own, while the view loads a picture: thumbnails take no decode lock, so
// they run side by side, and each is the one a single thread makes
// (checked for races by the ThreadSanitizer run).
TEST_F(ViewerTest, ThumbnailsOnSeveralThreadsWhileTheViewLoads) {
  ASSERT_NE(MakeView(), nullptr);
  const char *const files[] = {"photo_1600x1200.jpg", "anim_six_frames.gif", "photo_rgb24_641x479.bmp",
                               "pal4_17x13.bmp", "bad_magic.bmp"};
  struct Shot {
    bool made = false;
    std::vector<uint8_t> rgb;
  };
  const auto thumbnail = [](LXHANDLE h, const std::u16string &path) {
    Shot shot;
    HBITMAP bmp = zrLxGetThumbNail(h, path.c_str(), 40, 30);
    if (!bmp) return shot;
    int w = 0, ht = 0;
    shot.made = plathost::ReadBitmapRgb(bmp, &w, &ht, &shot.rgb);
    DeleteObject(AsGdiObj(bmp));
    return shot;
  };
  std::vector<std::u16string> paths;
  std::vector<Shot> alone;
  for (const char *f : files) {
    paths.push_back(PicturePath(f));
    alone.push_back(thumbnail(handle_, paths.back()));
  }
  ASSERT_TRUE(alone[0].made) << "the JPEG thumbnail";
  EXPECT_FALSE(alone[4].made);

  constexpr int kThreads = 4, kRounds = 3;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      LXHANDLE own = zrLxInit();
      for (int round = 0; round < kRounds; ++round) {
        for (size_t i = 0; i < paths.size(); ++i) {
          const size_t f = (i + size_t(t)) % paths.size();
          const Shot shot = thumbnail(own, paths[f]);
          if (shot.made != alone[f].made || shot.rgb != alone[f].rgb) ++mismatches[size_t(t)];
        }
      }
      zrLxUnInit(own);
    });
  }
  EXPECT_EQ(OpenAndWait(PicturePath("photo_1600x1200.jpg")), LX_OK);
  for (std::thread &w : workers) w.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[size_t(t)], 0) << "thread " << t;
}

}  // namespace
}  // namespace viewer_test
