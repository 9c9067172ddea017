// The photo view's zoom buttons as a skin designer and a user meet them:
// placed where the skin says, shown and hidden by the skin and the double
// tap, drawn pressed while held, running their commands, letting taps on
// their key-coloured corners through to the view, and showing their
// tooltip after 500 ms. Each test writes its own skin folder.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "api/viewer_handle.h"
#include "strip_fixtures.h"
#include "test_photo.h"
#include "view/photo_view.h"
#include "viewer_fixture.h"

namespace {

using viewer_test::ViewerTest;

// Frame colours of the test strips (0xRRGGBB, unchanged by RGB565):
// normal, focused, pressed, disabled.
constexpr uint32_t kFrameColours[4] = {0x0000F8, 0xF8FC00, 0xF80000, 0x808080};
constexpr uint32_t kMagenta = 0xFF00FF;
constexpr COLORREF kBackground = RGB(0x00, 0xFC, 0x00);

// A 200 x 40 strip of four flat 50 x 40 frames; every frame has a 6 x 6
// key-coloured square at its top-left corner.
std::vector<uint8_t> ButtonStrip() {
  std::vector<uint32_t> values;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 200; ++x) values.push_back(x % 50 < 6 && y < 6 ? kMagenta : kFrameColours[x / 50]);
  }
  return strip::ValuesBmp(200, 40, 24, values, {});
}

constexpr UINT kCommands[3] = {kCommandZoomIn, kCommandZoomOut, kCommandZoomOne};
// Where the default skin puts the buttons, in the view's client area.
constexpr POINT kButtonAt[3] = {{10, 20}, {70, 20}, {130, 20}};

// One item of a skin description, in CR LF lines.
std::string Item(const std::string &header, POINT at, const std::string &extra = "") {
  return header + "\r\nImageFile=strip.bmp\r\nX=" + std::to_string(at.x) + "\r\nY=" + std::to_string(at.y) +
         "\r\nWidth=80\r\nHeight=10\r\nKeyColor=0xFF00FF\r\n" + extra;
}

std::string DefaultSkin() {
  return Item("[ButtonViewZoomIn]", kButtonAt[0], "TTText=Zoom in\r\n") + Item("[ButtonViewZoomOut]", kButtonAt[1]) +
         Item("[ButtonViewZoomOne]", kButtonAt[2]);
}

// A host whose executable lies in a scratch folder with a Skin folder of
// the test's making; the view sits at (20, 40) in the host window.
class ZoomButtonsTest : public ViewerTest {
 protected:
  static constexpr int kViewX = 20, kViewY = 40;

  void TearDown() override {
    if (view_) view_->SetPhoto(nullptr);
    photo_.reset();
    ViewerTest::TearDown();
  }

  // Writes the skin (no SkinLx.txt when description is null) and makes the
  // view, which reads it.
  CWndPhotoView *MakeSkinnedView(const char *description) {
    std::filesystem::create_directories(dir_.Posix("app/Skin"));
    dir_.Write("app/Skin/strip.bmp", ButtonStrip());
    if (description) {
      const std::string text(description);
      dir_.Write("app/Skin/SkinLx.txt", std::vector<uint8_t>(text.begin(), text.end()));
    }
    plathost::SetModulePath(dir_.Device("app/lxview"));
    EXPECT_NE(MakeView(kBackground, kViewX, kViewY, 200, 240), nullptr);
    view_ = static_cast<CViewerHandle *>(handle_)->View();
    return view_;
  }

  // Shows a test photo in the view the way the handle shows a file.
  void Show() {
    photo_ = std::make_unique<CTestPhoto>(view_->m_hWnd, kPhotoBmp, 400, 300);
    photo_->SetOwnerView(view_);
    view_->SetPhoto(photo_.get());
    const int before = viewer_test::CountHost(WM_PHOTO_LOADDONE);
    EXPECT_EQ(photo_->Open(u"\\test.pic"), LX_OK);
    EXPECT_TRUE(plathost::PumpUntil([&] { return viewer_test::CountHost(WM_PHOTO_LOADDONE) > before; },
                                    viewer_test::kPumpLimitMs));
    Idle();
  }

