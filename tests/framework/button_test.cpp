// CButton: the built-in button's behaviour through the framework's
// superclass, owner drawing reflected to DrawItem, clicks to the parent.
#include <gtest/gtest.h>

#include <vector>

#include "framework_fixture.h"

namespace {

// Logs the state of each draw and paints red when selected, blue otherwise, so tests can check
// both the request and the pixels.
class OwnerDrawnButton : public CButton {
 public:
  std::vector<UINT> drawStates;
  const char *GetRuntimeClassName() const override { return "OwnerDrawnButton"; }
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    drawStates.push_back(dis->itemState);
    CDC dc(dis->hDC);
    dc.FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 255));
  }
};

class ParentWnd : public CWnd {
 public:
  std::vector<WPARAM> commands;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    // Recorded before forwarding; the low word holds the control id and the high word the
    // notification code.
    if (msg == WM_COMMAND) commands.push_back(wp);
    return CWnd::WindowProc(msg, wp, lp);
  }
};

class Button : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, nullptr, 0));
    // The parent must exist first, and the ASSERT above ends SetUp if it does not.
    ASSERT_TRUE(button.Create(u"", WS_VISIBLE | BS_OWNERDRAW, RECT{10, 10, 60, 40}, &parent, 4001));
    Pump();
    // Drops the states from the first paint, so the log holds only what a test causes.
    button.drawStates.clear();
  }
  // Successive taps are spaced apart so none becomes a double click.
  void Later() { plathost::AdvanceClock(2 * GetDoubleClickTime()); }

  ParentWnd parent;
  // Declared after parent, so it is destroyed first.
  OwnerDrawnButton button;
};

TEST_F(Button, IsASuperclassOfTheBuiltInButton) {
  EXPECT_STREQ(button.GetRuntimeClassName(), "OwnerDrawnButton");
  EXPECT_EQ(CWnd::FromHandle(button), &button);
  EXPECT_EQ(button.GetParent(), &parent);
  // The built-in procedure answers through Default().
  EXPECT_EQ(button.GetState() & BST_PUSHED, 0u);
  button.SetState(TRUE);
  EXPECT_NE(button.GetState() & BST_PUSHED, 0u);
  button.SetState(FALSE);
  // The framework did not replace the built-in class itself.
  WNDCLASSW builtin{};
  // A null instance asks for the system's own class, not one registered by the framework.
  ASSERT_TRUE(GetClassInfoW(nullptr, WC_BUTTONW, &builtin));
  EXPECT_EQ(builtin.style & CS_DBLCLKS, 0u);
}

TEST_F(Button, DrawItemSeesThePressAndAReleaseInsideClicks) {
  plathost::StylusDown(20, 20);
  Pump();
  // back() on an empty vector is undefined, hence an ASSERT and not an EXPECT.
  ASSERT_FALSE(button.drawStates.empty());
  EXPECT_TRUE(button.drawStates.back() & ODS_SELECTED);
  EXPECT_NE(button.GetState() & BST_PUSHED, 0u);
  EXPECT_EQ(Pixel(20, 20), 0xF80000u);  // red while held (RGB565 red read back)
  EXPECT_TRUE(parent.commands.empty());

  plathost::StylusUp(20, 20);
  Pump();
  EXPECT_FALSE(button.drawStates.back() & ODS_SELECTED);
  EXPECT_EQ(Pixel(20, 20), 0x0000F8u);
  // The press alone sent nothing, so this single command comes from the release.
  ASSERT_EQ(parent.commands.size(), 1u);
  EXPECT_EQ(LOWORD(parent.commands[0]), 4001);
  EXPECT_EQ(HIWORD(parent.commands[0]), static_cast<WORD>(BN_CLICKED));
}

TEST_F(Button, AReleaseOutsideDoesNotClick) {
  plathost::StylusDown(20, 20);
  Pump();
  // (150, 150) lies outside the button, which spans 10 to 60 by 10 to 40, but still inside the
  // parent.
  plathost::StylusMove(150, 150);
  plathost::StylusUp(150, 150);
  Pump();
  EXPECT_TRUE(parent.commands.empty());
  EXPECT_FALSE(button.drawStates.back() & ODS_SELECTED);
  Later();
  // A second tap shows that the abandoned press left the button usable; the count of one is this
  // tap's alone.
  plathost::StylusDown(30, 30);
  plathost::StylusUp(30, 30);
  Pump();
  EXPECT_EQ(parent.commands.size(), 1u);
}

}  // namespace
