// A recording window class and a small fixture for window-system tests:
// every message a test window receives is logged with the platform clock's
// time, so tests state what arrived, in which order and when.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "plat/host.h"
#include "plat/platform.h"

namespace wintest {

struct Logged {
  HWND wnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  DWORD tick;
  DWORD thread;
  RECT paint;  // rcPaint for WM_PAINT
};

// Thread-safe, since windows of several threads log into it.
class MessageLog {
 public:
  void Add(const Logged &entry);
  std::vector<Logged> All() const;
  std::vector<Logged> Of(UINT msg) const;
  std::vector<Logged> Of(HWND wnd, UINT msg) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Logged> entries_;
};

MessageLog &Log();

// Lets a test handle messages itself: return true with *result set to skip
// the default handling. Set before any window runs.
using Hook = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT *)>;
void SetHook(Hook hook);

// Logs, runs the hook, paints (BeginPaint/EndPaint, logging rcPaint) and
// otherwise defers to DefWindowProcW.
LRESULT RecordingProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

// Classes using RecordingProc: with double clicks and without.
LPCWSTR DblClkClass();
LPCWSTR PlainClass();

HWND MakeTop(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE, LPCWSTR cls = nullptr);
HWND MakeChild(HWND parent, int x, int y, int w, int h, int id = 0, DWORD style = WS_CHILD | WS_VISIBLE,
               LPCWSTR cls = nullptr);

// Manual clock, a clean log and no hook; destroys the windows the test
// made (top-level windows take their children along).
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  HWND Top(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE, LPCWSTR cls = nullptr);
  void Pump() { ASSERT_TRUE(plathost::PumpUntilIdle(5000)); }

 private:
  std::vector<HWND> tops_;
};

}  // namespace wintest
