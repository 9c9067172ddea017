// Injected stylus input: hit testing, stylus flags, capture, double clicks.
#include "window_test_support.h"

namespace {

using plathost::StylusDown;
using plathost::StylusMove;
using plathost::StylusUp;
using wintest::Log;
using wintest::MakeChild;

// Injects stylus events in screen coordinates and checks which window receives each one, as which
// message, with which flags and client coordinates. An explicit capture comes first, then the
// window that took the stroke's down, and otherwise the window under the stylus. The target is
// settled as events are pumped, so what a handler does to the capture affects events already
// injected. Tests inject, call Pump and then read StylusLog, which keeps the messages from
// WM_MOUSEMOVE to WM_LBUTTONDBLCLK: move, down, up and double click.
bool IsStylus(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_LBUTTONDBLCLK; }

// Keeps the order of arrival across windows, so an index stands for the n-th stylus message
// delivered.
std::vector<wintest::Logged> StylusLog() {
  std::vector<wintest::Logged> out;
  for (const auto &e : Log().All())
    if (IsStylus(e.msg)) out.push_back(e);
  return out;
}

// A host window at (10, 10) with 'lower' (0,0)-(50,50) and 'upper'
// (25,25)-(75,75) above it in client coordinates; 'upper' may get a region.
class InputTest : public wintest::WindowTest {
 protected:
  // 'upper' is created last and covers 'lower' where they overlap, on screen from (35,35) to
  // (60,60). The messages of creation are pumped and cleared so that tests start with an empty
  // log.
  void SetUp() override {
    WindowTest::SetUp();
    host = Top(10, 10, 100, 100);
    lower = MakeChild(host, 0, 0, 50, 50, 1);
    upper = MakeChild(host, 25, 25, 50, 50, 2);
    Pump();
    Log().Clear();
  }
  HWND host = nullptr, lower = nullptr, upper = nullptr;
};

// The client coordinates are relative to the target window and are not looked at when nobody is
// hit.
struct HitCase {
  const char *name;
  int x, y;            // screen
  bool upperRegion;    // upper keeps only (0,0)-(10,10)
  bool upperDisabled;
  bool upperHidden;
  int target;          // 0 host, 1 lower, 2 upper, -1 nobody
  int clientX, clientY;
};

class HitTest : public InputTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, DownGoesToTheTopmostShownEnabledWindowUnderIt) {
  const HitCase &c = GetParam();
  // The region is in the window's own coordinates, so on screen it covers (35,35)-(45,45). The
  // system owns it after this call, so it is not deleted here.
  if (c.upperRegion) SetWindowRgn(upper, CreateRectRgn(0, 0, 10, 10), FALSE);
  if (c.upperDisabled) EnableWindow(upper, FALSE);
  if (c.upperHidden) ShowWindow(upper, SW_HIDE);
  Pump();
  Log().Clear();
  StylusDown(c.x, c.y);
  StylusUp(c.x, c.y);
  Pump();
  auto log = StylusLog();
  // When nobody takes the down, the up that follows must reach nobody as well.
  if (c.target < 0) {
    EXPECT_TRUE(log.empty());
    return;
  }
  // The order must match the target numbers in HitCase.
  HWND windows[] = {host, lower, upper};
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].msg, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(log[0].wnd, windows[c.target]);
  EXPECT_EQ(GET_X_LPARAM(log[0].lp), c.clientX);
  EXPECT_EQ(GET_Y_LPARAM(log[0].lp), c.clientY);
}

// In Overlap, 40 less the host's 10 and the child's 25 gives 5. (55,55) is outside the region of
// 'upper' and so falls to 'lower', at 45. A disabled window still covers what is below it, so the
// down is lost, while a hidden one lets it through.
INSTANTIATE_TEST_SUITE_P(
    Input, HitTest,
    ::testing::Values(HitCase{"Overlap", 40, 40, false, false, false, 2, 5, 5},
                      HitCase{"LowerOnly", 15, 15, false, false, false, 1, 5, 5},
                      HitCase{"HostOnly", 100, 20, false, false, false, 0, 90, 10},
                      HitCase{"InsideUpperRegion", 36, 36, true, false, false, 2, 1, 1},
                      HitCase{"OutsideUpperRegionFallsThrough", 55, 55, true, false, false, 1, 45, 45},
                      HitCase{"OutsideUpperRegionAndLower", 80, 80, true, false, false, 0, 70, 70},
                      HitCase{"DisabledTakesNothing", 40, 40, false, true, false, -1, 0, 0},
                      HitCase{"HiddenIsSkipped", 40, 40, false, false, true, 1, 30, 30},
                      HitCase{"OffEveryWindow", 200, 200, false, false, false, -1, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(InputTest, MoveFlagsAreExactlyTheStylusState) {
  StylusMove(15, 15);
  StylusDown(15, 15);
  StylusMove(16, 16);
  StylusUp(16, 16);
  StylusMove(40, 40);
  Pump();
  auto log = StylusLog();
  ASSERT_EQ(log.size(), 5u);
  UINT msgs[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_MOUSEMOVE};
  // The flag tells the state after the event: the down already carries MK_LBUTTON and the up no
  // longer does.
  WPARAM flags[] = {0, MK_LBUTTON, MK_LBUTTON, 0, 0};
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].msg, msgs[i]) << i;
    EXPECT_EQ(log[i].wp, flags[i]) << i;
  }
  EXPECT_EQ(log[4].wnd, upper) << "a move with the stylus up goes to the window under it";
}

