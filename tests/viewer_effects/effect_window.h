// A screen, a host window and pictures for the effect tests: a 240 x 320
// RGB565 screen on the manual clock, a top-level window that logs the
// WM_EFFECT_DONE messages it receives, and pictures whose every pixel tells
// where it came from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "lxviewer/lxviewer.h"
#include "afx/owners.h"
#include "plat/host.h"
#include "plat/platform.h"

namespace effect_test {

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;

// The colour of picture pixel (x, y) as 0xRRGGBB, exact in RGB565 and never
// black: red counts columns, green rows, blue the 31 x 64 tile.
inline uint32_t PictureColour(int x, int y) {
  const uint32_t r = uint32_t(1 + x % 31) << 3;
  const uint32_t g = uint32_t(y % 64) << 2;
  const uint32_t b = uint32_t((x / 31 + 7 * (y / 64)) % 32) << 3;
  return (r << 16) | (g << 8) | b;
}

// A top-down 24-bit DIB section of w x h painted with PictureColour.
inline BitmapOwner MakePicture(int w, int h) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void *bits = nullptr;
  ScreenDcOwner screen;
  HBITMAP bmp = CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp || !bits) return BitmapOwner();
  const size_t row = size_t((w * 3 + 3) / 4 * 4);
  auto *p = static_cast<uint8_t *>(bits);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = PictureColour(x, y);
      uint8_t *px = p + size_t(y) * row + size_t(x) * 3;
      px[0] = uint8_t(c);
      px[1] = uint8_t(c >> 8);
      px[2] = uint8_t(c >> 16);
    }
  }
  return BitmapOwner(bmp);
}

// A 24-bit bottom-up BMP file of w x h: one colour (0xRRGGBB), or
// PictureColour when solid is 0.
inline bool WriteBmp24(const std::string &path, int w, int h, uint32_t solid = 0) {
  const uint32_t row = ((24u * uint32_t(w) + 31) / 32) * 4;
  std::vector<uint8_t> file(54 + size_t(row) * size_t(h), 0);
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, uint32_t(file.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, uint32_t(w), 4);
  put(22, uint32_t(h), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = solid ? solid : PictureColour(x, y);
      put(54 + size_t(h - 1 - y) * row + size_t(x) * 3, c, 3);  // blue, green, red
    }
  }
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && ok;
}

// The screen as 0xRRGGBB values, read once.
class ScreenPixels {
 public:
  ScreenPixels() : rgb_(plathost::ReadScreenRgb()) {}
  uint32_t At(int x, int y) const {
    const size_t i = (size_t(y) * kScreenWidth + size_t(x)) * 3;
    return (uint32_t(rgb_[i]) << 16) | (uint32_t(rgb_[i + 1]) << 8) | rgb_[i + 2];
  }

 private:
  std::vector<uint8_t> rgb_;
};

struct DoneMessage {
  WPARAM effect;
  LPARAM lp;
};

// What the host window received, and what it does on WM_EFFECT_DONE.
inline std::vector<DoneMessage> &DoneLog() {
  static std::vector<DoneMessage> log;
  return log;
}
inline std::function<void(WPARAM)> &OnDone() {
  static std::function<void(WPARAM)> hook;
  return hook;
}

inline LRESULT EffectHostProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_EFFECT_DONE) {
    DoneLog().push_back({wp, lp});
    if (OnDone()) OnDone()(wp);
    return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

class EffectWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plathost::InitScreen(kScreenWidth, kScreenHeight, 16));
    plathost::SetManualClock(true);
    DoneLog().clear();
    OnDone() = nullptr;
    host_ = plathost::CreateHostWindow(0, 0, kScreenWidth, kScreenHeight, u"host", &EffectHostProc);
    ASSERT_NE(host_, nullptr);
    Idle();
    ClearScreen();
  }
  void TearDown() override {
    OnDone() = nullptr;
    DestroyWindow(host_);
    Idle();
  }

  static void Idle() { ASSERT_TRUE(plathost::PumpUntilIdle(20000)); }
  void ClearScreen() {
    HDC dc = GetDC(host_);
    BitBlt(dc, 0, 0, kScreenWidth, kScreenHeight, nullptr, 0, 0, BLACKNESS);
    ReleaseDC(host_, dc);
  }
  int Done() const { return int(DoneLog().size()); }
  // Runs the clock in 10 ms steps until the effect has reported its end.
  bool RunUntilDone(int limitMs = 200000) {
    for (int t = 0; t < limitMs && Done() == 0; t += 10) plathost::RunFor(10);
    return Done() > 0;
  }

  HWND host_ = nullptr;
};

}  // namespace effect_test
