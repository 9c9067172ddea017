// CSkinButton on the headless window system: frames by state, the shaped
// window, clicks, sounds, the tooltip's delay and its text; CWndToolTip's
// placement and drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plat/host.h"
#include "settings/process_texts.h"
#include "skin/skin_file.h"
#include "skin/skin_button.h"
#include "skin/tool_tip.h"
#include "strip_fixtures.h"

namespace {

// Colours that survive the RGB565 screen unchanged (0xRRGGBB).
constexpr uint32_t kFrameColours[4] = {0x0000F8, 0xF8FC00, 0xF80000, 0x808080};
constexpr uint32_t kMagenta = 0xFF00FF;
// The colour ParentWnd paints, written as 0xRRGGBB like the results of Pixel. Where it shows
// inside the button's rectangle, the button is cut away.
constexpr uint32_t kParentColour = 0x00FC00;
constexpr int kButtonX = 20, kButtonY = 30;

// A 200 x 40 strip of four flat frames; frame 0 has key-coloured 4 x 4
// corners at its top left and bottom right.
std::vector<uint8_t> ButtonStrip() {
  std::vector<uint32_t> values;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      // Column 120, for example, is frame 2 at its own column 20. The frame order matches the
      // state values of CSkinButton, which the tests use as indices into kFrameColours.
      const int frame = x / 50, fx = x % 50;
      // Only frame 0 carries the key colour because the region is made from that frame alone. The
      // cut covers columns and rows 0 to 3 at one corner, and columns 46 to 49 with rows 36 to 39
      // at the other.
      const bool corner = frame == 0 && ((fx < 4 && y < 4) || (fx >= 46 && y >= 36));
      values.push_back(corner ? kMagenta : kFrameColours[frame]);
    }
  return strip::ValuesBmp(200, 40, 24, values, {});
}

class ParentWnd : public CWnd {
 public:
  std::vector<WPARAM> commands;
  int downs = 0;

 protected:
  // Commands and presses are recorded and then passed on to CWnd. Painting ends here, and CPaintDC
  // has to be created even so, because it validates the window; without it WM_PAINT would keep
  // coming.
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_COMMAND) commands.push_back(wp);
    if (msg == WM_LBUTTONDOWN) ++downs;
    if (msg == WM_PAINT) {
      CPaintDC dc(this);
      RECT rc;
      GetClientRect(&rc);
      dc.FillSolidRect(&rc, RGB(0, 0xFC, 0));
      return 0;
    }
    return CWnd::WindowProc(msg, wp, lp);
  }
};

// Counts the owner-draw requests it serves.
class CountingButton : public CSkinButton {
 public:
  // Tests set this to 0 after SetUp, whose first paint would otherwise be counted too.
  int draws = 0;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    ++draws;
    CSkinButton::DrawItem(dis);
  }
};

class SkinButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plathost::InitScreen(240, 320, 16));
    // With a manual clock the tests step time through RunFor, which lets them tell 499 ms from 500
    // ms.
    plathost::SetManualClock(true);
    // Taking the sounds also empties the record, so anything left by an earlier test is dropped
    // here.
    plathost::TakeSounds();
    stripPath = dir.Write("ZoomIn.bmp", ButtonStrip());
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_POPUP | WS_VISIBLE, RECT{0, 0, 240, 320}, nullptr, 0));
    // The button is created 30 high although a frame is 40 high, so its final size shows whether
    // LoadSkinImage resized it.
    ASSERT_TRUE(button.Create(u"ZoomIn", WS_VISIBLE | BS_OWNERDRAW, RECT{kButtonX, kButtonY, kButtonX + 50, kButtonY + 30},
                              &parent, 4001));
    // The window must exist by now, since loading sets its size and region.
    ASSERT_EQ(button.LoadSkinImage(stripPath.c_str(), TRUE, kMagenta), 1);
    Pump();
  }
  void TearDown() override {
    // The child goes before its parent. One test has already destroyed the button by this point,
    // so this call may find no window.
    button.DestroyWindow();
    parent.DestroyWindow();
    plathost::PumpUntilIdle(5000);
    // The clock mode belongs to the process, not to the fixture, so it is put back for the tests
    // that follow.
    plathost::SetManualClock(false);
  }
  // A failed ASSERT in here leaves only this helper; the calling test is marked as failed but
  // carries on.
  static void Pump() { ASSERT_TRUE(plathost::PumpUntilIdle(5000)); }
  // Successive taps are spaced apart so that none becomes a double click.
  static void Later() { plathost::RunFor(2 * GetDoubleClickTime()); }
  // Returns 0xRRGGBB, not a COLORREF, which has red in the low byte. On the 240-wide screen, point
  // (45, 50) starts at byte (50 * 240 + 45) * 3 = 36135.
  static uint32_t Pixel(int x, int y) {
    const std::vector<uint8_t> rgb = plathost::ReadScreenRgb();
    const size_t i = (size_t(y) * plathost::ScreenWidth() + size_t(x)) * 3;
    return (uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
  }
  // The button's centre on the screen.
  static POINT Centre() { return POINT{kButtonX + 25, kButtonY + 20}; }

  strip::ScratchDir dir;
  std::u16string stripPath;
  ParentWnd parent;
  CountingButton button;
};

TEST_F(SkinButtonTest, TakesTheSizeAndShapeOfOneFrame) {
  RECT rc{};
  button.GetWindowRect(&rc);
  EXPECT_EQ(rc.left, kButtonX);
  EXPECT_EQ(rc.top, kButtonY);
  EXPECT_EQ(rc.right - rc.left, 50);
  EXPECT_EQ(rc.bottom - rc.top, 40);
  EXPECT_NE(button.Region(), nullptr);
  EXPECT_EQ(Pixel(Centre().x, Centre().y), kFrameColours[0]);
  // The key-coloured corners are the parent's.
  EXPECT_EQ(Pixel(kButtonX + 1, kButtonY + 1), kParentColour);
  EXPECT_EQ(Pixel(kButtonX + 48, kButtonY + 38), kParentColour);
  EXPECT_EQ(Pixel(kButtonX + 5, kButtonY + 1), kFrameColours[0]);
  // The region limits hit testing as well as drawing, so a point in a cut corner belongs to the
  // window behind.
  EXPECT_EQ(WindowFromPoint(POINT{kButtonX + 1, kButtonY + 1}), parent.GetSafeHwnd());
  EXPECT_EQ(WindowFromPoint(Centre()), button.GetSafeHwnd());
  // A tap there reaches the parent, not the button.
  plathost::StylusDown(kButtonX + 1, kButtonY + 1);
  plathost::StylusUp(kButtonX + 1, kButtonY + 1);
  Pump();
  EXPECT_EQ(parent.downs, 1);
  EXPECT_TRUE(parent.commands.empty());
}

TEST_F(SkinButtonTest, DrawsTheFrameOfItsState) {
  plathost::StylusDown(Centre().x, Centre().y);
  // Pumping between press and release lets the pressed frame reach the screen before it is read.
  Pump();
  EXPECT_TRUE(button.IsPressed());
  EXPECT_EQ(Pixel(Centre().x, Centre().y), kFrameColours[CSkinButton::kPressed]);
  plathost::StylusUp(Centre().x, Centre().y);
  Pump();
  ASSERT_EQ(parent.commands.size(), 1u);
  EXPECT_EQ(parent.commands[0], MAKEWPARAM(4001, BN_CLICKED));
  // The press gave the button the focus.
  EXPECT_EQ(Pixel(Centre().x, Centre().y), kFrameColours[CSkinButton::kFocused]);
  button.EnableWindow(FALSE);
  Pump();
  EXPECT_EQ(Pixel(Centre().x, Centre().y), kFrameColours[CSkinButton::kDisabled]);
  // The focus is moved away while the button is disabled. Otherwise enabling it could bring back
  // the focused frame instead of the normal one.
  parent.SetFocus();
  button.EnableWindow(TRUE);
  Pump();
  EXPECT_EQ(Pixel(Centre().x, Centre().y), kFrameColours[CSkinButton::kNormal]);
}