TEST_F(InputTest, CaptureTakesEverythingUntilReleased) {
  // The hook only reacts; returning false lets the message go on to its usual handling.
  wintest::SetHook([&](HWND wnd, UINT msg, WPARAM, LPARAM, LRESULT *) {
    if (wnd == lower && msg == WM_LBUTTONDOWN) SetCapture(wnd);
    if (wnd == lower && msg == WM_LBUTTONUP) ReleaseCapture();
    return false;
  });
  // Injected before any pumping: the capture taken by the down handler
  // still applies to the events after it.
  StylusDown(15, 15);
  StylusMove(60, 60);
  StylusUp(100, 100);
  StylusDown(60, 60);
  Pump();
  auto log = StylusLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].wnd, lower);
  // 60 less the host's 10 is 50, one past the last column of 'lower', yet the capture still brings
  // it the move.
  EXPECT_EQ(GET_X_LPARAM(log[1].lp), 50);
  EXPECT_EQ(log[2].wnd, lower);
  EXPECT_EQ(GET_X_LPARAM(log[2].lp), 90) << "client coordinates may lie outside the window";
  EXPECT_EQ(log[3].wnd, upper) << "released: hit testing again";
  EXPECT_EQ(GetCapture(), nullptr);
  // Ends the stroke that the last down began, so that none stays open after the test.
  StylusUp(60, 60);
}

// As on a touch screen, the window that took the down gets the whole
// stroke wherever it goes, outside the window and the screen too, without
// an explicit capture; client coordinates saturate at the 16-bit range.
TEST_F(InputTest, StrokeBelongsToTheWindowThatTookTheDown) {
  StylusDown(15, 15);
  StylusMove(60, 60);          // over 'upper'
  StylusMove(-500, 5000);      // off the screen
  // Both coordinates share one LPARAM at 16 bits each. Cut off instead of clamped, client x 99990
  // would turn into -31082, on the wrong side of the window.
  StylusMove(100000, -100000);
  StylusUp(200, 200);
  StylusMove(40, 40);          // the stylus is up: hit testing again
  Pump();
  auto log = StylusLog();
  ASSERT_EQ(log.size(), 6u);
  const struct {
    UINT msg;
    HWND wnd;
    int x, y;
  } expected[] = {{WM_LBUTTONDOWN, lower, 5, 5},       {WM_MOUSEMOVE, lower, 50, 50},
                  {WM_MOUSEMOVE, lower, -510, 4990},   {WM_MOUSEMOVE, lower, PLAT_COORD_MAX, PLAT_COORD_MIN},
                  {WM_LBUTTONUP, lower, 190, 190},     {WM_MOUSEMOVE, upper, 5, 5}};
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].msg, expected[i].msg) << i;
    EXPECT_EQ(log[i].wnd, expected[i].wnd) << i;
    EXPECT_EQ(GET_X_LPARAM(log[i].lp), expected[i].x) << i;
    EXPECT_EQ(GET_Y_LPARAM(log[i].lp), expected[i].y) << i;
  }
  EXPECT_EQ(GetCapture(), nullptr) << "the stroke's window holds no explicit capture";
}

TEST_F(InputTest, ExplicitCaptureRedirectsTheStroke) {
  // 'upper' releases the capture while handling the first move, so that move is still its own; the
  // stroke is open, so the next events go back to 'lower'.
  wintest::SetHook([&](HWND wnd, UINT msg, WPARAM, LPARAM, LRESULT *) {
    if (wnd == lower && msg == WM_LBUTTONDOWN) SetCapture(upper);
    if (wnd == upper && msg == WM_MOUSEMOVE) ReleaseCapture();
    return false;
  });
  StylusDown(15, 15);
  StylusMove(16, 16);  // to 'upper', which releases the capture
  StylusMove(90, 90);  // back to the stroke's window
  StylusUp(90, 90);
  Pump();
  auto log = StylusLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].wnd, upper);
  // 16 less the host's 10 and the child's 25.
  EXPECT_EQ(GET_X_LPARAM(log[1].lp), -19);
  EXPECT_EQ(log[2].wnd, lower);
  EXPECT_EQ(log[3].wnd, lower);
  EXPECT_EQ(log[3].msg, static_cast<UINT>(WM_LBUTTONUP));
}

