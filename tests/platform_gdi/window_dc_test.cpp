// Window DCs on the framebuffer: drawing is clipped to the window's
// visible part (siblings above and children cut out, window region
// applied) and the paint DC to the update region.
#include "gdi_fixture.h"

namespace gditest {
namespace {

// On the 16-bit screen that SetUp makes, a red of 255 keeps five bits (255 >> 3 = 31) and reads
// back as 31 << 3 = 248. That is the value Red() compares with.
constexpr COLORREF kRed = RGB(255, 0, 0);

// Answers WM_PAINT by filling a rectangle far larger than any window here, so the red that reaches
// the screen shows exactly where the paint DC lets drawing through.
LRESULT PaintRedProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region. Without it the window would stay invalid and
    // WM_PAINT would come again and again.
    HDC dc = BeginPaint(wnd, &ps);
    RECT all{0, 0, 1000, 1000};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(dc, &all, red);
    DeleteObject(AsGdiObj(red));
    EndPaint(wnd, &ps);
    return 0;
  }
  // Nonzero says the background is already erased, so no class brush paints and red from WM_PAINT
  // is the window's only drawing.
  if (msg == WM_ERASEBKGND) return 1;
  return DefWindowProcW(wnd, msg, wp, lp);
}

// Gives each test an 80 x 60 screen wholly covered by one plain popup. A test creates children of
// it, pumps messages so that creation paints are over, clears the screen to black, draws, and then
// reads the result back as a picture. Pumping has to come before clearing, or a late paint would
// add pixels the test did not ask for.
class WindowDc : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plathost::InitScreen(80, 60, 16));
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"GdiTestPlain";
    // The result is not checked: SetUp runs before each test and nothing here unregisters the
    // class, so a later test in the same process may find the name taken already.
    RegisterClassW(&wc);
    wc.lpfnWndProc = PaintRedProc;
    wc.lpszClassName = u"GdiTestPaintRed";
    RegisterClassW(&wc);
    top_ = Create(u"GdiTestPlain", WS_POPUP | WS_VISIBLE, 0, 0, 80, 60, nullptr);
    ASSERT_NE(top_, nullptr);
    plathost::PumpUntilIdle(1000);
    ClearScreen();
  }
  void TearDown() override {
    // Destroying the popup also destroys its children, so windows left over when an ASSERT ends a
    // test early go with it.
    DestroyWindow(top_);
    plathost::InitScreen(240, 320, 16);
  }

  static HWND Create(const char16_t *cls, DWORD style, int x, int y, int w, int h, HWND parent) {
    return CreateWindowExW(0, cls, u"", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
  }
  // Draws through the DC of the whole screen, which is not clipped to any window, so children and
  // shaped windows are blackened too.
  static void ClearScreen() {
    HDC screen = GetDC(nullptr);
    RECT all{0, 0, 80, 60};
    FillRect(screen, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(nullptr, screen);
  }
  // Fills through GetDC instead of a paint DC, so the update region plays no part. False means
  // there was no DC or the fill failed.
  static bool FillWindow(HWND wnd) {
    HDC dc = GetDC(wnd);
    if (!dc) return false;
    // Reaches past the window on all four sides, so a missing clip on any edge would show.
    RECT all{-100, -100, 1000, 1000};
    HBRUSH red = CreateSolidBrush(kRed);
    int ok = FillRect(dc, &all, red);
    DeleteObject(AsGdiObj(red));
    ReleaseDC(wnd, dc);
    return ok != 0;
  }
  // Whether the screen pixel is red.
  static bool Red(const std::vector<uint8_t> &rgb, int x, int y) { return rgb[(size_t(y) * 80 + x) * 3] == 248; }
  // The screen's red pixels as a picture of rows ('#' red, '.' not).
  static std::vector<std::string> RedMap(int step) {
    // One snapshot serves the whole picture. Only the top left pixel of each step x step block is
    // sampled: with step 10, character 2 of row 1 is pixel (20, 10), and the picture has 6 rows of
    // 8.
    std::vector<uint8_t> rgb = plathost::ReadScreenRgb();
    std::vector<std::string> rows;
    for (int y = 0; y < 60; y += step) {
      std::string row;
      for (int x = 0; x < 80; x += step) row += Red(rgb, x, y) ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }

  HWND top_ = nullptr;
};

TEST_F(WindowDc, DrawingSkipsSiblingsAboveAndChildren) {
  HWND lower = Create(u"GdiTestPlain", WS_CHILD | WS_VISIBLE, 0, 0, 40, 40, top_);
  HWND upper = Create(u"GdiTestPlain", WS_CHILD | WS_VISIBLE, 20, 20, 40, 30, top_);
  // On the screen, lower covers columns 0 to 3 of rows 0 to 3. This child takes block (0, 0) out,
  // and upper takes columns 2 and 3 out of rows 2 and 3.
  HWND child = Create(u"GdiTestPlain", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, lower);
  // Fixes the Z order outright, so the test does not depend on where creation puts a new sibling.
  SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  plathost::PumpUntilIdle(1000);
  ClearScreen();
  ASSERT_TRUE(FillWindow(lower));
  // Each character is a 10 x 10 block of the 80 x 60 screen.
  EXPECT_EQ(RedMap(10), (std::vector<std::string>{
                            ".###....",
                            "####....",
                            "##......",
                            "##......",
                            "........",
                            "........",
                        }));
  DestroyWindow(child);
  DestroyWindow(upper);
  DestroyWindow(lower);
}

TEST_F(WindowDc, DrawingStaysInsideTheWindowRegionAndFollowsMoves) {
  HWND w = Create(u"GdiTestPlain", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, top_);
  HRGN shape = CreateRectRgn(0, 0, 10, 10);
  // Region coordinates count from the window's corner. With the window at (10, 10), the two
  // squares lie at (10, 10) and (40, 20) on the screen: column 1 of row 1 and column 4 of row 2.
  HRGN second = CreateRectRgn(30, 10, 40, 20);
  CombineRgn(shape, shape, second, RGN_OR);
  DeleteObject(AsGdiObj(second));
  SetWindowRgn(w, shape, FALSE);  // the window owns the region now
  plathost::PumpUntilIdle(1000);
  ClearScreen();
  ASSERT_TRUE(FillWindow(w));
  EXPECT_EQ(RedMap(10), (std::vector<std::string>{
                            "........",
                            ".#......",
                            "....#...",
                            "........",
                            "........",
                            "........",
                        }));
  // The region travels with the window: its first square is now at (30, 30), and the old place at
  // (10, 10) has to stay black.
  SetWindowPos(w, nullptr, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  plathost::PumpUntilIdle(1000);
  ClearScreen();
  ASSERT_TRUE(FillWindow(w));
  std::vector<uint8_t> rgb = plathost::ReadScreenRgb();
  EXPECT_TRUE(Red(rgb, 30, 30));
  EXPECT_FALSE(Red(rgb, 10, 10));
  // Hidden windows draw nothing; a destroyed window's DC fails.
  HDC dc = GetDC(w);
  // The DC was taken while the window was visible, so this checks that visibility counts at the
  // time of drawing, not only in GetDC.
  ShowWindow(w, SW_HIDE);
  ClearScreen();
  RECT all{0, 0, 40, 20};
  // White has full red as well, so Red() would notice this fill too.
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_FALSE(Red(plathost::ReadScreenRgb(), 30, 30));
  EXPECT_EQ(plathost::ReadScreenRgb()[(30 * 80 + 30) * 3], 0);
  DestroyWindow(w);
  EXPECT_EQ(FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 0);
  EXPECT_EQ(GetDC(w), nullptr);
  ReleaseDC(w, dc);
}

TEST_F(WindowDc, BeginPaintClipsToTheUpdateRegion) {
  HWND w = Create(u"GdiTestPaintRed", WS_CHILD | WS_VISIBLE, 0, 0, 80, 60, top_);
  plathost::PumpUntilIdle(1000);
  // The first paint, run by the pump, covered the whole window in red, so it has to be wiped
  // before the partial one.
  ClearScreen();
  RECT a{10, 10, 20, 20}, b{50, 30, 60, 50};
  InvalidateRect(w, &a, FALSE);
  // The two rectangles add up to a region, not to their bounding box: a is block (1, 1), b is
  // column 5 of rows 3 and 4, and the blocks between them stay black.
  InvalidateRect(w, &b, FALSE);
  // Sends WM_PAINT straight to the window procedure, so no pumping is needed before the screen is
  // read.
  UpdateWindow(w);
  EXPECT_EQ(RedMap(10), (std::vector<std::string>{
                            "........",
                            ".#......",
                            "........",
                            ".....#..",
                            ".....#..",
                            "........",
                        }));
  DestroyWindow(w);
}

TEST_F(WindowDc, APaintInsideTheUpdateRegionStillSkipsShapedChildrenAndSiblingsAbove) {
  // The update region covers part of a child cut to two squares and part
  // of a sibling above: only the rest of the region turns red.
  HWND w = Create(u"GdiTestPaintRed", WS_CHILD | WS_VISIBLE, 0, 0, 80, 60, top_);
  HWND child = Create(u"GdiTestPlain", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, w);
  HRGN shape = CreateRectRgn(0, 0, 10, 10);
  // With the child at (10, 10), its squares land on block (1, 1) and on column 3 of row 2. The
  // rest of the child's rectangle is outside its region, so the parent paints there.
  HRGN second = CreateRectRgn(20, 10, 30, 20);
  CombineRgn(shape, shape, second, RGN_OR);
  DeleteObject(AsGdiObj(second));
  SetWindowRgn(child, shape, FALSE);
  HWND above = Create(u"GdiTestPlain", WS_CHILD | WS_VISIBLE, 50, 0, 30, 20, top_);
  SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Also uses up the update region left from creation, so the paint below covers just the
  // rectangle invalidated next.
  plathost::PumpUntilIdle(1000);
  ClearScreen();
  // Columns 0 to 6 of rows 0 to 3. The sibling above hides columns 5 to 7 of rows 0 and 1, which
  // leaves five columns at most in those rows.
  RECT part{0, 0, 70, 40};
  InvalidateRect(w, &part, FALSE);
  UpdateWindow(w);
  EXPECT_EQ(RedMap(10), (std::vector<std::string>{
                            "#####...",
                            "#.###...",
                            "###.###.",
                            "#######.",
                            "........",
                            "........",
                        }));
  DestroyWindow(above);
  DestroyWindow(child);
  DestroyWindow(w);
}

}  // namespace
}  // namespace gditest