TEST_F(SkinButtonTest, SetDownRepaintsOnChangeOnlyAndDrawsPressed) {
  button.draws = 0;
  button.SetDown(TRUE);
  Pump();
  // The state is already down, so this call must not cause another paint and the count stays at 1.
  button.SetDown(TRUE);
  Pump();
  EXPECT_EQ(button.draws, 1);
  EXPECT_TRUE(button.IsDown());
  EXPECT_EQ(Pixel(Centre().x, Centre().y), kFrameColours[CSkinButton::kPressed]);
  button.SetDown(FALSE);
  Pump();
  EXPECT_EQ(button.draws, 2);
  EXPECT_EQ(Pixel(Centre().x, Centre().y), kFrameColours[CSkinButton::kNormal]);
}

TEST_F(SkinButtonTest, AnImageThatDoesNotLoadChangesNothing) {
  // The handle itself is compared later, so even an equal region put in its place would be
  // noticed.
  const HRGN shape = button.Region();
  EXPECT_EQ(button.LoadSkinImage(dir.Device("missing.bmp").c_str(), TRUE, kMagenta), 0);
  // A null path is refused with 0 in the same way as a missing file.
  EXPECT_EQ(button.LoadSkinImage(nullptr, TRUE, kMagenta), 0);
  Pump();
  RECT rc{};
  button.GetWindowRect(&rc);
  EXPECT_EQ(rc.right - rc.left, 50);
  EXPECT_EQ(rc.bottom - rc.top, 40);
  EXPECT_EQ(button.Region(), shape);
  EXPECT_EQ(Pixel(Centre().x, Centre().y), kFrameColours[0]);
  EXPECT_EQ(Pixel(kButtonX + 1, kButtonY + 1), kParentColour);
}

TEST_F(SkinButtonTest, LoadingTheSamePathAgainRemakesShapeAndSize) {
  // Shrinking the window first shows that loading a path already in use still applies the size,
  // instead of returning early because the image is the same.
  button.SetWindowPos(nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(button.LoadSkinImage(stripPath.c_str(), TRUE, kMagenta), 1);
  RECT rc{};
  button.GetWindowRect(&rc);
  EXPECT_EQ(rc.right - rc.left, 50);
  EXPECT_EQ(rc.bottom - rc.top, 40);
  // Without the region flag the window keeps the shape it has.
  const HRGN shape = button.Region();
  EXPECT_EQ(button.LoadSkinImage(stripPath.c_str(), FALSE, kMagenta), 1);
  EXPECT_EQ(button.Region(), shape);
}

TEST_F(SkinButtonTest, APressPlaysTheSoundOnlyWhenBothSoundsAreSet) {
  // With only this sound set the press stays silent. Once the second is set too, it is still this
  // first one that plays, and it plays once.
  button.SetPressSound(u"\\Sounds\\click.wav");
  plathost::StylusDown(Centre().x, Centre().y);
  plathost::StylusUp(Centre().x, Centre().y);
  Pump();
  EXPECT_TRUE(plathost::TakeSounds().empty());
  button.SetSecondSound(u"\\Sounds\\other.wav");
  Later();
  plathost::StylusDown(Centre().x, Centre().y);
  plathost::StylusUp(Centre().x, Centre().y);
  Pump();
  const std::vector<std::u16string> sounds = plathost::TakeSounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0], u"\\Sounds\\click.wav");
}

