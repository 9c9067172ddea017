// The paint cycle: update regions, WM_PAINT and WM_ERASEBKGND, what
// geometry changes expose, and window drawing clipped to what shows.
#include "window_test_support.h"

namespace {

using wintest::Log;
using wintest::MakeChild;

// RECT is a plain struct without operator==, so the edges are compared one by one. It is a named
// function because EXPECT_PRED2 calls it with both rectangles.
bool Same(const RECT &a, const RECT &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Gives the edges as (left,top,right,bottom), so a failed exposure case shows the rectangle it
// got.
std::string Str(const RECT &r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// A top-level window with two overlapping children; 'upper' lies above
// 'lower' from (30, 30) on.
class PaintTest : public wintest::WindowTest {
 protected:
  // The base SetUp has to run first, because it turns on the manual clock and drops the old hook.
  // Creating the windows makes them paint, so those messages are pumped out and cleared. Each test
  // then sees only what it causes itself.
  void SetUp() override {
    WindowTest::SetUp();
    top = Top(0, 0, 100, 100);
    lower = MakeChild(top, 0, 0, 50, 50, 1);
    upper = MakeChild(top, 30, 30, 50, 50, 2);
    Pump();
    Log().Clear();
  }

  // Keeps log order and repeats. Comparing the result with a one-element vector therefore also
  // proves that no other window painted and that this one painted once.
  std::vector<HWND> Painted() {
    std::vector<HWND> out;
    for (const auto &e : Log().Of(WM_PAINT)) out.push_back(e.wnd);
    return out;
  }

  // Expects exactly one paint of the window since the log was last cleared. The check is EXPECT
  // because ASSERT cannot be used in a function that returns a value; with no paint logged the
  // result is an empty rectangle instead of a read past the vector.
  RECT PaintRect(HWND wnd) {
    auto paints = Log().Of(wnd, WM_PAINT);
    EXPECT_EQ(paints.size(), 1u);
    return paints.empty() ? RECT{} : paints.back().paint;
  }

  HWND top = nullptr, lower = nullptr, upper = nullptr;
};

TEST_F(PaintTest, AnInvalidatedChildRepaintsOnlyItself) {
  InvalidateRect(lower, nullptr, FALSE);
  Pump();
  EXPECT_EQ(Painted(), std::vector<HWND>{lower});
  EXPECT_PRED2(Same, PaintRect(lower), (RECT{0, 0, 50, 50}));
}

TEST_F(PaintTest, PaintRectBoundsEverythingInvalidatedAndEraseComesFirstWhenAsked) {
  RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
  InvalidateRect(top, &a, FALSE);
  // Only this one of the three invalidations asks for an erase. The request has to survive the
  // later call with FALSE and still give a single WM_ERASEBKGND.
  InvalidateRect(top, &b, TRUE);
  RECT outside{90, 90, 200, 200};
  InvalidateRect(top, &outside, FALSE);  // clipped to the client area
  Pump();
  auto all = Log().All();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].msg, static_cast<UINT>(WM_ERASEBKGND));
  EXPECT_EQ(all[1].msg, static_cast<UINT>(WM_PAINT));
  // The three areas are (10,10,20,20), (30,5,40,15) and, after clipping, (90,90,100,100). The
  // smallest left and top are 10 and 5, the largest right and bottom are 100 and 100.
  EXPECT_PRED2(Same, all[1].paint, (RECT{10, 5, 100, 100}));
  Log().Clear();
  InvalidateRect(top, &a, FALSE);
  Pump();
  EXPECT_TRUE(Log().Of(WM_ERASEBKGND).empty()) << "no erase unless asked";
}

TEST_F(PaintTest, PaintWaitsForPostedMessages) {
  InvalidateRect(lower, nullptr, FALSE);
  // Posted after the invalidation on purpose: if WM_PAINT were queued like a posted message it
  // would come out first.
  PostMessageW(lower, WM_USER, 0, 0);
  Pump();
  auto all = Log().All();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].msg, static_cast<UINT>(WM_USER));
  EXPECT_EQ(all[1].msg, static_cast<UINT>(WM_PAINT));
}

