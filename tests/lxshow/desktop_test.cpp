// lxshow on a virtual X server (run_desktop.sh starts one): input comes
// from xdotool as a user's would, and what the window shows (read back by
// lxshow itself, --shot-on-exit) must be what lxview renders for the same
// actions, compared in RGB565. Every wait is for one of lxshow's status
// lines, bounded, never a fixed time.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "desktop_process.h"
#include "image.h"
#include "jpeg_writer.h"

namespace desktop_test {
namespace {

namespace fs = std::filesystem;

constexpr int kBoundMs = 30000;
// A loop that spins wakes without work thousands of times a second; one
// that sleeps wakes a few times per action at most.
constexpr long kIdleWakeupLimit = 60;

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

bool ReadPng(const std::string &path, Image *out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgb.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

// Pixels whose RGB565 values differ: the screen is RGB565, and the two
// programs may widen it to 8 bits a channel differently.
std::string Rgb565Differences(const Image &a, const Image &b) {
  if (a.width != b.width || a.height != b.height)
    return "sizes differ: " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
           std::to_string(b.width) + "x" + std::to_string(b.height);
  long count = 0;
  std::string first;
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
    const bool same = (a.rgb[i] >> 3) == (b.rgb[i] >> 3) && (a.rgb[i + 1] >> 2) == (b.rgb[i + 1] >> 2) &&
                      (a.rgb[i + 2] >> 3) == (b.rgb[i + 2] >> 3);
    if (same) continue;
    if (count++ == 0) {
      const size_t p = i / 3;
      first = " first at (" + std::to_string(p % a.width) + ", " + std::to_string(p / a.width) + ")";
    }
  }
  return count == 0 ? std::string() : std::to_string(count) + " pixels differ," + first;
}

long Number(const Fields &f, const char *name) {
  auto it = f.find(name);
  return it == f.end() ? -1 : std::strtol(it->second.c_str(), nullptr, 10);
}

class DesktopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The software renderer straight onto the window (no OpenGL underneath):
    // exact pixels, and no GPU driver threads on a virtual server.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    folder_ = ::testing::TempDir() + "lxshow_desktop_" + std::to_string(getpid());
    fs::create_directories(folder_ + "/empty");
    ASSERT_TRUE(pictures::WriteBmp(Path("a.bmp"), pictures::Scene(640, 480)));
    ASSERT_TRUE(pictures::WriteBmp(Path("c.bmp"), pictures::Scene(320, 240)));
    ASSERT_TRUE(pictures::WriteBmp(Path("e.bmp"), pictures::Scene(200, 300)));
    std::FILE *f = std::fopen(Path("broken.jpg").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a JPEG", f);
    std::fclose(f);
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  static std::string Path(const std::string &name) { return folder_ + "/" + name; }
  static std::string Bin(const char *program) { return std::string(LX_BIN_DIR) + "/" + program; }

  // Starts lxshow at scale 1 (its window is the screen) and waits for its
  // first picture to be on screen.
  void Start(const std::vector<std::string> &inputs, const std::string &shot) {
    std::vector<std::string> argv = {Bin("lxshow"), "--status", "--scale", "1", "--size", "480x640"};
    if (!shot.empty()) {
      argv.push_back("--shot-on-exit");
      argv.push_back(shot);
    }
    for (const std::string &input : inputs) argv.push_back(input);
    ASSERT_TRUE(lxshow_.Start(argv));
    ASSERT_TRUE(lxshow_.WaitForStatus([](const Fields &f) { return f.at("loading") == "0"; }, &status_, kBoundMs))
        << lxshow_.Transcript();
    window_ = status_["window"];
    ASSERT_NE(window_, "0");
    // There is no window manager: the keyboard goes to the window given the
    // focus, or else to the one under the pointer.
    ASSERT_EQ(Xdo({"mousemove", "--window", window_, "5", "5", "windowfocus", "--sync", window_}), 0);
  }

  int Xdo(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return RunProgram(args);
  }

  // Waits until the latest status line satisfies 'accept'.
  void Await(const std::function<bool(const Fields &)> &accept) {
    if (accept(status_)) return;
    ASSERT_TRUE(lxshow_.WaitForStatus(accept, &status_, kBoundMs)) << lxshow_.Transcript();
  }

  // Waits until lxshow has handled 'events' input events and settled.
  void Settle(long events) {
    Await([&](const Fields &f) { return Number(f, "events") >= events && f.at("loading") == "0"; });
  }

  void Quit() {
    ASSERT_EQ(Xdo({"key", "q"}), 0);
    EXPECT_EQ(lxshow_.WaitForExit(kBoundMs), 0) << lxshow_.Transcript();
    EXPECT_LE(Number(status_, "idle_wakeups"), kIdleWakeupLimit) << lxshow_.Transcript();
  }

  static std::string folder_;
  Process lxshow_;
  Fields status_;
  std::string window_;
};

std::string DesktopTest::folder_;

struct CompareCase {
  const char *name;
  std::vector<std::string> files;
  std::vector<std::vector<std::string>> input;  // xdotool commands; "@W" stands for the window
  long events;                                  // key presses and button presses and releases among them
  std::string expectFile;                       // lxview view FILE --do ACTIONS shows the same
  std::string expectActions;
  std::string titleHas;
};

void PrintTo(const CompareCase &c, std::ostream *os) { *os << c.name; }

class DesktopCompare : public DesktopTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(DesktopCompare, WindowShowsWhatLxviewRenders) {
  const CompareCase &c = GetParam();
  const std::string shot = Path(std::string(c.name) + "-lxshow.png");
  const std::string expected = Path(std::string(c.name) + "-lxview.png");
  std::vector<std::string> files;
  for (const std::string &name : c.files) files.push_back(Path(name));
  Start(files, shot);
  for (std::vector<std::string> command : c.input) {
    for (std::string &arg : command) {
      if (arg == "@W") arg = window_;
    }
    ASSERT_EQ(Xdo(command), 0);
  }
  Settle(c.events);
  if (!c.titleHas.empty()) {
    EXPECT_NE(status_["title"].find(c.titleHas), std::string::npos) << status_["title"];
  }
  Quit();

