// What a host with its own event loop relies on: the wake hook tells it,
// from another thread, that there is platform work; PeekMessageW then does
// that work; the next timer's delay bounds its wait.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "window_test_support.h"

namespace {

using wintest::Log;

// The hook may be called with the platform's locks held, so it only
// touches a lock of its own.
std::mutex g_wakeMutex;
std::condition_variable g_wakeSignal;
int g_wakes = 0;

void CountWake() {
  {
    std::lock_guard<std::mutex> lock(g_wakeMutex);
    ++g_wakes;
  }
  g_wakeSignal.notify_all();
}

class HostLoopTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ResetWakes();
    plathost::SetWakeHook(&CountWake);
  }
  void TearDown() override {
    plathost::SetWakeHook(nullptr);
    WindowTest::TearDown();
  }
  static void ResetWakes() {
    std::lock_guard<std::mutex> lock(g_wakeMutex);
    g_wakes = 0;
  }
  // Waits the way a desktop host waits in its toolkit: outside the platform.
  static bool WaitForWake() {
    std::unique_lock<std::mutex> lock(g_wakeMutex);
    return g_wakeSignal.wait_for(lock, std::chrono::seconds(10), [] { return g_wakes > 0; });
  }
  static int DrainWithPeek() {
    int handled = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&msg);
      ++handled;
    }
    return handled;
  }
};

TEST_F(HostLoopTest, NextTimerDelayCountsDownToTheEarliestTimer) {
  HWND wnd = Top(0, 0, 10, 10);
  Pump();
  EXPECT_EQ(plathost::NextTimerDelay(), INFINITE);
  SetTimer(wnd, 1, 30, nullptr);
  SetTimer(wnd, 2, 80, nullptr);
  EXPECT_EQ(plathost::NextTimerDelay(), 30u);
  plathost::AdvanceClock(12);
  EXPECT_EQ(plathost::NextTimerDelay(), 18u);
  plathost::AdvanceClock(40);
  EXPECT_EQ(plathost::NextTimerDelay(), 0u);  // overdue
  KillTimer(wnd, 1);
  EXPECT_EQ(plathost::NextTimerDelay(), 28u);
  KillTimer(wnd, 2);
  EXPECT_EQ(plathost::NextTimerDelay(), INFINITE);
}

// A worker's SendMessageW to a window of a thread that waits outside the
// platform: the hook fires, and the peek loop serves the send, so the
// worker gets its answer.
TEST_F(HostLoopTest, AWorkersSendWakesTheHostAndIsServedByPeeking) {
  HWND wnd = Top(0, 0, 10, 10);
  Pump();
  ResetWakes();
  std::atomic<LRESULT> answer{-1};
  wintest::SetHook([](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT *result) {
    if (msg != WM_USER + 5) return false;
    *result = static_cast<LRESULT>(wp * 2);
    return true;
  });
  std::thread worker([&] { answer = SendMessageW(wnd, WM_USER + 5, 21, 0); });
  // Any change wakes, so the first wake may come before the send: clear,
  // peek, and wait again until the send has been served.
  for (;;) {
    ResetWakes();
    DrainWithPeek();
    if (answer.load() != -1) break;
    ASSERT_TRUE(WaitForWake());
  }
  worker.join();
  EXPECT_EQ(answer.load(), 42);
}

TEST_F(HostLoopTest, APostFromAnotherThreadAndAScreenDrawWake) {
  HWND wnd = Top(0, 0, 10, 10);
  Pump();
  ResetWakes();
  std::thread([wnd] { PostMessageW(wnd, WM_USER + 6, 0, 0); }).join();
  EXPECT_TRUE(WaitForWake());
  EXPECT_EQ(DrainWithPeek(), 1);
  EXPECT_EQ(Log().Of(wnd, WM_USER + 6).size(), 1u);

  ResetWakes();
  const uint64_t before = plathost::ScreenGeneration();
  std::thread([wnd] {
    HDC dc = GetDC(wnd);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    RECT rc = {0, 0, 5, 5};
    FillRect(dc, &rc, brush);
    DeleteObject(AsGdiObj(brush));
    ReleaseDC(wnd, dc);
  }).join();
  EXPECT_TRUE(WaitForWake());
  EXPECT_GT(plathost::ScreenGeneration(), before);
}

}  // namespace
