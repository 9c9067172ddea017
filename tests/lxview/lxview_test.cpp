// build/bin/lxview as a user runs it: exit codes, the printed fields and
// the screenshots, on corpus files, bad files and a picture of the
// worked example (640 x 480 in a 240 x 320 screen).
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bmp_writer.h"

namespace {

struct RunResult {
  int exitCode = -1;
  std::string line;  // first line of standard output
};

RunResult RunLxview(const std::string &arguments) {
  const std::string command = std::string(LX_BIN_DIR) + "/lxview " + arguments + " 2>/dev/null";
  RunResult run;
  FILE *p = popen(command.c_str(), "r");
  if (!p) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) {
    if (run.line.empty()) run.line = buffer;
  }
  const int status = pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!run.line.empty() && run.line.back() == '\n') run.line.pop_back();
  return run;
}

std::string Corpus(const std::string &relative) { return "'" + std::string(LX_CORPUS_DIR) + "/" + relative + "'"; }

class LxviewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = ::testing::TempDir() + "lxview_test_" + std::to_string(getpid());
    std::system(("mkdir -p '" + folder_ + "'").c_str());
    ASSERT_TRUE(viewer_test::WriteBmp24(folder_ + "/example_640x480.bmp", 640, 480));
  }
  static void TearDownTestSuite() { std::system(("rm -rf '" + folder_ + "'").c_str()); }

  static std::string Temp(const std::string &name) { return folder_ + "/" + name; }
  static std::string Example() { return "'" + Temp("example_640x480.bmp") + "'"; }

  // The PNG's pixels as 0xRRGGBB, row by row.
  static bool ReadPng(const std::string &path, int *width, int *height, std::vector<uint32_t> *pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    pixels->resize(static_cast<size_t>(*width) * static_cast<size_t>(*height));
    for (size_t i = 0; i < pixels->size(); ++i) {
      (*pixels)[i] = (uint32_t(rgb[i * 3]) << 16) | (uint32_t(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
    }
    return true;
  }

  static std::string folder_;
};

std::string LxviewTest::folder_;

struct FieldCase {
  const char *name;
  std::string arguments;
  int exitCode;
  const char *line;  // the printed line, or its start when it ends in '*'
};

class LxviewFields : public LxviewTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(LxviewFields, ExitCodeAndLine) {
  const FieldCase &fc = GetParam();
  std::string arguments = fc.arguments;
  for (size_t at; (at = arguments.find("@OUT")) != std::string::npos;) arguments.replace(at, 4, "'" + Temp(std::string(fc.name) + ".png") + "'");
  for (size_t at; (at = arguments.find("@EXAMPLE")) != std::string::npos;) arguments.replace(at, 8, Example());
  RunResult run = RunLxview(arguments);
  EXPECT_EQ(run.exitCode, fc.exitCode) << run.line;
  std::string expected = fc.line;
  if (!expected.empty() && expected.back() == '*') {
    expected.pop_back();
    EXPECT_EQ(run.line.substr(0, expected.size()), expected);
  } else {
    EXPECT_EQ(run.line, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LxviewFields,
    ::testing::Values(
        // The worked example: fitted 240 x 180 at zoom 0.375; zoomed in once
        // 0.5625; twice 0.84375 with the source origin (133, 51) that the
        // BMP rendering corrects Layout's (134, 51) to; a quarter turn fits
        // 320 x 240 at zoom 0.5.
        FieldCase{"example_fit", "view @EXAMPLE --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=37 x=0 y=0"},
        FieldCase{"example_in", "view @EXAMPLE --do in --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=56 x=0 y=0"},
        FieldCase{"example_in_in", "view @EXAMPLE --do in,in --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=84 x=133 y=51"},
        FieldCase{"example_quarter_turn", "view @EXAMPLE --do rot:90 --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=50 x=0 y=0"},
        FieldCase{"example_one", "view @EXAMPLE --do one --out @OUT", 0, "result=0x00000000 width=640 height=480 zoom=100*"},
        FieldCase{"example_cmd_one_out", "view @EXAMPLE --do cmd:one,cmd:out --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=66*"},
        FieldCase{"corpus_bmp", "view " + Corpus("bmp/rgb24_17x13.bmp") + " --out @OUT", 0,
                  "result=0x00000000 width=17 height=13*"},
        FieldCase{"bad_magic", "view " + Corpus("bad/bmp_bad_magic.bmp") + " --out @OUT", 1, "result=0x8*"},
        FieldCase{"truncated", "view " + Corpus("bad/bmp_truncated_header.bmp") + " --out @OUT", 1, "result=0x8*"},
        FieldCase{"missing", "view " + Corpus("bmp/no_such_file.bmp") + " --out @OUT", 1,
                  "result=0x80000003 width=0 height=0 zoom=0 x=0 y=0"},
        FieldCase{"pcx", "view /tmp/scan.PCX --out @OUT", 1, "result=0x80000005 width=0 height=0 zoom=0 x=0 y=0"},
        FieldCase{"info", "info " + Corpus("bmp/rgb24_17x13.bmp"), 0, "result=0x00000000 width=17 height=13"},
        FieldCase{"info_topdown", "info " + Corpus("bmp/topdown_rgb24_17x13.bmp"), 0,
                  "result=0x00000000 width=17 height=13"},
        FieldCase{"info_bad", "info " + Corpus("bad/bmp_bad_magic.bmp"), 1, "result=0x8*"},
        FieldCase{"info_unsupported", "info /tmp/a.txt", 1, "result=0x80000001 width=0 height=0"},
        FieldCase{"thumb", "thumb " + Corpus("bmp/rgb24_17x13.bmp") + " --size 40x30 --out @OUT", 0,
                  "result=ok width=40 height=30"},
        FieldCase{"thumb_bad", "thumb " + Corpus("bad/bmp_bad_magic.bmp") + " --size 40x30 --out @OUT", 1,
                  "result=fail"},
        FieldCase{"usage_nothing", "", 2, ""}, FieldCase{"usage_no_out", "view @EXAMPLE", 2, ""},
        FieldCase{"usage_bad_action", "view @EXAMPLE --do spin --out @OUT", 2, ""},
        FieldCase{"usage_button", "view @EXAMPLE --do btn:in --out @OUT", 2, ""},
        FieldCase{"usage_missing_skin", "view @EXAMPLE --skin /nonexistent/skin --out @OUT", 2, ""},
        FieldCase{"usage_thumb_size", "thumb @EXAMPLE --out @OUT", 2, ""},
        FieldCase{"usage_slideshow", "slideshow @EXAMPLE --out @OUT", 2, ""}),
    [](const ::testing::TestParamInfo<FieldCase> &info) { return std::string(info.param.name); });

// Drags of the example zoomed in twice (source origin (133, 51); the
// bottom edge is source y 101): the view keeps the stroke when it leaves
// the view and the screen, so long drags end at the edges; extreme offsets
// are clamped to the stylus coordinates.
INSTANTIATE_TEST_SUITE_P(
    Drags, LxviewFields,
    ::testing::Values(
        FieldCase{"drag_inside", "view @EXAMPLE --do in,in,drag:0:-119 --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=84 x=133 y=101"},
        FieldCase{"drag_off_the_right", "view @EXAMPLE --do in,in,drag:300:0 --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=84 x=0 y=51"},
        FieldCase{"drag_off_the_top", "view @EXAMPLE --do in,in,drag:0:-300 --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=84 x=133 y=101"},
        FieldCase{"drag_largest", "view @EXAMPLE --do in,in,drag:2147483647:2147483647 --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=84 x=0 y=0"},
        FieldCase{"drag_smallest", "view @EXAMPLE --do in,in,drag:-2147483648:-2147483648 --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=84*"}),
    [](const ::testing::TestParamInfo<FieldCase> &info) { return std::string(info.param.name); });

// The fitted example on screen: background strips above and below the
// 240 x 180 picture at (0, 70).
TEST_F(LxviewTest, FittedPictureIsFramedByTheBackground) {
  const std::string shot = Temp("framed.png");
  RunResult run = RunLxview("view " + Example() + " --color 0x0000F8 --out '" + shot + "'");
  ASSERT_EQ(run.exitCode, 0) << run.line;
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  ASSERT_TRUE(ReadPng(shot, &w, &h, &px));
  ASSERT_EQ(w, 240);
  ASSERT_EQ(h, 320);
  const uint32_t red = 0xF80000;
  EXPECT_EQ(px[69 * 240 + 120], red);
  EXPECT_NE(px[70 * 240 + 120], red);
  EXPECT_NE(px[249 * 240 + 120], red);
  EXPECT_EQ(px[250 * 240 + 120], red);
}

// A double tap enlarges a small view to the whole host window.
TEST_F(LxviewTest, DoubleTapCoversTheHostWindow) {
  const std::string small = Temp("small.png"), full = Temp("full.png");
  ASSERT_EQ(RunLxview("view " + Example() + " --view 30,60,180,120 --color 0x0000F8 --out '" + small + "'").exitCode, 0);
  ASSERT_EQ(
      RunLxview("view " + Example() + " --view 30,60,180,120 --color 0x0000F8 --do dbltap --out '" + full + "'")
          .exitCode,
      0);
  int w = 0, h = 0;
  std::vector<uint32_t> before, after;
  ASSERT_TRUE(ReadPng(small, &w, &h, &before));
  ASSERT_TRUE(ReadPng(full, &w, &h, &after));
  const uint32_t red = 0xF80000;
  EXPECT_NE(before[5 * 240 + 5], red);  // the host window, outside the view
  EXPECT_EQ(after[5 * 240 + 5], red);   // the enlarged view's top strip
  EXPECT_NE(after[160 * 240 + 120], red);
}

}  // namespace
