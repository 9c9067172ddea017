// The built-in push button: clicks only on release over it, the pushed
// state while held, owner-draw records, and superclassing.
#include "window_test_support.h"

namespace {

using wintest::Log;
using wintest::MakeChild;

// Plays stylus strokes, written as lists of Step, at a button and checks what comes of them:
// WM_COMMAND clicks in the message log, WM_DRAWITEM records caught by a hook, the pushed state
// and, in the last test, screen pixels. MakeButton creates the child and clears the log, Play
// injects the steps, and Clicks then picks out the notifications that carry this id.
constexpr int kId = 4001;

struct Step {
  char kind;  // 'd' down, 'm' move, 'u' up
  int x, y;
};

// A host window at the origin with a button at (20,20)-(70,50).
class ButtonTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // With the host at the origin, screen coordinates equal its client coordinates, so steps can
    // be read directly against the button's rectangle.
    host = Top(0, 0, 200, 200);
  }
  HWND MakeButton(DWORD style) {
    HWND b = MakeChild(host, 20, 20, 50, 30, kId, WS_CHILD | WS_VISIBLE | style, WC_BUTTONW);
    Pump();
    // Creation and the first drawing are pumped through before this, so the log holds only what
    // the test's own steps cause.
    Log().Clear();
    return b;
  }
  void Play(const std::vector<Step> &steps) {
    for (const Step &s : steps) {
      if (s.kind == 'd') plathost::StylusDown(s.x, s.y);
      if (s.kind == 'm') plathost::StylusMove(s.x, s.y);
      if (s.kind == 'u') plathost::StylusUp(s.x, s.y);
      // Pumping after each step lets the button finish its response, so a test can check the state
      // in the middle of a stroke.
      Pump();
    }
  }
  // Looks through the log since it was last cleared, so the count adds up over several Play calls.
  // The low word of wParam is the control's id, the high word the notification code.
  std::vector<wintest::Logged> Clicks() {
    std::vector<wintest::Logged> out;
    for (const auto &e : Log().Of(host, WM_COMMAND))
      if (e.wp == MAKEWPARAM(kId, BN_CLICKED)) out.push_back(e);
    return out;
  }
  HWND host = nullptr;
};

struct ClickCase {
  const char *name;
  std::vector<Step> steps;
  size_t clicks;
};

class ClickTest : public ButtonTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, ClicksOnlyWhenReleasedOverTheButton) {
  HWND button = MakeButton(BS_PUSHBUTTON);
  Play(GetParam().steps);
  auto clicks = Clicks();
  ASSERT_EQ(clicks.size(), GetParam().clicks);
  if (!clicks.empty()) {
    EXPECT_EQ(clicks[0].lp, reinterpret_cast<LPARAM>(button));
  }
  EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "never left pushed";
  EXPECT_EQ(GetCapture(), nullptr);
}

