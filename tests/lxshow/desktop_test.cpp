// lxshow on a virtual X server (run_desktop.sh starts one): input comes
// from xdotool as a user's would, and what the window shows (read back by
// lxshow itself, --shot-on-exit) must be what lxview renders for the same
// actions, compared in RGB565. The slideshow and the transition
// demonstration are in desktop_slideshow_test.cpp.
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "image.h"
#include "jpeg_writer.h"

namespace desktop_test {
namespace {

namespace fs = std::filesystem;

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
  std::vector<std::string> files;
  for (const std::string &name : c.files) files.push_back(Path(name));
  Start(files, shot);
  for (const std::vector<std::string> &command : c.input) ASSERT_EQ(Xdo(command), 0);
  Settle(c.events);
  if (!c.titleHas.empty()) {
    EXPECT_NE(status_["title"].find(c.titleHas), std::string::npos) << status_["title"];
  }
  Quit();

  std::vector<std::string> lxview = {"view", Path(c.expectFile), "--size", "480x640"};
  if (!c.expectActions.empty()) {
    lxview.push_back("--do");
    lxview.push_back(c.expectActions);
  }
  ExpectShotMatches(shot, c.name, lxview);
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
  ASSERT_EQ(Xdo({"mousemove", "--window", "@W", "120", "610", "click", "1"}), 0);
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

TEST_F(DesktopTest, ResizedThenClosedByTheDesktop) {
  const std::string shot = Path("resized.png");
  Start({Path("a.bmp")}, shot);
  ASSERT_EQ(Xdo({"key", "f", "f"}), 0);  // full screen and back
  Settle(2);
  ASSERT_EQ(Xdo({"windowsize", "@W", "300", "200"}), 0);
  // Full screen may have moved the window and taken the focus along.
  ASSERT_EQ(Xdo({"mousemove", "--window", "@W", "5", "5", "windowfocus", "--sync", "@W", "key", "plus"}), 0);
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
