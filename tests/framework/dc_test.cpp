// The device-context classes.
#include <gtest/gtest.h>

#include "framework_fixture.h"

namespace {

class PaintingWnd : public CWnd {
 public:
  COLORREF colour = RGB(0, 255, 0);
  RECT painted{};

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_PAINT) {
      // The constructor begins the paint and the destructor ends it on return, which validates the
      // update region.
      CPaintDC dc(this);
      painted = dc.m_ps.rcPaint;
      RECT rc;
      GetClientRect(&rc);
      // Fills the whole client area, leaving the clip to limit what changes.
      dc.FillSolidRect(&rc, colour);
      return 0;
    }
    return CWnd::WindowProc(msg, wp, lp);
  }
};

using Dc = FrameworkTest;

TEST_F(Dc, PaintDcPaintsTheUpdateAndValidatesIt) {
  PaintingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"p", WS_POPUP | WS_VISIBLE, RECT{10, 10, 50, 50}, nullptr, 0));
  Pump();
  // A 16-bit screen keeps six bits of green, so 255 reads back as 0xFC.
  EXPECT_EQ(Pixel(20, 20), 0x00FC00u);
  EXPECT_EQ(Pixel(5, 5), 0u);  // outside the window
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(wnd, &update, FALSE));  // EndPaint validated it

  wnd.colour = RGB(0, 0, 255);
  // Client coordinates: with the window at (10, 10) this covers screen pixels 10 to 19, so (15,
  // 15) changes and (30, 30) keeps the old green.
  RECT part{0, 0, 10, 10};
  wnd.InvalidateRect(&part, FALSE);
  Pump();
  EXPECT_EQ(wnd.painted.right, 10);
  EXPECT_EQ(Pixel(15, 15), 0x0000F8u);  // inside the invalidated part
  EXPECT_EQ(Pixel(30, 30), 0x00FC00u);  // clipped to the update region
}

TEST_F(Dc, ClientAndWindowDcsDrawAndRelease) {
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"c", WS_POPUP | WS_VISIBLE, RECT{100, 100, 140, 140}, nullptr, 0));
  Pump();
  {
    CClientDC dc(&wnd);
    ASSERT_NE(dc.GetSafeHdc(), nullptr);
    RECT rc{0, 0, 40, 40};
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
  }
  EXPECT_EQ(Pixel(120, 120), 0xF8FCF8u);
  {
    CWindowDC dc(&wnd);
    ASSERT_NE(dc.GetSafeHdc(), nullptr);
  }
}

TEST_F(Dc, CompatibleDcIsOwnedByItsObject) {
  HDC raw = nullptr;
  {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // Keeps the bare handle so that it can be tested after its owner is gone.
    raw = dc;
    EXPECT_FALSE(dc.CreateCompatibleDC(nullptr));  // already holds one
  }
  EXPECT_FALSE(DeleteDC(raw)) << "the destructor deleted it";

  HDC kept = CreateCompatibleDC(nullptr);
  {
    CDC attached(kept);  // attached, not owned
  }
  // Deleting succeeds only if the attached object's destructor left the handle alone.
  EXPECT_TRUE(DeleteDC(kept));
}

}  // namespace
