// Window creation and destruction, classes, geometry, z-order, long
// values, regions, text and the headless message box.
#include <algorithm>

#include "window_test_support.h"

namespace {

using wintest::Log;
using wintest::MakeChild;
using wintest::SetHook;

// The tests drive window calls on real handles and judge them in three ways: by what the calls
// return or read back, by which window WindowFromPoint hits, and by the log of messages the
// windows received. Where a test needs to look inside a call, or to change its outcome, it
// installs a hook that sees messages while the call is still running. Tests that check the
// messages of one later call clear the log after setup, so that creation traffic cannot satisfy
// the check.
class WindowsTest : public wintest::WindowTest {};

// A message that is not in the log gives log.size(), which is greater than any real index. So
// IndexOf(p) < IndexOf(q) proves that p was logged, but q may be absent; compare q with log.size()
// as well when its presence matters.
size_t IndexOf(const std::vector<wintest::Logged> &log, HWND wnd, UINT msg) {
  for (size_t i = 0; i < log.size(); ++i)
    if (log[i].wnd == wnd && log[i].msg == msg) return i;
  return log.size();
}

TEST_F(WindowsTest, CreationSendsNcCreateFirstWithTheCreateParameter) {
  int marker = 0;
  LPVOID seenParam = nullptr;
  CREATESTRUCTW seen{};
  BOOL visibleDuringCreate = TRUE;
  // The hook runs inside CreateWindowExW, before the handle has been returned, so it must use its
  // own wnd argument. Returning false leaves the message to its normal handling.
  SetHook([&](HWND wnd, UINT msg, WPARAM, LPARAM lp, LRESULT *) {
    if (msg == WM_NCCREATE) seenParam = reinterpret_cast<CREATESTRUCTW *>(lp)->lpCreateParams;
    if (msg == WM_CREATE) {
      // The structure is copied because the pointer in lParam is good only while the message is
      // being handled.
      seen = *reinterpret_cast<CREATESTRUCTW *>(lp);
      visibleDuringCreate = IsWindowVisible(wnd);
    }
    return false;
  });
  HWND wnd = CreateWindowExW(0, wintest::PlainClass(), u"made", WS_POPUP | WS_VISIBLE, 7, 8, 30, 40, nullptr,
                             nullptr, nullptr, &marker);
  ASSERT_NE(wnd, nullptr);
  auto log = Log().All();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0].msg, static_cast<UINT>(WM_NCCREATE));
  EXPECT_EQ(log[1].msg, static_cast<UINT>(WM_CREATE));
  EXPECT_LT(IndexOf(log, wnd, WM_CREATE), IndexOf(log, wnd, WM_SIZE));
  EXPECT_EQ(seenParam, &marker);
  EXPECT_EQ(seen.lpCreateParams, &marker);
  EXPECT_EQ(seen.x, 7);
  EXPECT_EQ(seen.cy, 40);
  EXPECT_FALSE(visibleDuringCreate) << "shown only after WM_CREATE";
  EXPECT_TRUE(IsWindowVisible(wnd));
  EXPECT_EQ(plathost::WindowText(wnd), u"made");
  DestroyWindow(wnd);
}