TEST_F(PaintTest, ValidateRedrawAndUpdateWindow) {
  InvalidateRect(lower, nullptr, FALSE);
  ValidateRect(lower, nullptr);
  Pump();
  EXPECT_TRUE(Painted().empty());

  RECT part{0, 0, 5, 5};
  // Without RDW_UPDATENOW this only marks the area, so the paint seen below is the work of
  // UpdateWindow. It is checked before the next Pump for the same reason.
  RedrawWindow(upper, &part, nullptr, RDW_INVALIDATE);
  UpdateWindow(upper);  // paints before it returns
  EXPECT_EQ(Painted(), std::vector<HWND>{upper});
  EXPECT_PRED2(Same, PaintRect(upper), part);
  Pump();
  EXPECT_EQ(Painted().size(), 1u) << "nothing left to paint";
}

TEST_F(PaintTest, HiddenWindowsDoNotPaint) {
  ShowWindow(upper, SW_HIDE);
  Pump();
  // Hiding 'upper' makes the windows beneath it paint. Those entries are dropped here, so the
  // empty list below speaks only of the invalidated hidden window.
  Log().Clear();
  InvalidateRect(upper, nullptr, FALSE);
  Pump();
  EXPECT_TRUE(Painted().empty());
  EXPECT_FALSE(IsWindowVisible(upper));
  ShowWindow(upper, SW_SHOW);
  Pump();
  EXPECT_EQ(Painted(), std::vector<HWND>{upper}) << "showing it paints it whole";
  EXPECT_PRED2(Same, PaintRect(upper), (RECT{0, 0, 50, 50}));
}

// One SetWindowPos call on 'upper', which starts at (30,30) with a size of 50 by 50. Under
// SWP_NOMOVE or SWP_NOSIZE the matching pair of values is ignored, hence the zeros. Each expected
// rectangle is in the client coordinates of the window that paints.
struct ExposureCase {
  const char *name;
  int x, y, cx, cy;
  UINT flags;
  std::vector<std::pair<int, RECT>> paints;  // child index (0 top, 1 lower, 2 upper) and rcPaint
};

class ExposureTest : public PaintTest, public ::testing::WithParamInterface<ExposureCase> {};

TEST_P(ExposureTest, ChangesRepaintWhatBecameVisible) {
  const ExposureCase &c = GetParam();
  // SWP_NOZORDER makes the call ignore the null insert-after handle, which would otherwise mean
  // HWND_TOP.
  SetWindowPos(upper, nullptr, c.x, c.y, c.cx, c.cy, c.flags | SWP_NOZORDER);
  Pump();
  HWND windows[] = {top, lower, upper};
  auto paints = Log().Of(WM_PAINT);
  // Must stop the test on a mismatch, since the loop uses one index for both lists.
  ASSERT_EQ(paints.size(), c.paints.size());
  for (size_t i = 0; i < paints.size(); ++i) {
    EXPECT_EQ(paints[i].wnd, windows[c.paints[i].first]) << "paint " << i;
    EXPECT_PRED2(Same, paints[i].paint, c.paints[i].second) << "paint " << i << " got " << Str(paints[i].paint);
  }
}