  HWND Button(int i) const { return GetDlgItem(view_->m_hWnd, static_cast<int>(kCommands[i])); }
  std::array<bool, 3> Visible() const {
    return {IsWindowVisible(Button(0)) != 0, IsWindowVisible(Button(1)) != 0, IsWindowVisible(Button(2)) != 0};
  }
  // The screen point of a point in button i.
  POINT OnButton(int i, int x, int y) const { return POINT{kViewX + kButtonAt[i].x + x, kViewY + kButtonAt[i].y + y}; }
  int Zoom() const {
    int zoom = 0, x = 0, y = 0;
    photo_->GetPosInfo(&zoom, &x, &y);
    return zoom;
  }

  strip::ScratchDir dir_;
  CWndPhotoView *view_ = nullptr;
  std::unique_ptr<CTestPhoto> photo_;
};

// A 200 x 40 four-frame strip gives 50 x 40 buttons at the items' X, Y in
// the view's client area; the items' Width and Height are not applied.
TEST_F(ZoomButtonsTest, ButtonsStandWhereTheSkinSays) {
  MakeSkinnedView(DefaultSkin().c_str());
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(Button(i), nullptr) << i;
    RECT rc;
    GetWindowRect(Button(i), &rc);
    EXPECT_EQ(rc.left, kViewX + kButtonAt[i].x) << i;
    EXPECT_EQ(rc.top, kViewY + kButtonAt[i].y) << i;
    EXPECT_EQ(rc.right - rc.left, 50) << i;
    EXPECT_EQ(rc.bottom - rc.top, 40) << i;
    EXPECT_TRUE(IsWindowVisible(Button(i))) << i;
    EXPECT_EQ(ScreenPixel(OnButton(i, 25, 20).x, OnButton(i, 25, 20).y), kFrameColours[0]) << i;
  }
}

TEST_F(ZoomButtonsTest, WithoutASkinFileThereAreNoButtons) {
  MakeSkinnedView(nullptr);
  Show();
  DoubleTap(kViewX + 100, kViewY + 120);
  Idle();
  ASSERT_TRUE(view_->FullSizeOn());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Button(i), nullptr) << i;
  EXPECT_EQ(view_->Skin().ItemCount(), 0);
}

struct VisibilityCase {
  const char *name;
  std::string skin;
  std::array<bool, 3> before;  // zoom in, zoom out, one to one
  std::array<bool, 3> afterDoubleTap;
};

class ZoomButtonVisibility : public ZoomButtonsTest, public ::testing::WithParamInterface<VisibilityCase> {};

// The skin's ShowWindow decides at first; entering full size then shows
// all three buttons, but only when the skin has the zoom-in item.
TEST_P(ZoomButtonVisibility, FollowsTheSkinAndTheDoubleTap) {
  const VisibilityCase &c = GetParam();
  MakeSkinnedView(c.skin.c_str());
  Show();
  EXPECT_EQ(Visible(), c.before);
  DoubleTap(kViewX + 100, kViewY + 120);
  Idle();
  ASSERT_TRUE(view_->FullSizeOn());
  EXPECT_EQ(Visible(), c.afterDoubleTap);
}

INSTANTIATE_TEST_SUITE_P(
    Skins, ZoomButtonVisibility,
    ::testing::Values(VisibilityCase{"all_shown", DefaultSkin(), {true, true, true}, {true, true, true}},
                      VisibilityCase{"hidden_until_double_tap",
                                     Item("[ButtonViewZoomIn]", kButtonAt[0], "ShowWindow=0\r\n") +
                                         Item("[ButtonViewZoomOut]", kButtonAt[1], "ShowWindow=0\r\n") +
                                         Item("[ButtonViewZoomOne]", kButtonAt[2]),
                                     {false, false, true},
                                     {true, true, true}},
                      // The zoom-out button has no item, yet the double tap shows it.
                      VisibilityCase{
                          "zoom_out_missing",
                          Item("[ButtonViewZoomIn]", kButtonAt[0]) + Item("[ButtonViewZoomOne]", kButtonAt[2]),
                          {true, false, true},
                          {true, true, true}},
                      // Without the zoom-in item the double tap shows nothing; a header
                      // with a space after its bracket names no item.
                      VisibilityCase{"zoom_in_missing",
                                     Item("[ButtonViewZoomIn] ", kButtonAt[0]) +
                                         Item("[ButtonViewZoomOut]", kButtonAt[1], "ShowWindow=0\r\n") +
                                         Item("[ButtonViewZoomOne]", kButtonAt[2]),
                                     {false, false, true},
                                     {false, false, true}}),
    [](const ::testing::TestParamInfo<VisibilityCase> &info) { return std::string(info.param.name); });

