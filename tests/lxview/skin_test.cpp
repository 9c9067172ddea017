// build/bin/lxview with skins the test writes: the zoom buttons where the
// skin puts them, pressed by btn: and by a held stylus, their commands,
// see-through key-coloured corners, buttons that are missing or hidden,
// the tooltip after 500 ms with its text from the language file the
// settings choose, and the drag readout.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "image.h"
#include "jpeg_writer.h"

namespace {

struct RunResult {
  int exitCode = -1;
  std::string out;   // standard output
  std::string err;   // standard error
  std::string line;  // the first line of standard output
};

std::string Quote(const std::string &path) { return "'" + path + "'"; }

// Colours that survive the RGB565 screen unchanged (0xRRGGBB): the four
// frames of the test's strips (normal, focused, pressed, disabled), the
// picture, and the tooltip's fill (red 255, green 255, blue 200).
constexpr uint32_t kFrames[4] = {0x0000F8, 0xF8FC00, 0xF80000, 0x00FCF8};
constexpr uint32_t kPicture = 0x404040;
constexpr uint32_t kToolTip = 0xF8FCC8;

// The view stands at (20, 40) in the 240 x 320 host window, 200 x 240; the
// 320 x 240 picture fits it at 62 % (200 x 150).
constexpr int kViewX = 20, kViewY = 40;
const char *const kViewOption = "--view 20,40,200,240";
// Where the buttons stand in the view's client area: zoom in, out, one.
constexpr int kButtonX[3] = {10, 70, 130};
constexpr int kButtonY = 10;

// The screen point (x, y) inside button i.
int ScreenX(int button, int x) { return kViewX + kButtonX[button] + x; }
int ScreenY(int y) { return kViewY + kButtonY + y; }

// One skin item in CR LF lines; extra lines are appended as they are.
std::string Item(const std::string &name, int button, const std::string &extra = "") {
  return "[" + name + "]\r\nImageFile=strip.bmp\r\nX=" + std::to_string(kButtonX[button]) +
         "\r\nY=" + std::to_string(kButtonY) + "\r\nKeyColor=0xFF00FF\r\n" + extra;
}
// All three items; the zoom-in item has the tooltip of language entry 1.
std::string FullSkin() {
  return Item("ButtonViewZoomIn", 0, "TTTextID=1\r\n") + Item("ButtonViewZoomOut", 1) + Item("ButtonViewZoomOne", 2);
}

// A UTF-16 LE language file with its byte-order mark.
std::string LanguageFile(const std::u16string &lines) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : lines) {
    bytes.push_back(char(c & 0xFF));
    bytes.push_back(char(c >> 8));
  }
  return bytes;
}

class LxviewSkinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = ::testing::TempDir() + "lxview_skin_test_" + std::to_string(getpid());
    std::system(("mkdir -p " + Quote(folder_)).c_str());
    using namespace pictures;
    ASSERT_TRUE(WriteBmp(Temp("picture.bmp"), Solid(320, 240, kPicture)));
    ASSERT_TRUE(WriteJpeg(Temp("photo_1600x1200.jpg"), PhotoScene(1600, 1200)));
  }
  static void TearDownTestSuite() { std::system(("rm -rf " + Quote(folder_)).c_str()); }

  static std::string Temp(const std::string &name) { return folder_ + "/" + name; }

  // A skin folder of this name: the strip, the description (none when
  // null), and language files (name, UTF-16 lines).
  static std::string WriteSkin(const std::string &name, const char *description,
                               const std::vector<std::pair<std::string, std::u16string>> &languages = {}) {
    const std::string dir = Temp(name);
    std::system(("mkdir -p " + Quote(dir)).c_str());
    // A 200 x 40 strip of four flat 50 x 40 frames, each with a 6 x 6
    // key-coloured square at its top-left corner.
    pictures::Image strip(200, 40);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 200; ++x) strip.Set(x, y, x % 50 < 6 && y < 6 ? 0xFF00FF : kFrames[x / 50]);
    }
    EXPECT_TRUE(pictures::WriteBmp(dir + "/strip.bmp", strip));
    if (description) std::ofstream(dir + "/SkinLx.txt", std::ios::binary) << description;
    for (const auto &[file, lines] : languages)
      std::ofstream(dir + "/" + file, std::ios::binary) << LanguageFile(lines);
    return dir;
  }

  static RunResult Run(const std::string &arguments) {
    const std::string err = Temp("stderr.txt");
    const std::string command =
        "cd " + Quote(folder_) + " && " + std::string(LX_BIN_DIR) + "/lxview " + arguments + " 2>" + Quote(err);
    RunResult run;
    FILE *p = popen(command.c_str(), "r");
    if (!p) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) run.out.append(buffer, n);
    const int status = pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    run.err = s.str();
    run.line = run.out.substr(0, run.out.find('\n'));
    return run;
  }

  // The PNG's pixels as 0xRRGGBB, row by row (240 wide).
  static std::vector<uint32_t> ReadPng(const std::string &path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint32_t> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return pixels;
    pixels.resize(size_t(image.width) * image.height);
    for (size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = (uint32_t(rgb[i * 3]) << 16) | (uint32_t(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
    }
    return pixels;
  }
  static uint32_t At(const std::vector<uint32_t> &px, int x, int y) { return px.at(size_t(y) * 240 + size_t(x)); }

  // The view of picture.bmp with the skin folder, the actions and more
  // options.
  static RunResult View(const std::string &skin, const std::string &actions, const std::string &shot,
                        const std::string &more = "") {
    return Run("view picture.bmp " + std::string(kViewOption) + " --skin " + Quote(skin) +
               (actions.empty() ? "" : " --do " + actions) + " " + more + " --out " + Quote(Temp(shot)));
  }

  static std::string folder_;
};

std::string LxviewSkinTest::folder_;

// A 200 x 40 four-frame strip gives 50 x 40 buttons at the items' X, Y in
// the view's client area, drawn with frame 0; their key-coloured corners
// show the view beneath.
TEST_F(LxviewSkinTest, ButtonsStandWhereTheSkinSays) {
  const std::string skin = WriteSkin("full", FullSkin().c_str());
  RunResult run = View(skin, "", "placed.png");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<uint32_t> px = ReadPng(Temp("placed.png"));
  ASSERT_EQ(px.size(), size_t(240) * 320);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(At(px, ScreenX(i, 6), ScreenY(0)), kFrames[0]) << i;
    EXPECT_EQ(At(px, ScreenX(i, 49), ScreenY(39)), kFrames[0]) << i;
    EXPECT_NE(At(px, ScreenX(i, 50), ScreenY(20)), kFrames[0]) << i;
    EXPECT_NE(At(px, ScreenX(i, 25), ScreenY(40)), kFrames[0]) << i;
    EXPECT_NE(At(px, ScreenX(i, -1), ScreenY(20)), kFrames[0]) << i;
    EXPECT_EQ(At(px, ScreenX(i, 2), ScreenY(2)), 0u) << i;  // the view's black background
  }
}

struct ButtonCase {
  const char *name;
  const char *skin;  // "full", "hidden" (zoom in ShowWindow=0, no zoom-out item) or "none" (no SkinLx.txt)
  std::string actions;
  int exitCode;
  const char *line;     // the first line, or its start when it ends in '*'
  const char *failure;  // what standard error says; null for nothing
};

class LxviewButtons : public LxviewSkinTest, public ::testing::WithParamInterface<ButtonCase> {};

// Each button runs its command; a tap on a see-through corner presses
// nothing; a button the skin hides or leaves out, or a view without a
// skin description, has no button to press.
TEST_P(LxviewButtons, RunTheirCommands) {
  const ButtonCase &c = GetParam();
  const std::string name = c.skin;
  std::string skin;
  if (name == "full") skin = WriteSkin(name, FullSkin().c_str());
  if (name == "hidden") {
    skin = WriteSkin(name, (Item("ButtonViewZoomIn", 0, "ShowWindow=0\r\n") + Item("ButtonViewZoomOne", 2)).c_str());
  }
  if (name == "none") skin = WriteSkin(name, nullptr);
  RunResult run = View(skin, c.actions, std::string(c.name) + ".png");
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  std::string expected = c.line;
  if (!expected.empty() && expected.back() == '*') {
    expected.pop_back();
    EXPECT_EQ(run.line.substr(0, expected.size()), expected);
  } else {
    EXPECT_EQ(run.line, expected);
  }
  if (c.failure) {
    EXPECT_NE(run.err.find(c.failure), std::string::npos) << run.err;
  } else {
    EXPECT_EQ(run.err, "");
  }
}