// The button covers x from 20 to 69, as its right edge is exclusive: a release at 70 misses by one
// pixel. A press that began elsewhere does not belong to the button, so releasing over it is no
// click. Two taps with no time between them still give two clicks.
INSTANTIATE_TEST_SUITE_P(
    Button, ClickTest,
    ::testing::Values(ClickCase{"TapInside", {{'d', 30, 30}, {'u', 31, 31}}, 1},
                      ClickCase{"SlideOffAndRelease", {{'d', 30, 30}, {'m', 100, 100}, {'u', 100, 100}}, 0},
                      ClickCase{"SlideOffAndBack", {{'d', 30, 30}, {'m', 100, 100}, {'m', 40, 40}, {'u', 40, 40}}, 1},
                      ClickCase{"ReleaseJustOutside", {{'d', 30, 30}, {'u', 70, 30}}, 0},
                      ClickCase{"PressElsewhereReleaseOnIt", {{'d', 100, 100}, {'u', 30, 30}}, 0},
                      ClickCase{"TwoQuickTaps", {{'d', 30, 30}, {'u', 30, 30}, {'d', 30, 30}, {'u', 30, 30}}, 2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ButtonTest, OwnerDrawRecordsFollowThePress) {
  std::vector<DRAWITEMSTRUCT> draws;
  // Set before the button exists so that its first drawing is caught. The record is copied because
  // the pointer belongs to the message being handled.
  wintest::SetHook([&](HWND wnd, UINT msg, WPARAM, LPARAM lp, LRESULT *result) {
    if (wnd != host || msg != WM_DRAWITEM) return false;
    draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT *>(lp));
    *result = TRUE;
    return true;
  });
  HWND button = MakeButton(BS_OWNERDRAW);
  ASSERT_FALSE(draws.empty()) << "drawn when first shown";
  EXPECT_EQ(draws.back().CtlType, static_cast<UINT>(ODT_BUTTON));
  EXPECT_EQ(draws.back().CtlID, static_cast<UINT>(kId));
  EXPECT_EQ(draws.back().hwndItem, button);
  EXPECT_NE(draws.back().hDC, nullptr);
  // rcItem is in the button's own coordinates: its size, 50 by 30, not its place in the host.
  EXPECT_EQ(draws.back().rcItem.right, 50);
  EXPECT_EQ(draws.back().rcItem.bottom, 30);
  EXPECT_EQ(draws.back().itemState & ODS_SELECTED, 0u);

  Play({{'d', 30, 30}});
  EXPECT_NE(draws.back().itemState & ODS_SELECTED, 0u) << "selected while held";
  EXPECT_NE(draws.back().itemState & ODS_FOCUS, 0u) << "a pressed button takes the focus";
  EXPECT_NE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  Play({{'m', 150, 150}});
  EXPECT_EQ(draws.back().itemState & ODS_SELECTED, 0u) << "leaving while held unpushes";
  Play({{'m', 30, 30}});
  EXPECT_NE(draws.back().itemState & ODS_SELECTED, 0u);
  Play({{'u', 30, 30}});
  EXPECT_EQ(draws.back().itemState & ODS_SELECTED, 0u);
  EXPECT_EQ(Clicks().size(), 1u);

  EnableWindow(button, FALSE);
  Pump();
  EXPECT_NE(draws.back().itemState & ODS_DISABLED, 0u);
  // The earlier click is still in the log, so compare with the count before the taps.
  size_t before = Clicks().size();
  Play({{'d', 30, 30}, {'u', 30, 30}});
  EXPECT_EQ(Clicks().size(), before) << "a disabled button takes no taps";

  SendMessageW(button, BM_SETSTATE, TRUE, 0);
  // There is no Pump since the SendMessageW call, so the new record must already be there when it
  // returns.
  EXPECT_NE(draws.back().itemState & ODS_SELECTED, 0u) << "BM_SETSTATE redraws at once";
}

// A window procedure is a plain function and cannot capture anything, so the procedure to forward
// to lives here. It must be set before a window of the new class is created.
WNDPROC g_buttonProc = nullptr;
int g_superDowns = 0;

LRESULT SuperButton(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) ++g_superDowns;
  return CallWindowProcW(g_buttonProc, wnd, msg, wp, lp);
}

TEST_F(ButtonTest, SuperclassedButtonKeepsTheBehaviour) {
  WNDCLASSW wc{};
  ASSERT_TRUE(GetClassInfoW(nullptr, WC_BUTTONW, &wc));
  g_buttonProc = wc.lpfnWndProc;
  // Only the procedure and the name change; the rest stays as the built-in class has it, since its
  // procedure still does the work.
  wc.lpfnWndProc = SuperButton;
  wc.lpszClassName = u"TestSuperButton";
  RegisterClassW(&wc);
  MakeChild(host, 20, 20, 50, 30, kId, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, u"TestSuperButton");
  Pump();
  Log().Clear();
  g_superDowns = 0;
  Play({{'d', 30, 30}, {'u', 30, 30}});
  EXPECT_EQ(g_superDowns, 1);
  EXPECT_EQ(Clicks().size(), 1u);
}

TEST_F(ButtonTest, PlainButtonDrawsItsFaceDarkerWhileHeld) {
  ASSERT_TRUE(plathost::InitScreen(200, 200, 16));
  HWND button = MakeButton(BS_PUSHBUTTON);
  SetWindowTextW(button, u"OK");
  Pump();
  auto pixel = [](int x, int y) {
    std::vector<uint8_t> rgb = plathost::ReadScreenRgb();
    // Three bytes per pixel in rows of 200, which must match the width given to InitScreen; the
    // first byte is red.
    return rgb[(static_cast<size_t>(y) * 200 + static_cast<size_t>(x)) * 3];
  };
  // (23,23) is three pixels inside the button's top left corner.
  EXPECT_EQ(pixel(23, 23), 208);
  Play({{'d', 30, 30}});
  EXPECT_EQ(pixel(23, 23), 160);
  Play({{'u', 30, 30}});
  EXPECT_EQ(pixel(23, 23), 208);
}

}  // namespace