struct PressCase {
  const char *name;
  int button;
  int zoomAfter;  // the 400 x 300 picture fits 200 x 240 at 50 %
};

class ZoomButtonPress : public ZoomButtonsTest, public ::testing::WithParamInterface<PressCase> {};

// Held, a button shows its pressed frame; released over it, it runs its
// command on the current photo.
TEST_P(ZoomButtonPress, DrawsPressedAndRunsItsCommand) {
  const PressCase &c = GetParam();
  MakeSkinnedView(DefaultSkin().c_str());
  Show();
  ASSERT_EQ(Zoom(), 50);
  const POINT at = OnButton(c.button, 25, 20);
  plathost::StylusDown(at.x, at.y);
  Idle();
  EXPECT_EQ(ScreenPixel(at.x, at.y), kFrameColours[2]);
  EXPECT_EQ(Zoom(), 50);
  plathost::StylusUp(at.x, at.y);
  Idle();
  EXPECT_EQ(Zoom(), c.zoomAfter);
  EXPECT_NE(ScreenPixel(at.x, at.y), kFrameColours[2]);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ZoomButtonPress,
                         ::testing::Values(PressCase{"zoom_in", 0, 75}, PressCase{"zoom_out", 1, 33},
                                           PressCase{"one_to_one", 2, 100}),
                         [](const ::testing::TestParamInfo<PressCase> &info) { return std::string(info.param.name); });

// The key-coloured corner is not part of the button: the stylus there
// reaches the view (a drag from it writes the readout) and presses nothing.
TEST_F(ZoomButtonsTest, KeyColouredCornerLetsTheStylusThrough) {
  MakeSkinnedView(DefaultSkin().c_str());
  Show();
  const POINT corner = OnButton(0, 2, 2);
  EXPECT_EQ(WindowFromPoint(corner), view_->m_hWnd);
  EXPECT_EQ(WindowFromPoint(OnButton(0, 8, 8)), Button(0));
  EXPECT_EQ(ScreenPixel(corner.x, corner.y), viewer_test::Rgb(kBackground));
  Drag(corner.x, corner.y, 3, -2);
  Idle();
  EXPECT_EQ(plathost::WindowText(host_), u"X: -3, Y: 2");
  EXPECT_EQ(Zoom(), 50);
}

// A skin item's tooltip text shows 500 ms after the stylus went down on
// its button, and goes when it comes up; an item without one shows none.
TEST_F(ZoomButtonsTest, HeldButtonShowsTheItemsTooltip) {
  MakeSkinnedView(DefaultSkin().c_str());
  const POINT at = OnButton(0, 25, 20);
  plathost::StylusDown(at.x, at.y);
  plathost::RunFor(499);
  Idle();
  EXPECT_EQ(view_->ZoomButton(0).ToolTip(), nullptr);
  plathost::RunFor(1);
  Idle();
  ASSERT_NE(view_->ZoomButton(0).ToolTip(), nullptr);
  EXPECT_EQ(plathost::WindowText(view_->ZoomButton(0).ToolTip()->m_hWnd), u"Zoom in");
  plathost::StylusUp(at.x, at.y);
  Idle();
  EXPECT_EQ(view_->ZoomButton(0).ToolTip(), nullptr);

  Space();
  const POINT other = OnButton(1, 25, 20);
  plathost::StylusDown(other.x, other.y);
  plathost::RunFor(600);
  Idle();
  EXPECT_EQ(view_->ZoomButton(1).ToolTip(), nullptr);
  plathost::StylusUp(other.x, other.y);
}

}  // namespace