  std::vector<std::string> lxview = {Bin("lxview"), "view", Path(c.expectFile), "--size", "480x640", "--out", expected};
  if (!c.expectActions.empty()) {
    lxview.push_back("--do");
    lxview.push_back(c.expectActions);
  }
  ASSERT_EQ(RunProgram(lxview), 0);
  Image got, want;
  ASSERT_TRUE(ReadPng(shot, &got));
  ASSERT_TRUE(ReadPng(expected, &want));
  EXPECT_EQ(Rgb565Differences(got, want), "") << shot << " against " << expected;
}

const std::vector<std::string> kCentre = {"mousemove", "--window", "@W", "240", "320"};

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string> &more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

INSTANTIATE_TEST_SUITE_P(
    Actions, DesktopCompare,
    ::testing::Values(
        CompareCase{"open", {"a.bmp"}, {}, 0, "a.bmp", "", "a.bmp  640\u00D7480  75%  [1/1]"},
        CompareCase{"drag_left",
                    {"a.bmp"},
                    {{"key", "plus", "plus"},
                     Then(kCentre, {"mousedown", "1", "mousemove", "--window", "@W", "180", "320", "mouseup", "1"})},
                    4,
                    "a.bmp",
                    "in,in,drag:-60:0",
                    ""},
        // The button held, the pointer leaves the window: the moves still
        // come (SDL keeps the mouse, the platform gives the stroke to the view).
        CompareCase{"drag_out_of_the_window",
                    {"a.bmp"},
                    {{"key", "plus", "plus", "plus"},
                     Then(kCentre, {"mousedown", "1", "mousemove", "--window", "@W", "100", "760", "mouseup", "1"})},
                    5,
                    "a.bmp",
                    "in,in,in,drag:-140:440",
                    ""},
        CompareCase{"double_tap",
                    {"a.bmp"},
                    {{"key", "minus"}, Then(kCentre, {"click", "--repeat", "2", "--delay", "60", "1"})},
                    5,
                    "a.bmp",
                    "out,dbltap",
                    "75%"},
        CompareCase{"double_tap_twice",
                    {"a.bmp"},
                    {{"key", "minus"}, Then(kCentre, {"click", "--repeat", "4", "--delay", "60", "1"})},
                    9,
                    "a.bmp",
                    "out,dbltap,dbltap",
                    "75%"},
        CompareCase{"zoom_keys", {"a.bmp"}, {{"key", "plus", "plus", "plus", "minus"}}, 4, "a.bmp", "in,in,in,out", ""},
        CompareCase{"one_to_one", {"a.bmp"}, {{"key", "1"}}, 1, "a.bmp", "cmd:one", "100%"},
        CompareCase{"rotate", {"a.bmp"}, {{"key", "r", "r", "R"}}, 3, "a.bmp", "rot:90,rot:90,rot:-90", ""},
        CompareCase{"next_file",
                    {"a.bmp", "c.bmp", "e.bmp"},
                    {{"key", "Next", "Next", "Prior"}},
                    3,
                    "c.bmp",
                    "",
                    "c.bmp  320\u00D7240"},
        // The strip covers the bottom of the view; hidden again, the view
        // repaints what it uncovers.
        CompareCase{"thumbnails_shown_and_hidden", {"a.bmp", "c.bmp"}, {{"key", "t", "t"}}, 2, "a.bmp", "", ""},
        CompareCase{"failed_open",
                    {"a.bmp", "broken.jpg"},
                    {{"key", "plus", "Next"}},
                    2,
                    "a.bmp",
                    "",
                    "cannot show broken.jpg: "}),
    [](const ::testing::TestParamInfo<CompareCase> &info) { return std::string(info.param.name); });

TEST_F(DesktopTest, ATapOnAThumbnailOpensIt) {
  Start({Path("a.bmp"), Path("c.bmp"), Path("e.bmp")}, "");
  ASSERT_EQ(Xdo({"key", "t"}), 0);
  Await([](const Fields &f) { return Number(f, "thumbnails") == 3; });
  // The strip's cells are 80 pixels wide along the bottom: the second one.
  ASSERT_EQ(Xdo({"mousemove", "--window", window_, "120", "610", "click", "1"}), 0);
  Settle(3);
  EXPECT_EQ(status_["file"], "c.bmp");
  EXPECT_EQ(status_["index"], "2");
  Quit();
}

TEST_F(DesktopTest, AFolderOfAThousandPictures) {
  const std::string big = Path("thousand");
  fs::create_directories(big);
  for (int i = 0; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/p%04d.bmp", i);
    fs::create_hard_link(Path("c.bmp"), big + name);
  }
  Start({big}, "");
  EXPECT_EQ(status_["count"], "1000");
  ASSERT_EQ(Xdo({"key", "t", "End"}), 0);
  Settle(2);
  EXPECT_EQ(status_["index"], "1000");
  EXPECT_EQ(status_["file"], "p0999.bmp");
  // The strip fills in around the end of the list, the window answering meanwhile.
  Await([](const Fields &f) { return f.at("thumbnails_waiting") == "0" && Number(f, "thumbnails") >= 6; });
  ASSERT_EQ(Xdo({"key", "Prior"}), 0);
  Settle(3);
  EXPECT_EQ(status_["file"], "p0998.bmp");
  Quit();
}

TEST_F(DesktopTest, AFolderWithoutPictures) {
  Start({Path("empty")}, "");
  EXPECT_EQ(status_["count"], "0");
  EXPECT_NE(status_["title"].find("no pictures"), std::string::npos) << status_["title"];
  ASSERT_EQ(Xdo({"key", "plus", "Next", "t", "s", "d"}), 0);
  Settle(5);
  Quit();
}

TEST_F(DesktopTest, TransitionKeysNameTheChosenTransition) {
  Start({Path("a.bmp"), Path("c.bmp")}, "");
  ASSERT_EQ(Xdo({"key", "e", "e"}), 0);
  Settle(2);
  EXPECT_EQ(status_["effect"], "2");
  EXPECT_NE(status_["title"].find("transition: slide down"), std::string::npos) << status_["title"];
  ASSERT_EQ(Xdo({"key", "d"}), 0);
  Settle(3);
  EXPECT_EQ(status_["demo"], "1");
  ASSERT_EQ(Xdo({"key", "d"}), 0);
  Settle(4);
  EXPECT_EQ(status_["demo"], "0");
  Quit();
}

TEST_F(DesktopTest, ResizedThenClosedByTheDesktop) {
  const std::string shot = Path("resized.png");
  Start({Path("a.bmp")}, shot);
  ASSERT_EQ(Xdo({"key", "f", "f"}), 0);  // full screen and back
  Settle(2);
  ASSERT_EQ(Xdo({"windowsize", window_, "300", "200"}), 0);
  // Full screen may have moved the window and taken the focus along.
  ASSERT_EQ(Xdo({"mousemove", "--window", window_, "5", "5", "windowfocus", "--sync", window_, "key", "plus"}), 0);
  Settle(3);
  // The window's close: SDL turns SIGTERM into the same quit event.
  ASSERT_EQ(kill(lxshow_.pid(), SIGTERM), 0);
  EXPECT_EQ(lxshow_.WaitForExit(kBoundMs), 0) << lxshow_.Transcript();
  Image image;
  ASSERT_TRUE(ReadPng(shot, &image));
  EXPECT_EQ(image.width, 300);
  EXPECT_EQ(image.height, 200);
}

TEST_F(DesktopTest, AHugeJpegShowsItsFirstBandsBeforeTheDecodeEnds) {
  if (!fs::exists(Bin("Filters/zrJpegDec.so"))) GTEST_SKIP() << "the JPEG plugin is not built";
  const std::string jpeg = Path("huge.jpg");
  ASSERT_TRUE(pictures::WriteJpeg(jpeg, pictures::PhotoScene(4000, 3000)));
  Start({jpeg}, "");
  EXPECT_EQ(status_["file"], "huge.jpg");
  EXPECT_EQ(status_["width"], "4000");
  EXPECT_GT(Number(status_, "bands"), 1);
  // The window was drawn while the load still ran: the bands came in one by one.
  EXPECT_GE(Number(status_, "presents_while_loading"), 1) << lxshow_.Transcript();
  Quit();
}

}  // namespace
}  // namespace desktop_test