const std::string kCornerTap = "tap:" + std::to_string(ScreenX(0, 2)) + ":" + std::to_string(ScreenY(2));
const std::string kCentreTap = "tap:" + std::to_string(ScreenX(0, 25)) + ":" + std::to_string(ScreenY(20));

INSTANTIATE_TEST_SUITE_P(
    Skins, LxviewButtons,
    ::testing::Values(
        ButtonCase{"in", "full", "btn:in", 0, "result=0x00000000 width=320 height=240 zoom=93*", nullptr},
        ButtonCase{"out", "full", "btn:out", 0, "result=0x00000000 width=320 height=240 zoom=41*", nullptr},
        ButtonCase{"one", "full", "btn:one", 0, "result=0x00000000 width=320 height=240 zoom=100*", nullptr},
        ButtonCase{"in_in", "full", "btn:in,btn:in", 0, "result=0x00000000 width=320 height=240 zoom=140*", nullptr},
        ButtonCase{"corner_tap", "full", kCornerTap, 0, "result=0x00000000 width=320 height=240 zoom=62*", nullptr},
        ButtonCase{"centre_tap", "full", kCentreTap, 0, "result=0x00000000 width=320 height=240 zoom=93*", nullptr},
        // Hidden until a double tap, which shows even the zoom-out button
        // whose item is missing; the full-size view fits at 75 %.
        ButtonCase{"hidden", "hidden", "btn:in,in", 1, "result=0x00000000 width=320 height=240 zoom=62*",
                   "btn:in: the view's skin button is hidden"},
        ButtonCase{"shown_by_double_tap", "hidden", "dbltap,btn:in,btn:out", 0,
                   "result=0x00000000 width=320 height=240 zoom=75*", nullptr},
        ButtonCase{"no_description", "none", "btn:one", 1, "result=0x00000000 width=320 height=240 zoom=62*",
                   "btn:one: the view has no such skin button"}),
    [](const ::testing::TestParamInfo<ButtonCase> &info) { return std::string(info.param.name); });

// One to one on a JPEG decoded at a reduced size enters detail mode: the
// full-resolution pixels at zoom 1.0.
TEST_F(LxviewSkinTest, OneToOneButtonEntersDetailModeOnAReducedJpeg) {
  const std::string skin = WriteSkin("full", FullSkin().c_str());
  RunResult reduced =
      Run("view photo_1600x1200.jpg --memory 25M --skin " + Quote(skin) + " --out " + Quote(Temp("r.png")));
  ASSERT_EQ(reduced.exitCode, 0) << reduced.err;
  EXPECT_EQ(reduced.line.rfind("result=0x00000000 width=1600 height=1200 zoom=30 ", 0), 0u) << reduced.line;
  RunResult detail = Run("view photo_1600x1200.jpg --memory 25M --skin " + Quote(skin) + " --do btn:one --out " +
                         Quote(Temp("d.png")));
  ASSERT_EQ(detail.exitCode, 0) << detail.err;
  EXPECT_EQ(detail.line.rfind("result=0x00000000 width=1600 height=1200 zoom=100 ", 0), 0u) << detail.line;
}

// Held, a button shows its pressed frame; 500 ms after the stylus went
// down its tooltip shows below the press point; released, the tooltip goes,
// the command runs and the button, which now has the focus, shows frame 1.
TEST_F(LxviewSkinTest, HeldButtonShowsPressedThenItsTooltip) {
  const std::string skin = WriteSkin("held", FullSkin().c_str(), {{"English.txt", u"1\tZoom in\r\n"}});
  const int x = ScreenX(0, 25), y = ScreenY(20);
  const std::string frames = Temp("held-frames");
  RunResult run = View(skin, "hold:" + std::to_string(x) + ":" + std::to_string(y) + ":500", "held.png",
                       "--record " + Quote(frames) + " --step 250");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.line.rfind("result=0x00000000 width=320 height=240 zoom=93 ", 0), 0u) << run.line;
  const std::vector<uint32_t> early = ReadPng(frames + "/t0000250.png");
  const std::vector<uint32_t> late = ReadPng(frames + "/t0000500.png");
  const std::vector<uint32_t> after = ReadPng(Temp("held.png"));
  ASSERT_FALSE(early.empty());
  ASSERT_FALSE(late.empty());
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(At(early, x, y), kFrames[2]);
  EXPECT_EQ(At(late, x - 15, y), kFrames[2]);
  // The tooltip's top edge lies 15 pixels below the press point.
  EXPECT_NE(At(early, x + 3, y + 18), kToolTip);
  EXPECT_EQ(At(late, x + 3, y + 18), kToolTip);
  EXPECT_NE(At(after, x + 3, y + 18), kToolTip);
  EXPECT_EQ(At(after, x, y), kFrames[1]);
}