TEST_F(SkinButtonTest, HoldingHalfASecondShowsTheTooltipBelowThePressPoint) {
  button.SetToolTipText(u"Zoom in");
  plathost::StylusDown(Centre().x, Centre().y);
  Pump();
  // The press only starts the delay. The tooltip object does not exist until the delay has run
  // out, and from then on nothing is pending.
  EXPECT_TRUE(button.ToolTipPending());
  plathost::RunFor(499);
  EXPECT_EQ(button.ToolTip(), nullptr);
  plathost::RunFor(1);
  ASSERT_NE(button.ToolTip(), nullptr);
  EXPECT_FALSE(button.ToolTipPending());
  CWndToolTip *tip = button.ToolTip();
  EXPECT_TRUE(tip->IsWindowVisible());
  CString text;
  tip->GetWindowText(text);
  EXPECT_TRUE(text == u"Zoom in");
  RECT rc{};
  tip->GetWindowRect(&rc);
  EXPECT_EQ(rc.left, Centre().x);
  // The popup's left edge is at the pressed column and its top 15 pixels below the pressed row: a
  // press at (45, 50) puts it at (45, 65).
  EXPECT_EQ(rc.top, Centre().y + 15);
  // The handle is kept because ToolTip() returns null after the release, and only the handle can
  // then show that the window itself is gone.
  const HWND popup = tip->GetSafeHwnd();
  plathost::StylusUp(Centre().x, Centre().y);
  Pump();
  EXPECT_EQ(button.ToolTip(), nullptr);
  EXPECT_FALSE(IsWindow(popup));
}

TEST_F(SkinButtonTest, ReleasingEarlyOrLeavingShowsNoTooltip) {
  button.SetToolTipText(u"Zoom in");
  plathost::StylusDown(Centre().x, Centre().y);
  plathost::RunFor(300);
  plathost::StylusUp(Centre().x, Centre().y);
  Pump();
  EXPECT_FALSE(button.ToolTipPending());
  // Running well past the half second shows that the early release cancelled the delay and did not
  // merely postpone the tooltip.
  plathost::RunFor(1000);
  EXPECT_EQ(button.ToolTip(), nullptr);

  // The outermost column counts as leaving, before the delay or after it.
  for (int wait : {200, 700}) {
    Later();
    plathost::StylusDown(Centre().x, Centre().y);
    plathost::RunFor(DWORD(wait));
    // After 200 ms the tooltip is still pending, after 700 ms it is on screen. Leaving must end
    // both states.
    EXPECT_EQ(button.ToolTip() != nullptr, wait >= 500);
    // Column 49 is the last one inside the 50-wide button, so the stylus is still over the window
    // when the press is dropped.
    plathost::StylusMove(kButtonX + 49, Centre().y);
    Pump();
    EXPECT_FALSE(button.IsPressed());
    EXPECT_FALSE(button.ToolTipPending());
    EXPECT_EQ(button.ToolTip(), nullptr);
    // The stylus is still held down here, so this also shows that leaving does not start a new
    // delay.
    plathost::RunFor(1000);
    EXPECT_EQ(button.ToolTip(), nullptr);
    plathost::StylusUp(kButtonX + 49, Centre().y);
    Pump();
  }
}