TEST_F(WindowsTest, FailedCreateLeavesNoWindow) {
  // Returning true makes *result the answer to the message. An answer of -1 to WM_CREATE cancels
  // the creation, but the window already exists by then, so it still has to be torn down through
  // WM_NCDESTROY.
  SetHook([](HWND, UINT msg, WPARAM, LPARAM, LRESULT *result) {
    if (msg != WM_CREATE) return false;
    *result = -1;
    return true;
  });
  EXPECT_EQ(wintest::MakeTop(0, 0, 10, 10), nullptr);
  auto log = Log().All();
  ASSERT_FALSE(log.empty());
  // The create call returned null, so the log is the only place to learn which handle was briefly
  // alive.
  EXPECT_FALSE(IsWindow(log[0].wnd));
  EXPECT_EQ(log.back().msg, static_cast<UINT>(WM_NCDESTROY));
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(CreateWindowExW(0, wintest::PlainClass(), u"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr)
      << "a child needs a parent";
}

TEST_F(WindowsTest, DestroyTakesChildrenFirstAndDropsCaptureAndFocus) {
  HWND parent = Top(0, 0, 100, 100);
  HWND a = MakeChild(parent, 0, 0, 50, 50, 1);
  HWND a1 = MakeChild(a, 0, 0, 10, 10, 3);
  HWND b = MakeChild(parent, 50, 0, 50, 50, 2);
  // Capture and focus sit on the deepest window, two levels below the one destroyed, so dropping
  // them cannot depend on destroying their holder directly.
  SetCapture(a1);
  SetFocus(a1);
  Log().Clear();
  ASSERT_TRUE(DestroyWindow(parent));
  auto log = Log().All();
  for (HWND w : {parent, a, a1, b}) {
    EXPECT_LT(IndexOf(log, w, WM_DESTROY), IndexOf(log, w, WM_NCDESTROY));
    EXPECT_LT(IndexOf(log, w, WM_NCDESTROY), log.size());
    EXPECT_FALSE(IsWindow(w));
  }
  // A child gets its last message before its parent gets WM_DESTROY: a1 ends before a, and both a
  // and b end before parent. The order between a and b is left open.
  EXPECT_LT(IndexOf(log, a1, WM_NCDESTROY), IndexOf(log, a, WM_DESTROY));
  EXPECT_LT(IndexOf(log, a, WM_NCDESTROY), IndexOf(log, parent, WM_DESTROY));
  EXPECT_LT(IndexOf(log, b, WM_NCDESTROY), IndexOf(log, parent, WM_DESTROY));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(DestroyWindow(parent)) << "a stale handle fails";
}

TEST_F(WindowsTest, ChildCoordinatesAreInTheParentsClientArea) {
  HWND parent = Top(10, 20, 100, 100);
  HWND child = MakeChild(parent, 5, 6, 30, 40);
  RECT rc{};
  GetWindowRect(child, &rc);
  // The parent's origin plus the child's offset gives 10 + 5 = 15 and 20 + 6 = 26; adding the size
  // 30 x 40 gives the right and bottom edges, 45 and 66.
  EXPECT_EQ(rc.left, 15);
  EXPECT_EQ(rc.top, 26);
  EXPECT_EQ(rc.right, 45);
  EXPECT_EQ(rc.bottom, 66);
  GetClientRect(child, &rc);
  EXPECT_EQ(rc.right, 30);
  EXPECT_EQ(rc.bottom, 40);
  POINT pt{1, 2};
  ClientToScreen(child, &pt);
  EXPECT_EQ(pt.x, 16);
  EXPECT_EQ(pt.y, 28);
  // The screen point (16, 28) less the parent's origin (10, 20) is (6, 8), which is also the
  // child's offset (5, 6) plus the starting point (1, 2).
  ScreenToClient(parent, &pt);
  EXPECT_EQ(pt.x, 6);
  EXPECT_EQ(pt.y, 8);
  POINT pts[1] = {{0, 0}};
  // A null target window stands for the screen.
  MapWindowPoints(child, nullptr, pts, 1);
  EXPECT_EQ(pts[0].x, 15);
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_EQ(GetDlgItem(parent, 0), child);
}

TEST_F(WindowsTest, SetWindowPosAppliesSizeAtOnceAndSendsSizeAndMove) {
  HWND parent = Top(0, 0, 100, 100);
  HWND child = MakeChild(parent, 0, 0, 10, 10);
  Log().Clear();
  // The null second argument equals HWND_TOP, so without SWP_NOZORDER the call would also raise
  // the child.
  ASSERT_TRUE(SetWindowPos(child, nullptr, 3, 4, 20, 30, SWP_NOZORDER));
  auto sizes = Log().Of(child, WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  // WM_SIZE packs the client width into the low word and the height into the high word; WM_MOVE
  // packs x and y the same way.
  EXPECT_EQ(LOWORD(sizes[0].lp), 20);
  EXPECT_EQ(HIWORD(sizes[0].lp), 30);
  auto moves = Log().Of(child, WM_MOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(LOWORD(moves[0].lp), 3);
  Log().Clear();
  SetWindowPos(child, nullptr, 50, 50, 7, 7, SWP_NOZORDER | SWP_NOMOVE);
  RECT rc{};
  GetWindowRect(child, &rc);
  EXPECT_EQ(rc.left, 3) << "SWP_NOMOVE keeps the place";
  EXPECT_EQ(rc.right - rc.left, 7);
  EXPECT_TRUE(Log().Of(child, WM_MOVE).empty());
  SetWindowPos(child, nullptr, 9, 9, 70, 70, SWP_NOZORDER | SWP_NOSIZE);
  GetClientRect(child, &rc);
  EXPECT_EQ(rc.right, 7) << "SWP_NOSIZE keeps the size";
  SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
  EXPECT_FALSE(IsWindowVisible(child));
  SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  EXPECT_TRUE(IsWindowVisible(child));
}

struct ZOrderCase {
  // Becomes the test's name suffix, so it must be unique in the list and hold only letters, digits
  // and underscores.
  const char *name;
  int move;       // which of the three siblings (0 oldest .. 2 newest) moves
  int after;      // -1 HWND_TOP, -2 HWND_BOTTOM, else the sibling to go below
  int expectTop;  // the sibling hit at the common point afterwards
};

// WithParamInterface adds only GetParam(); TestWithParam would bring in a second Test base beside
// the one from WindowsTest.
class ZOrderTest : public WindowsTest, public ::testing::WithParamInterface<ZOrderCase> {};

TEST_P(ZOrderTest, SiblingOrderDecidesWhatLiesOnTop) {
  const ZOrderCase &c = GetParam();
  HWND parent = Top(0, 0, 100, 100);
  HWND s[3];
  // All three cover the same square, so the point (10, 10) lies in each of them and only their
  // order decides the hit.
  for (int i = 0; i < 3; ++i) s[i] = MakeChild(parent, 0, 0, 50, 50, i);
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), s[2]) << "the newest starts on top";
  HWND after = c.after == -1 ? HWND_TOP : c.after == -2 ? HWND_BOTTOM : s[c.after];
  SetWindowPos(s[c.move], after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), s[c.expectTop]);
}

// From top to bottom the order starts as 2, 1, 0. The cases turn it into 0, 2, 1; then 1, 0, 2;
// then 1, 2, 0; and last 2, 0, 1, where the top sibling stays the same.
INSTANTIATE_TEST_SUITE_P(Windows, ZOrderTest,
                         ::testing::Values(ZOrderCase{"OldestToTop", 0, -1, 0},
                                           ZOrderCase{"NewestToBottom", 2, -2, 1},
                                           ZOrderCase{"NewestBelowMiddle", 2, 1, 1},
                                           ZOrderCase{"OldestBelowNewest", 0, 2, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowsTest, TopmostStaysAboveWindowsBroughtToTheTop) {
  HWND tip = Top(0, 0, 50, 50);
  HWND other = Top(0, 0, 50, 50);
  SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // HWND_TOP raises a window only within its own group, so other cannot pass tip although it was
  // raised last.
  SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), tip);
  HWND later = Top(0, 0, 50, 50);
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), tip) << "new windows go below topmost ones";
  DestroyWindow(later);
}

