// zrLxUnInit called from a thread that does not own the view window: every
// window the handle owns is destroyed on its own thread (which keeps
// serving messages while the caller waits) before the objects go, whether
// the picture has loaded or its load is still running.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "api/viewer_handle.h"
#include "effects/effect_view.h"
#include "test_pictures.h"
#include "viewer_fixture.h"

namespace viewer_test {
namespace {

using CrossThreadTest = ViewerTest;

TEST_F(CrossThreadTest, UnInitFromAnotherThreadDestroysEveryWindowOnItsOwnThread) {
  const std::u16string path = PicturePath("photo_rgb24_641x479.bmp");
  for (int i = 0; i < 100; ++i) {
    if (!handle_) handle_ = zrLxInit();
    ASSERT_NE(handle_, nullptr);
    // Every fifth handle has no view, only a demonstration window.
    const bool withView = i % 5 != 4;
    HWND view = withView ? MakeView() : nullptr;
    ASSERT_TRUE(view || !withView);
    // Half of the rounds leave the load running: its start message waits
    // for this thread, which only serves it once the other thread is in
    // zrLxUnInit.
    const bool midLoad = i % 2 == 1;
    if (withView && midLoad) {
      zrLxOpenFile(handle_, path.c_str());
    } else if (withView) {
      ASSERT_EQ(OpenAndWait(path), LX_OK);
    }
    HWND demo = nullptr;
    if (i % 3 == 0 || !withView) {
      zrLxEffectDemo(handle_, host_, path.c_str(), path.c_str(), 1);
      CWndEffectView *effectView = static_cast<CViewerHandle *>(handle_)->EffectView();
      ASSERT_NE(effectView, nullptr);
      demo = effectView->m_hWnd;
    }

    std::atomic<bool> done{false};
    int result = -2;
    LXHANDLE handle = handle_;
    std::thread other([&] {
      result = zrLxUnInit(handle);
      done = true;
    });
    const bool finished = plathost::PumpUntil([&] { return done.load(); }, kPumpLimitMs);
    other.join();
    handle_ = nullptr;
    ASSERT_TRUE(finished) << "round " << i;
    EXPECT_EQ(result, 0);
    // Destroyed, not orphaned: a window left behind would be painted again
    // by this thread after its object has gone.
    if (view) {
      EXPECT_FALSE(IsWindow(view)) << "round " << i << (midLoad ? " (mid-load)" : " (idle)");
    }
    if (demo) {
      EXPECT_FALSE(IsWindow(demo)) << "round " << i;
    }
    InvalidateRect(host_, nullptr, TRUE);
    Idle();
  }
  EXPECT_EQ(PlatRunningThreadCount(), 0);
}

}  // namespace
}  // namespace viewer_test