// When the stroke's window goes away or is disabled, the rest of the stroke
// reaches nobody; the next down is hit-tested afresh.
TEST_F(InputTest, StrokeOfAVanishedWindowIsDropped) {
  for (bool destroy : {false, true}) {
    HWND victim = MakeChild(host, 0, 60, 30, 30, 7);
    Pump();
    Log().Clear();
    StylusDown(15, 75);
    // The victim must have received the down before it goes away, or there would be no stroke to
    // drop.
    Pump();
    if (destroy) {
      DestroyWindow(victim);
    } else {
      EnableWindow(victim, FALSE);
    }
    // This point is over 'upper', so a move or up that fell back to hit testing would show in the
    // log.
    StylusMove(40, 40);
    StylusUp(40, 40);
    StylusDown(40, 40);
    StylusUp(40, 40);
    Pump();
    auto log = StylusLog();
    // Five events were injected after the log was cleared; the move and the up in the middle are
    // the two that vanish.
    ASSERT_EQ(log.size(), 3u) << destroy;
    EXPECT_EQ(log[0].wnd, victim);
    EXPECT_EQ(log[1].wnd, upper);
    EXPECT_EQ(log[1].msg, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(log[2].wnd, upper);
    // The disabled victim would otherwise still lie where the next round puts its own window.
    if (!destroy) DestroyWindow(victim);
  }
}

// gapMs passes between the first tap and the second, dx shifts the second sideways, and 'second'
// is the message expected for the second down.
struct DoubleClickCase {
  const char *name;
  bool classAsks;
  DWORD gapMs;
  int dx;
  UINT second;
};

class DoubleClickTest : public InputTest, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClickTest, SecondDownCloseInTimeAndPlace) {
  const DoubleClickCase &c = GetParam();
  HWND target = MakeChild(host, 0, 60, 40, 40, 9, WS_CHILD | WS_VISIBLE,
                          c.classAsks ? wintest::DblClkClass() : wintest::PlainClass());
  Pump();
  Log().Clear();
  StylusDown(20, 80);
  StylusUp(20, 80);
  Pump();
  // The clock is moved by hand, which makes the gap exact to the millisecond.
  plathost::AdvanceClock(c.gapMs);
  StylusDown(20 + c.dx, 80);
  StylusUp(20 + c.dx, 80);
  StylusDown(20 + c.dx, 80);  // a third down starts afresh
  StylusUp(20 + c.dx, 80);
  Pump();
  std::vector<UINT> downs;
  for (const auto &e : StylusLog())
    if (e.wnd == target && e.msg != WM_LBUTTONUP && e.msg != WM_MOUSEMOVE) downs.push_back(e.msg);
  ASSERT_EQ(downs.size(), 3u);
  EXPECT_EQ(downs[0], static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(downs[1], c.second);
  // The third down is checked only after a real double click. In TooLate and TooFar it follows the
  // second at the same time and place, so it may itself complete a double click.
  if (c.second == WM_LBUTTONDBLCLK) {
    EXPECT_EQ(downs[2], static_cast<UINT>(WM_LBUTTONDOWN));
  }
}

// The time limit is inclusive: 500 ms still counts, 501 does not. TooFar goes one pixel beyond the
// allowed distance.
INSTANTIATE_TEST_SUITE_P(
    Input, DoubleClickTest,
    ::testing::Values(DoubleClickCase{"QuickAndClose", true, 100, 2, WM_LBUTTONDBLCLK},
                      DoubleClickCase{"AtTheTimeLimit", true, 500, 0, WM_LBUTTONDBLCLK},
                      DoubleClickCase{"TooLate", true, 501, 0, WM_LBUTTONDOWN},
                      DoubleClickCase{"TooFar", true, 100, PLAT_DOUBLECLICK_DISTANCE + 1, WM_LBUTTONDOWN},
                      DoubleClickCase{"ClassDoesNotAsk", false, 100, 0, WM_LBUTTONDOWN}),
    [](const auto &info) { return std::string(info.param.name); });

// The rows with gaps of 500 and 501 ms rely on this value.
TEST(InputClock, DoubleClickTimeIsHalfASecond) { EXPECT_EQ(GetDoubleClickTime(), 500u); }

}  // namespace