// In the move, 'upper' leaves the strip from (30,30) to (50,80). 'lower' ends at (50,50) and takes
// the upper part of it, which leaves (30,50,50,80) to the parent. In the shrink, 'upper' still
// covers (30,30)-(40,40), yet the expected rectangles start at (30,30) because rcPaint is the
// bounding box of an L-shaped area.
INSTANTIATE_TEST_SUITE_P(
    Paint, ExposureTest,
    ::testing::Values(
        // Moving 'upper' right by 20 uncovers a strip of the parent and of
        // 'lower'; the moved window repaints whole. Parents paint before
        // children, children from the top of the z-order down.
        ExposureCase{"MoveUncoversWhatItCovered", 50, 30, 50, 50, 0,
                     {{0, RECT{30, 50, 50, 80}}, {2, RECT{0, 0, 50, 50}}, {1, RECT{30, 30, 50, 50}}}},
        // Growing in place repaints only the new part (the class does not
        // ask for a full redraw on resize).
        ExposureCase{"GrowRepaintsTheNewPart", 0, 0, 60, 50, SWP_NOMOVE, {{2, RECT{50, 0, 60, 50}}}},
        // Shrinking shows the parent and 'lower' again where it was.
        ExposureCase{"ShrinkUncoversTheParent", 0, 0, 10, 10, SWP_NOMOVE,
                     {{0, RECT{30, 30, 80, 80}}, {1, RECT{30, 30, 50, 50}}}},
        ExposureCase{"HideUncoversAll", 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW,
                     {{0, RECT{30, 30, 80, 80}}, {1, RECT{30, 30, 50, 50}}}},
        ExposureCase{"NegativeSizeClampsToEmpty", 0, 0, -5, -5, SWP_NOMOVE,
                     {{0, RECT{30, 30, 80, 80}}, {1, RECT{30, 30, 50, 50}}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PaintTest, RaisingAWindowRepaintsWhatWasCovered) {
  // HWND_TOP with both NO flags changes only the z-order. The two children overlap in
  // (30,30)-(50,50), so that is all 'lower' has to paint; 'upper' only loses area and stays
  // silent.
  SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Pump();
  EXPECT_EQ(Painted(), std::vector<HWND>{lower});
  EXPECT_PRED2(Same, PaintRect(lower), (RECT{30, 30, 50, 50}));
}

// Drawing through a window DC, read back from the screen.
class DrawClipTest : public wintest::WindowTest {
 protected:
  // The tests' top-level window has the same 100 by 100 size and sits at (0,0), so its client
  // coordinates are also screen pixels.
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(plathost::InitScreen(100, 100, 16));
  }
  // Pixels are three bytes each in rows of 100, the width given to InitScreen: (10,10) starts at
  // byte (10 * 100 + 10) * 3 = 3030. A buffer too short for the pixel counts as not red. Full red
  // reads 0xF8 because 255 cut to its top five bits is 248.
  bool IsRed(int x, int y) {
    std::vector<uint8_t> rgb = plathost::ReadScreenRgb();
    size_t i = (static_cast<size_t>(y) * 100 + static_cast<size_t>(x)) * 3;
    return rgb.size() >= i + 3 && rgb[i] == 0xF8 && rgb[i + 1] == 0 && rgb[i + 2] == 0;
  }
  // The rectangle is larger than either child, so whatever limits the red area is the clipping of
  // the window's DC and not the fill itself.
  void FillRed(HWND wnd) {
    HDC dc = GetDC(wnd);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 100, 100};
    FillRect(dc, &all, red);
    DeleteObject(AsGdiObj(red));
    ReleaseDC(wnd, dc);
  }
};

TEST_F(DrawClipTest, DrawingStaysOffSiblingsAboveAndOutsideTheRegion) {
  HWND top = Top(0, 0, 100, 100);
  HWND lower = MakeChild(top, 0, 0, 60, 60, 1);
  HWND upper = MakeChild(top, 40, 40, 40, 40, 2);
  Pump();
  FillRed(lower);
  EXPECT_TRUE(IsRed(10, 10));
  EXPECT_FALSE(IsRed(50, 50)) << "covered by the sibling above";
  EXPECT_FALSE(IsRed(70, 10)) << "outside the window";

  // SetWindowRgn takes over the region, so the test must not delete it.
  SetWindowRgn(upper, CreateRectRgn(0, 0, 10, 10), TRUE);  // only (40,40)-(50,50) remains of 'upper'
  Pump();
  FillRed(lower);
  // (55,55) lies inside the 60 by 60 'lower' and was under 'upper' before the region cut it back,
  // while (45,45) is still under what remains.
  EXPECT_TRUE(IsRed(55, 55)) << "no longer covered: outside the sibling's region";
  EXPECT_FALSE(IsRed(45, 45));

  SetWindowRgn(lower, CreateRectRgn(0, 0, 20, 20), TRUE);
  Pump();
  // The earlier fills left red at (25,25). Unless it is painted over, the last check could not
  // tell old red from new red drawn outside the region.
  InvalidateRect(top, nullptr, TRUE);  // repaint black (no drawing in the parent)
  HDC dc = GetDC(top);
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, black);
  DeleteObject(AsGdiObj(black));
  ReleaseDC(top, dc);
  FillRed(lower);
  EXPECT_TRUE(IsRed(5, 5));
  EXPECT_FALSE(IsRed(25, 25)) << "outside its own region";
}

}  // namespace
