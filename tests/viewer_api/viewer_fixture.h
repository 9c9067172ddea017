// A host for the component's tests: a 240 x 320 screen on the manual
// clock, a top-level host window that records what the view forwards to
// it, and a viewer handle.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lxviewer/lxviewer.h"
#include "plat/host.h"

namespace viewer_test {

struct HostMessage {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

// Everything the host window received, in order.
inline std::vector<HostMessage> &HostLog() {
  static std::vector<HostMessage> log;
  return log;
}

inline LRESULT RecordingHostProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= WM_PHOTO_LOADSTART && msg <= WM_VIEW_SLIDESHOWSTOP) {
    HostLog().push_back({msg, wp, lp});
    return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

inline int CountHost(UINT msg) {
  int n = 0;
  for (const HostMessage &m : HostLog()) n += m.msg == msg ? 1 : 0;
  return n;
}

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr DWORD kPumpLimitMs = 20000;

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plathost::InitScreen(kScreenWidth, kScreenHeight, 16));
    plathost::SetManualClock(true);
    plathost::SetSimulatedMemory(0);
    // Pose as an executable of build/bin, so the codec plugins are found
    // in its Filters folder.
    plathost::SetModulePath(plathost::ToDevicePath(std::string(LX_BIN_DIR) + "/lxview"));
    HostLog().clear();
    host_ = plathost::CreateHostWindow(hostX_, hostY_, kScreenWidth, kScreenHeight, u"host", &RecordingHostProc);
    ASSERT_NE(host_, nullptr);
    handle_ = zrLxInit();
    ASSERT_NE(handle_, nullptr);
  }

  void TearDown() override {
    if (handle_) zrLxUnInit(handle_);
    DestroyWindow(host_);
    Idle();
  }

  // A view on the host window; the whole window unless told otherwise.
  HWND MakeView(COLORREF colour = 0, int x = 0, int y = 0, int w = kScreenWidth, int h = kScreenHeight) {
    HWND view = zrLxCreateView(handle_, host_, x, y, w, h, colour);
    Idle();
    return view;
  }

  static void Idle() { ASSERT_TRUE(plathost::PumpUntilIdle(kPumpLimitMs)); }

  // Opens a file and pumps until its load has ended; returns the load's
  // result, or the recorded open result when no load started.
  uint32_t OpenAndWait(const std::u16string &path) {
    const int before = CountHost(WM_PHOTO_LOADDONE);
    zrLxOpenFile(handle_, path.c_str());
    const uint32_t open = lxHostLastOpenResult(handle_);
    if (open != LX_OK) return open;
    EXPECT_TRUE(plathost::PumpUntil([&] { return CountHost(WM_PHOTO_LOADDONE) > before; }, kPumpLimitMs));
    Idle();
    for (auto it = HostLog().rbegin(); it != HostLog().rend(); ++it) {
      if (it->msg == WM_PHOTO_LOADDONE) return static_cast<uint32_t>(it->lp);
    }
    return LX_E_FAIL;
  }

  // A tap (down and up) and a drag at screen points, spaced so that no
  // double click is synthesised from an earlier down.
  static void Space() { plathost::AdvanceClock(GetDoubleClickTime() + 1); }
  static void Tap(int x, int y) {
    plathost::StylusDown(x, y);
    plathost::StylusUp(x, y);
  }
  static void DoubleTap(int x, int y) {
    Tap(x, y);
    Tap(x, y);
  }
  static void Drag(int x, int y, int dx, int dy) {
    plathost::StylusDown(x, y);
    plathost::StylusMove(x + dx, y + dy);
    plathost::StylusUp(x + dx, y + dy);
  }

  // The screen pixel at (x, y) as 0xRRGGBB.
  static uint32_t ScreenPixel(int x, int y) {
    std::vector<uint8_t> rgb = plathost::ReadScreenRgb();
    const size_t i = (static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)) * 3;
    return (uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
  }

  int hostX_ = 0, hostY_ = 0;
  HWND host_ = nullptr;
  LXHANDLE handle_ = nullptr;
};

// 0xRRGGBB of a COLORREF whose channels survive RGB565 unchanged.
constexpr uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

}  // namespace viewer_test
