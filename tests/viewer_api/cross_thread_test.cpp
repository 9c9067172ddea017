// zrLxUnInit called from a thread that does not own the view window: every
// window the handle owns is destroyed on its own thread (which keeps
// serving messages while the caller waits) before the objects go, whether
// the picture has loaded or its load is still running.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "api/viewer_handle.h"
#include "bmp_writer.h"
#include "effects/effect_view.h"
#include "viewer_fixture.h"

namespace viewer_test {
namespace {

class CrossThreadTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    dir_ = std::filesystem::path(testing::TempDir()) / ("lx_cross_thread_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    picture_ = (dir_ / "picture.bmp").string();
    ASSERT_TRUE(WriteBmp24(picture_, 320, 240));
  }
  void TearDown() override {
    ViewerTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::string picture_;
};

TEST_F(CrossThreadTest, UnInitFromAnotherThreadDestroysEveryWindowOnItsOwnThread) {
  const std::u16string path = plathost::ToDevicePath(picture_);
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