TEST_F(WindowsTest, VisibilityNeedsEveryAncestorVisible) {
  HWND parent = Top(0, 0, 100, 100, WS_POPUP);
  HWND child = MakeChild(parent, 0, 0, 10, 10);
  // The child carries its own visible style from creation; only the hidden parent makes the answer
  // false, and showing the parent alone changes it.
  EXPECT_FALSE(IsWindowVisible(child));
  ShowWindow(parent, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), child);
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), parent) << "hidden windows are not hit";
}

// Answers one message itself, so that the result 77 shows this procedure ran, and hands the rest
// to the procedure it replaced.
LRESULT Subclassed(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER) return 77;
  return wintest::RecordingProc(wnd, msg, wp, lp);
}

TEST_F(WindowsTest, WindowLongsHoldFullPointersStylesIdsAndProcedures) {
  HWND parent = Top(0, 0, 100, 100);
  HWND child = MakeChild(parent, 0, 0, 10, 10, 4001);
  static int object;
  LONG_PTR pointer = reinterpret_cast<LONG_PTR>(&object);
  // The call returns the previous value, 0 for a new window. Zero can also mean failure, so the
  // read that follows confirms the store.
  EXPECT_EQ(SetWindowLongW(child, GWL_USERDATA, pointer), 0);
  EXPECT_EQ(GetWindowLongW(child, GWL_USERDATA), pointer) << "all 64 bits survive";
  EXPECT_EQ(GetWindowLongW(child, GWL_ID), 4001);
  EXPECT_EQ(GetDlgCtrlID(child), 4001);
  DWORD style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
  SetWindowLongW(child, GWL_STYLE, static_cast<LONG_PTR>(style | BS_OWNERDRAW));
  // The button kind is a value spread over the bits of BS_TYPEMASK, not a single flag, so it is
  // masked and compared whole.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)) & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  auto old = reinterpret_cast<WNDPROC>(SetWindowLongW(child, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Subclassed)));
  EXPECT_EQ(old, wintest::RecordingProc);
  EXPECT_EQ(SendMessageW(child, WM_USER, 0, 0), 77);
}