struct LanguageCase {
  const char *name;
  const char *registry;  // the "Language" setting; null: no settings file
  bool deutschFile;      // Deutsch.txt in the skin folder
  bool wide;             // the tooltip shows Deutsch.txt's long text
};

class LxviewLanguage : public LxviewSkinTest, public ::testing::WithParamInterface<LanguageCase> {};

// The "Language" setting in the settings file chooses the language file
// the tooltip's text comes from; a missing file falls back to English. The
// English text is one narrow letter, the German one a row of wide ones,
// so the tooltip's width tells them apart.
TEST_P(LxviewLanguage, SettingChoosesTheTooltipsText) {
  const LanguageCase &c = GetParam();
  std::vector<std::pair<std::string, std::u16string>> languages = {{"English.txt", u"1\tI\r\n"}};
  if (c.deutschFile) languages.push_back({"Deutsch.txt", u"1\tWWWWWWWWWW\r\n"});
  const std::string skin = WriteSkin(std::string("lang_") + c.name, FullSkin().c_str(), languages);
  std::string more = "--record " + Quote(Temp(std::string(c.name) + "-frames")) + " --step 500";
  if (c.registry) {
    const std::string reg = Temp(std::string(c.name) + ".reg");
    std::ofstream(reg, std::ios::binary) << "Windows Registry Editor Version 5.00\r\n\r\n"
                                            "[HKEY_CURRENT_USER\\software\\Zarvinel\\lumaDeck\\Setting]\r\n"
                                            "\"Language\"=\""
                                         << c.registry << "\"\r\n";
    more += " --registry " + Quote(reg);
  }
  const int x = ScreenX(0, 25), y = ScreenY(20);
  RunResult run =
      View(skin, "hold:" + std::to_string(x) + ":" + std::to_string(y) + ":500", std::string(c.name) + ".png", more);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<uint32_t> px = ReadPng(Temp(std::string(c.name) + "-frames/t0000500.png"));
  ASSERT_FALSE(px.empty());
  // The tooltip's second row, above its text: its fill all across.
  int width = 0;
  for (int sx = 0; sx < 240; ++sx) width += At(px, sx, y + 16) == kToolTip ? 1 : 0;
  EXPECT_GT(width, 0);
  if (c.wide) {
    EXPECT_GT(width, 60);
  } else {
    EXPECT_LT(width, 30);
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, LxviewLanguage,
                         ::testing::Values(LanguageCase{"no_settings", nullptr, true, false},
                                           LanguageCase{"deutsch", "Deutsch", true, true},
                                           LanguageCase{"deutsch_missing", "Deutsch", false, false}),
                         [](const ::testing::TestParamInfo<LanguageCase> &info) {
                           return std::string(info.param.name);
                         });

// The drag readout is the step of the last move, also with no picture
// open (the file is missing, so the view has none).
TEST_F(LxviewSkinTest, DragReadoutIsTheLastStep) {
  const std::string skin = WriteSkin("full", FullSkin().c_str());
  RunResult open = View(skin, "drag:3:-2", "drag.png");
  EXPECT_EQ(open.exitCode, 0) << open.err;
  EXPECT_NE(open.out.find("\ntext=X: -3, Y: 2\n"), std::string::npos) << open.out;
  RunResult none = Run("view missing.bmp " + std::string(kViewOption) + " --skin " + Quote(skin) +
                       " --do drag:3:-2 --out " + Quote(Temp("none.png")));
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.out.find("\ntext=X: -3, Y: 2\n"), std::string::npos) << none.out;
}

}  // namespace