TEST_F(SkinButtonTest, TheTextIdentifierTakesTheLanguageTable) {
  // A skin folder with English.txt holding entry 7, made the process's.
  plathost::ClearRegistry();
  // The language files are looked up in the Skin folder beside the module, so a module path inside
  // the scratch folder is enough; host.exe itself is never written.
  plathost::SetModulePath(plathost::ToDevicePath(dir.Posix("host.exe")));
  std::filesystem::create_directories(dir.Posix("Skin"));
  // The text file is UTF-16 with the low byte first, announced by the mark FF FE. The digit 7 is
  // then stored as 37 00.
  std::vector<uint8_t> english = {0xFF, 0xFE};
  for (char16_t c : std::u16string(u"7\tSeven\r\n"))
    english.insert(english.end(), {uint8_t(c & 0xFF), uint8_t(c >> 8)});
  dir.Write("Skin/English.txt", english);
  ASSERT_TRUE(CreateProcessTexts());
  struct Case {
    const char16_t *text;
    int32_t id;
    const char16_t *shown;
  } cases[] = {{u"Plain", 0, u"Plain"}, {u"Plain", 7, u"Seven"}, {nullptr, 8, u"Can't Find Text!!!"}};
  for (const Case &c : cases) {
    button.SetToolTipText(c.text);
    button.SetToolTipTextId(c.id);
    Later();
    plathost::StylusDown(Centre().x, Centre().y);
    plathost::RunFor(500);
    ASSERT_NE(button.ToolTip(), nullptr) << c.id;
    CString text;
    button.ToolTip()->GetWindowText(text);
    EXPECT_TRUE(text == c.shown) << c.id;
    plathost::StylusUp(Centre().x, Centre().y);
    Pump();
  }
  // Neither a text nor an identifier above 0: no tooltip at all.
  button.SetToolTipText(nullptr);
  button.SetToolTipTextId(0);
  Later();
  plathost::StylusDown(Centre().x, Centre().y);
  // Without anything to show, the press does not even start the delay.
  EXPECT_FALSE(button.ToolTipPending());
  plathost::RunFor(600);
  EXPECT_EQ(button.ToolTip(), nullptr);
  plathost::StylusUp(Centre().x, Centre().y);
  Pump();
  // The texts and the module path are shared by the process, so both are undone before the scratch
  // folder goes away.
  DestroyProcessTexts();
  plathost::SetModulePath(u"");
}

TEST_F(SkinButtonTest, DestroyedWhileHeldItHidesItsTooltipFirst) {
  button.SetToolTipText(u"Zoom in");
  plathost::StylusDown(Centre().x, Centre().y);
  plathost::RunFor(500);
  ASSERT_NE(button.ToolTip(), nullptr);
  // The popup's handle is taken before the button is destroyed, since the button forgets its
  // tooltip on the way.
  const HWND tip = button.ToolTip()->GetSafeHwnd();
  button.DestroyWindow();
  EXPECT_FALSE(IsWindow(tip));
  EXPECT_EQ(button.ToolTip(), nullptr);
  EXPECT_FALSE(button.ToolTipPending());
  // The stylus was pressed on a window that no longer exists, and the release must still be
  // handled without trouble.
  plathost::StylusUp(Centre().x, Centre().y);
  Pump();
}

// DrawItem straight into a memory bitmap, so that what it leaves alone
// shows.
TEST(SkinButtonDraw, WithoutImagesOnlyTheTextIsDrawn) {
  ASSERT_TRUE(plathost::InitScreen(240, 320, 16));
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"p", WS_POPUP, RECT{0, 0, 100, 100}, nullptr, 0));
  CSkinButton button;
  ASSERT_TRUE(button.Create(u"", BS_OWNERDRAW, RECT{0, 0, 60, 20}, &parent, 1));
  BITMAPINFO info{};
  // The negative height puts the top row first. A row of 60 pixels takes 180 bytes, already a
  // multiple of 4, so there is no padding and the whole bitmap is 3600 bytes.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 60, -20, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void *bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, AsGdiObj(bmp));
  auto *px = static_cast<uint8_t *>(bits);
  const size_t bytes = size_t(60) * 3 * 20;
  // A middle grey lets both darker and lighter drawing be seen, so a filled background would show
  // as well as black text.
  std::fill(px, px + bytes, uint8_t(0x80));
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.hDC = dc;
  dis.rcItem = RECT{0, 0, 60, 20};
  button.DrawItem(&dis);
  // With neither image nor text, DrawItem must leave the bitmap exactly as it was.
  EXPECT_TRUE(std::all_of(px, px + bytes, [](uint8_t v) { return v == 0x80; })) << "drew without an image";
  button.SetText(u"Hi");
  button.DrawItem(&dis);
  size_t dark = 0, other = 0;
  for (size_t i = 0; i < bytes; ++i) {
    if (px[i] < 0x80) ++dark;
    if (px[i] > 0x80) ++other;
  }
  EXPECT_GT(dark, 0u);   // the text, in black
  EXPECT_EQ(other, 0u);  // and nothing else
  // The bitmap has to be out of the device context before it can be deleted, so the old one is
  // selected back first.
  SelectObject(dc, old);
  DeleteObject(AsGdiObj(bmp));
  DeleteDC(dc);
}