TEST_F(WindowsTest, WindowRegionIsOwnedAndReplacedRegionsAreDeleted) {
  HWND wnd = Top(0, 0, 100, 100);
  HRGN first = CreateRectRgn(0, 0, 10, 10);
  HRGN second = CreateRectRgn(0, 0, 20, 20);
  // Once this succeeds the window owns the region, and the test must not delete it. GetRgnBox is
  // later used on the old handles only to find out whether they are still valid.
  EXPECT_NE(SetWindowRgn(wnd, first, FALSE), 0);
  EXPECT_EQ(WindowFromPoint(POINT{15, 15}), nullptr) << "outside the region";
  EXPECT_NE(SetWindowRgn(wnd, second, FALSE), 0);
  RECT box{};
  EXPECT_EQ(GetRgnBox(first, &box), RGN_ERROR) << "the replaced region was deleted";
  EXPECT_EQ(WindowFromPoint(POINT{15, 15}), wnd);
  DestroyWindow(wnd);
  EXPECT_EQ(GetRgnBox(second, &box), RGN_ERROR) << "the window's region goes with it";
}

TEST_F(WindowsTest, WindowTextAndMessageBoxes) {
  HWND wnd = Top(0, 0, 10, 10);
  SetWindowTextW(wnd, u"12,-3");
  // Room for three characters and the terminating null, so the five characters of the text are cut
  // to "12,".
  WCHAR buffer[4];
  EXPECT_EQ(GetWindowTextW(wnd, buffer, 4), 3) << "cut to the buffer";
  EXPECT_EQ(std::u16string(buffer), u"12,");
  EXPECT_EQ(GetWindowTextLengthW(wnd), 5);
  EXPECT_EQ(plathost::WindowText(wnd), u"12,-3");
  EXPECT_EQ(MessageBoxW(wnd, u"text", nullptr, MB_OK), IDOK);
  auto boxes = plathost::TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"text");
  // Taking the boxes also empties the list, so one box is not counted twice.
  EXPECT_TRUE(plathost::TakeMessageBoxes().empty());
}

TEST_F(WindowsTest, ClassesRegisterOnceAndLookUpWithoutCase) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = wintest::PlainClass();
  EXPECT_EQ(RegisterClassW(&wc), 0) << "already registered";
  WNDCLASSW button{};
  ASSERT_TRUE(GetClassInfoW(nullptr, u"button", &button));
  EXPECT_NE(button.lpfnWndProc, nullptr);
  EXPECT_FALSE(GetClassInfoW(nullptr, u"nothing", &button));
}

TEST_F(WindowsTest, PopupsAreOwnedTopLevelWindowsInScreenCoordinates) {
  HWND host = Top(20, 30, 100, 100);
  HWND child = MakeChild(host, 10, 10, 50, 50);
  // Although a child is passed as parent, (25, 35) is a screen position; counted from the child's
  // corner at (30, 40) it would land at (55, 75). The owner is found by climbing from the child to
  // its top-level window.
  HWND popup = CreateWindowExW(0, wintest::PlainClass(), u"tip", WS_POPUP | WS_VISIBLE, 25, 35, 10, 10, child,
                               nullptr, nullptr, nullptr);
  RECT rc{};
  GetWindowRect(popup, &rc);
  EXPECT_EQ(rc.left, 25);
  EXPECT_EQ(rc.top, 35);
  EXPECT_EQ(GetParent(popup), host) << "owned by the top-level window";
  // The point also lies inside host, so the hit shows that the popup is above its owner.
  EXPECT_EQ(WindowFromPoint(POINT{26, 36}), popup);
  HWND other = Top(0, 0, 10, 10);
  SetParent(popup, other);
  EXPECT_EQ(GetParent(popup), other) << "a popup's new parent is its owner";
  GetWindowRect(popup, &rc);
  EXPECT_EQ(rc.left, 25) << "and it stays in screen coordinates";
  // Ownership must return to host first, since destroying host takes only the windows it owns at
  // that moment.
  SetParent(popup, host);
  DestroyWindow(host);
  EXPECT_FALSE(IsWindow(popup)) << "owned windows go with their owner";
}

TEST_F(WindowsTest, EnableWindowReportsThePreviousState) {
  HWND wnd = Top(0, 0, 10, 10);
  // The result tells whether the window was disabled before the call, not whether the call worked,
  // so FALSE is right for a window that was enabled.
  EXPECT_FALSE(EnableWindow(wnd, FALSE));
  EXPECT_FALSE(IsWindowEnabled(wnd));
  EXPECT_TRUE(EnableWindow(wnd, TRUE)) << "was disabled";
  EXPECT_TRUE(IsWindowEnabled(wnd));
  EXPECT_EQ(Log().Of(wnd, WM_ENABLE).size(), 2u);
}

}  // namespace
