// A band-wise JPEG load on the photo's own load thread while the window
// thread paints every band as it arrives: the bands reach the view before
// the load ends, and the paints see the top of the picture already drawn.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "fake_jpeg_codec.h"
#include "formats/jpeg_photo.h"
#include "lxviewer/lxviewer.h"
#include "plat/host.h"
#include "plat/platform.h"

namespace {

class ThreadPhoto : public CJpegPhoto {
 public:
  explicit ThreadPhoto(HWND view) : CJpegPhoto(view, fake::Entries()) {}
};

struct ViewLog {
  CJpegPhoto *photo = nullptr;
  int progress = 0;       // WM_PHOTO_REDRAW reason 1 before the end of the load
  bool done = false;
  uint32_t result = 0xDEAD;
  int progressShowingTop = 0;
};
ViewLog g_log;

// The picture fills the view's top row; a fresh screen is black there.
bool TopRowDrawn() {
  std::vector<uint8_t> rgb = plathost::ReadScreenRgb();
  const uint8_t *px = &rgb[(size_t(g_log.photo->placementY) * 240 + 10) * 3];
  return px[0] || px[1] || px[2];
}

LRESULT View(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PHOTO_REDRAW:
      if (wp == 1 && !g_log.done && g_log.photo) {
        // The load thread waits while this runs: draw what it has so far
        // and look at the screen.
        g_log.progress++;
        HDC dc = GetDC(wnd);
        g_log.photo->Draw(dc);
        ReleaseDC(wnd, dc);
        if (TopRowDrawn()) g_log.progressShowingTop++;
      }
      InvalidateRect(wnd, reinterpret_cast<const RECT *>(lp), FALSE);
      return 0;
    case WM_PHOTO_LOADDONE:
      g_log.done = true;
      g_log.result = static_cast<uint32_t>(lp);
      return 0;
    case WM_PAINT: {
      // Ordinary paints run while the load thread goes on with the next
      // band (what the buffer lock is for).
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      if (g_log.photo) g_log.photo->Draw(dc);
      EndPaint(wnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(wnd, msg, wp, lp);
  }
}

TEST(JpegLoadThread, BandsArriveAndArePaintedBeforeTheLoadEnds) {
  ASSERT_TRUE(plathost::InitScreen(240, 320, 16));
  plathost::SetSimulatedMemory(uint64_t(64) << 20);
  HWND view = plathost::CreateHostWindow(0, 0, 240, 320, u"view", &View);
  ASSERT_NE(view, nullptr);
  fake::Script s;
  s.width = 480;
  s.height = 640;
  s.decodeKind = 0;
  fake::Reset(s);
  g_log = ViewLog{};
  {
    ThreadPhoto photo(view);
    g_log.photo = &photo;
    ASSERT_EQ(photo.Open(u"x.jpg"), LX_OK);
    ASSERT_TRUE(plathost::PumpUntil([] { return g_log.done; }, 20000));
    ASSERT_TRUE(plathost::PumpUntilIdle(20000));
    EXPECT_EQ(g_log.result, LX_OK);
    EXPECT_GT(g_log.progress, 2);
    EXPECT_EQ(g_log.progressShowingTop, g_log.progress);
    EXPECT_EQ(photo.GetWidth(), 480);
    g_log.photo = nullptr;
  }
  EXPECT_EQ(fake::Recorded().liveDecoders, 0);
  plathost::SetSimulatedMemory(0);
  DestroyWindow(view);
}

}  // namespace