struct PlaceCase {
  const char *name;
  RECT parent;
  // The point is relative to the parent's corner, and w and h are the size of the text alone. The
  // expected box is 10 wider and 4 higher.
  int x, y, w, h;
  RECT expected;
};

class ToolTipPlaceTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(ToolTipPlaceTest, StaysInsideTheParent) {
  const PlaceCase &c = GetParam();
  // In the case BothEdges the box is 40 x 14 and would start at (100, 105). It passes the right
  // edge, so its left becomes 110 - 40 = 70. It passes the bottom edge too, so its top becomes 110
  // - 14 - 20 = 76. Just touching an edge moves nothing.
  const RECT r = CWndToolTip::Place(c.parent, c.x, c.y, c.w, c.h);
  EXPECT_TRUE(EqualRect(&r, &c.expected)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

const PlaceCase kPlaces[] = {
    {"BelowThePoint", {0, 26, 240, 320}, 100, 50, 60, 12, {100, 76, 170, 92}},
    {"MovedLeftToTheRightEdge", {0, 26, 240, 320}, 200, 50, 60, 12, {170, 76, 240, 92}},
    {"MovedAboveTheBottomEdge", {0, 26, 240, 320}, 100, 290, 60, 12, {100, 284, 170, 300}},
    {"BothEdges", {10, 10, 110, 110}, 90, 95, 30, 10, {70, 76, 110, 90}},
    {"ExactlyAtTheEdgesStays", {0, 0, 100, 100}, 30, 84, 60, 12, {30, 84, 100, 100}},
};

INSTANTIATE_TEST_SUITE_P(Places, ToolTipPlaceTest, testing::ValuesIn(kPlaces),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SkinButtonTest, TheTooltipIsAFramedYellowPopupOnTop) {
  CWndToolTip tip;
  ASSERT_EQ(tip.ShowToolTip(&button, 100, 200, u"Zoom"), 1);
  Pump();
  EXPECT_EQ(tip.Owner(), &button);
  SIZE text{};
  HDC dc = button.GetDC();
  // The text is measured with the button's device context, and the margins of 10 and 4 are added
  // to that to get the expected window size.
  GetTextExtentExPointW(dc, u"Zoom", 4, 0, nullptr, nullptr, &text);
  button.ReleaseDC(dc);
  RECT rc{};
  tip.GetWindowRect(&rc);
  const RECT want{100, 200, 100 + text.cx + 10, 200 + text.cy + 4};
  EXPECT_TRUE(EqualRect(&rc, &want));
  EXPECT_EQ(WindowFromPoint(POINT{rc.left + 1, rc.top + 1}), tip.GetSafeHwnd());
  // The 16-bit screen keeps 5 bits of red and blue and 6 of green, so white reads back as F8, FC,
  // F8.
  EXPECT_EQ(Pixel(rc.left, rc.top), 0xF8FCF8u);          // white frame (RGB565 read back)
  EXPECT_EQ(Pixel(rc.right - 1, rc.bottom - 1), 0u);     // black frame
  // One pixel in from the black edge is already the field, so the frame is a single pixel thick at
  // this corner.
  EXPECT_EQ(Pixel(rc.right - 2, rc.bottom - 2), 0xF8FCC8u);  // the light yellow field
  tip.DestroyWindow();
}

}  // namespace

namespace {

// The sample skin of samples/Skin, as the view will use it: every item's
// image makes a 40 x 40 round button whose corners are see-through, and
// both language files read.
TEST(SampleSkin, ItsItemsMakeRoundButtonsAndItsTextsRead) {
  ASSERT_TRUE(plathost::InitScreen(240, 320, 16));
  const std::string folder = std::string(LX_SOURCE_DIR) + "/samples/Skin";
  CSkinFile skin;
  ASSERT_EQ(skin.Load(plathost::ToDevicePath(folder + "/SkinLx.txt").c_str()), 1);
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"p", WS_POPUP, RECT{0, 0, 240, 320}, nullptr, 0));
  // Starting at -1 lets the first item sit at column 0 and still pass the left-to-right check.
  int x = -1;
  for (const char16_t *name : {u"ButtonViewZoomIn", u"ButtonViewZoomOut", u"ButtonViewZoomOne"}) {
    const CSkinItem *item = skin.FindItem(name);
    ASSERT_NE(item, nullptr);
    EXPECT_GT(item->x, x);  // left to right
    x = item->x;
    EXPECT_EQ(item->showWindow, 1);
    EXPECT_EQ(item->region, 1);
    EXPECT_EQ(item->keyColor, 0xFF00FFu);
    EXPECT_GT(item->ttTextId, 0);
    CSkinButton button;
    // The 50 x 30 window differs from the 40 x 40 image in both directions, so both sizes must
    // come from the image.
    ASSERT_TRUE(button.Create(name, WS_VISIBLE | BS_OWNERDRAW, RECT{0, 0, 50, 30}, &parent, 4001));
    const std::u16string image = plathost::ToDevicePath(folder) + u"\\" + item->imageFile.str();
    ASSERT_EQ(button.LoadSkinImage(image.c_str(), item->region, item->keyColor), 1);
    RECT rc{};
    button.GetWindowRect(&rc);
    EXPECT_EQ(rc.right - rc.left, 40);
    EXPECT_EQ(rc.bottom - rc.top, 40);
    ASSERT_NE(button.Region(), nullptr);
    EXPECT_FALSE(PtInRegion(button.Region(), 0, 0));
    EXPECT_FALSE(PtInRegion(button.Region(), 39, 39));
    EXPECT_TRUE(PtInRegion(button.Region(), 20, 20));
    // The middle of the top edge belongs to the button while the corners do not, which tells a
    // round shape from a smaller rectangle.
    EXPECT_TRUE(PtInRegion(button.Region(), 20, 0));
  }
  parent.DestroyWindow();

  plathost::ClearRegistry();
  // The module path points into samples, so that its Skin folder is the one used for the language
  // files.
  plathost::SetModulePath(plathost::ToDevicePath(std::string(LX_SOURCE_DIR) + "/samples/host.exe"));
  for (const char16_t *language : {u"English", u"Deutsch"}) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    RegCreateKeyExW(HKEY_CURRENT_USER, u"software\\Zarvinel\\lumaDeck\\Setting", 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &key, &disposition);
    const std::u16string value(language);
    // The size is in bytes and includes the closing zero: English has 7 characters, so (7 + 1) * 2
    // = 16.
    RegSetValueExW(key, u"Language", 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                   DWORD((value.size() + 1) * 2));
    RegCloseKey(key);
    CRegSettings settings;
    CAppFolder appFolder;
    // The objects are created anew for each language after the value is written, so the choice
    // made in the previous round cannot linger in them.
    CLanguageText texts(settings, appFolder);
    EXPECT_EQ(std::u16string(texts.GetText(1)), value == u"English" ? u"Zoom in" : u"Vergr\u00f6\u00dfern");
    EXPECT_EQ(texts.EntryCount(), 3u);
  }
  plathost::ClearRegistry();
  plathost::SetModulePath(u"");
}

}  // namespace
