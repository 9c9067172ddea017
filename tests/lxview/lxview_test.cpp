// build/bin/lxview as a user runs it: exit codes, the printed fields, the
// line on standard error for each failure, usage and version, and the
// screenshots, on pictures the test writes (good and broken files, the
// worked example of 640 x 480 in a 240 x 320 screen, a banded JPEG).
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
  std::string out;  // standard output
  std::string err;  // standard error
  std::string line;  // the first line of standard output
};

std::string ReadText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs lxview with the arguments (shell words) from the given folder.
RunResult RunLxview(const std::string &arguments, const std::string &folder) {
  const std::string err = folder + "/stderr.txt";
  const std::string command = "cd '" + folder + "' && " + std::string(LX_BIN_DIR) + "/lxview " + arguments + " 2>'" + err + "'";
  RunResult run;
  FILE *p = popen(command.c_str(), "r");
  if (!p) return run;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) run.out.append(buffer, n);
  const int status = pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadText(err);
  run.line = run.out.substr(0, run.out.find('\n'));
  return run;
}

size_t Lines(const std::string &text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class LxviewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = ::testing::TempDir() + "lxview_test_" + std::to_string(getpid());
    std::system(("mkdir -p '" + folder_ + "/folder.jpg'").c_str());
    // The pictures the cases open, written here: the worked example, a
    // small picture stored bottom-up and top-down, two broken files and a
    // baseline JPEG that a small memory makes arrive in bands.
    using namespace pictures;
    ASSERT_TRUE(WriteBmp(folder_ + "/example_640x480.bmp", Scene(640, 480)));
    ASSERT_TRUE(WriteBmp(folder_ + "/rgb24_17x13.bmp", Scene(17, 13)));
    ASSERT_TRUE(WriteBmp(folder_ + "/topdown_rgb24_17x13.bmp", Scene(17, 13), BmpOptions{24, true}));
    std::vector<uint8_t> bytes = EncodeBmp(Scene(17, 13));
    bytes[1] = 'X';
    ASSERT_TRUE(WriteFile(folder_ + "/bad_magic.bmp", bytes));
    bytes[1] = 'M';
    bytes.resize(30);  // cut inside the information header
    ASSERT_TRUE(WriteFile(folder_ + "/truncated_header.bmp", bytes));
    ASSERT_TRUE(WriteJpeg(folder_ + "/photo_1600x1200.jpg", PhotoScene(1600, 1200)));
  }
  static void TearDownTestSuite() { std::system(("rm -rf '" + folder_ + "'").c_str()); }

  static std::string Temp(const std::string &name) { return folder_ + "/" + name; }
  static std::string Example() { return "'" + Temp("example_640x480.bmp") + "'"; }
  static RunResult Run(const std::string &arguments) { return RunLxview(arguments, folder_); }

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
  std::string arguments;  // @OUT: a PNG for this case; @EXAMPLE: the worked example; @DIR: the pictures
  int exitCode;
  const char *line;    // the first line on standard output, or its start when it ends in '*'
  const char *failed;  // a failure: what the one line on standard error names; null for none
};

class LxviewFields : public LxviewTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(LxviewFields, ExitCodeAndLines) {
  const FieldCase &fc = GetParam();
  std::string arguments = fc.arguments;
  for (size_t at; (at = arguments.find("@OUT")) != std::string::npos;) arguments.replace(at, 4, "'" + Temp(std::string(fc.name) + ".png") + "'");
  for (size_t at; (at = arguments.find("@EXAMPLE")) != std::string::npos;) arguments.replace(at, 8, Example());
  for (size_t at; (at = arguments.find("@DIR")) != std::string::npos;) arguments.replace(at, 4, folder_);
  RunResult run = Run(arguments);
  EXPECT_EQ(run.exitCode, fc.exitCode) << run.out << run.err;
  std::string expected = fc.line;
  if (!expected.empty() && expected.back() == '*') {
    expected.pop_back();
    EXPECT_EQ(run.line.substr(0, expected.size()), expected);
  } else {
    EXPECT_EQ(run.line, expected);
  }
  if (fc.failed) {
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("lxview: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(fc.failed), std::string::npos) << run.err;
  } else if (fc.exitCode == 0) {
    EXPECT_EQ(run.err, "");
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
                  "result=0x00000000 width=640 height=480 zoom=37 x=0 y=0 bands=0", nullptr},
        FieldCase{"example_in", "view @EXAMPLE --do in --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=56 x=0 y=0 bands=0", nullptr},
        FieldCase{"example_in_in", "view @EXAMPLE --do in,in --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=84 x=133 y=51 bands=0", nullptr},
        FieldCase{"example_quarter_turn", "view @EXAMPLE --do rot:90 --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=50 x=0 y=0 bands=0", nullptr},
        FieldCase{"example_one", "view @EXAMPLE --do one --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=100*", nullptr},
        FieldCase{"example_cmd_one_out", "view @EXAMPLE --do cmd:one,cmd:out --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=66*", nullptr},
        // --opt=value, and options before the file.
        FieldCase{"equals_form", "view --size=240x320 @EXAMPLE --do=in --out=@OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=56 x=0 y=0 bands=0", nullptr},
        FieldCase{"small_bmp", "view @DIR/rgb24_17x13.bmp --out @OUT", 0, "result=0x00000000 width=17 height=13*",
                  nullptr},
        // 25 MiB free: the 1600 x 1200 JPEG is decoded at half size, band by
        // band: a redraw for each of the 38 bands of 16 rows, then one for
        // the smoothed picture.
        FieldCase{"banded_jpeg", "view @DIR/photo_1600x1200.jpg --memory 25M --out @OUT", 0,
                  "result=0x00000000 width=1600 height=1200 zoom=30 x=0 y=0 bands=39", nullptr},
        FieldCase{"bad_magic", "view @DIR/bad_magic.bmp --out @OUT", 1, "result=0x8*", "bad_magic.bmp: "},
        FieldCase{"truncated", "view @DIR/truncated_header.bmp --out @OUT", 1, "result=0x8*", "truncated_header.bmp: "},
        FieldCase{"missing", "view no_such_file.bmp --out @OUT", 1,
                  "result=0x80000003 width=0 height=0 zoom=0 x=0 y=0 bands=0",
                  "lxview: no_such_file.bmp: the file cannot be opened: no such file (0x80000003)"},
        FieldCase{"missing_jpeg", "view missing.jpg --out @OUT", 1, "result=0x8*", "lxview: missing.jpg: no such file"},
        FieldCase{"folder", "view folder.jpg --out @OUT", 1, "result=0x8*", "lxview: folder.jpg: is a folder"},
        FieldCase{"pcx", "view /tmp/scan.PCX --out @OUT", 1,
                  "result=0x80000005 width=0 height=0 zoom=0 x=0 y=0 bands=0", "scan.PCX: "},
        FieldCase{"unwritable_shot", "view @EXAMPLE --out /nonexistent/shot.png", 1, "result=0x00000000*",
                  "/nonexistent/shot.png: cannot be written"},
        FieldCase{"info", "info @DIR/rgb24_17x13.bmp", 0, "result=0x00000000 width=17 height=13", nullptr},
        FieldCase{"info_topdown", "info @DIR/topdown_rgb24_17x13.bmp", 0, "result=0x00000000 width=17 height=13",
                  nullptr},
        FieldCase{"info_bad", "info @DIR/bad_magic.bmp", 1, "result=0x8*", "bad_magic.bmp: "},
        FieldCase{"info_unsupported", "info /tmp/a.txt", 1, "result=0x80000001 width=0 height=0", "a.txt: "},
        FieldCase{"thumb", "thumb @DIR/rgb24_17x13.bmp --size 40x30 --out @OUT", 0, "result=ok width=40 height=30",
                  nullptr},
        FieldCase{"thumb_bad", "thumb @DIR/bad_magic.bmp --size 40x30 --out @OUT", 1, "result=fail", "bad_magic.bmp: "},
        FieldCase{"help", "--help", 0, "usage: lxview COMMAND*", nullptr},
        FieldCase{"help_short", "-h", 0, "usage: lxview COMMAND*", nullptr},
        FieldCase{"help_view", "view --help", 0, "usage: lxview view FILE*", nullptr},
        FieldCase{"help_thumb", "help thumb", 0, "usage: lxview thumb FILE*", nullptr},
        FieldCase{"version", "--version", 0, "lxview *", nullptr},
        FieldCase{"usage_nothing", "", 2, "", nullptr}, FieldCase{"usage_no_out", "view @EXAMPLE", 2, "", nullptr},
        FieldCase{"usage_unknown", "show @EXAMPLE", 2, "", nullptr},
        FieldCase{"usage_bad_action", "view @EXAMPLE --do spin --out @OUT", 2, "", nullptr},
        // The sample skin's zoom-in button, pressed.
        FieldCase{"button_in", "view @EXAMPLE --do btn:in --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=56 x=0 y=0 bands=0", nullptr},
        FieldCase{"usage_missing_skin", "view @EXAMPLE --skin /nonexistent/skin --out @OUT", 2, "", nullptr},
        FieldCase{"usage_thumb_size", "thumb @EXAMPLE --out @OUT", 2, "", nullptr},
        FieldCase{"usage_slideshow", "slideshow --out @OUT", 2, "", nullptr},
        FieldCase{"usage_effects_one_file", "effects @EXAMPLE --out @OUT", 2, "", nullptr},
        FieldCase{"slideshow", "slideshow @EXAMPLE --out @OUT", 0, "result=0x00000000 stopped=0", nullptr}),
    [](const ::testing::TestParamInfo<FieldCase> &info) { return std::string(info.param.name); });

// Drags of the example zoomed in twice (source origin (133, 51); the
// bottom edge is source y 101): the view keeps the stroke when it leaves
// the view and the screen, so long drags end at the edges; extreme offsets
// are clamped to the stylus coordinates.
INSTANTIATE_TEST_SUITE_P(
    Drags, LxviewFields,
    ::testing::Values(
        FieldCase{"drag_inside", "view @EXAMPLE --do in,in,drag:0:-119 --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=84 x=133 y=101 bands=0", nullptr},
        FieldCase{"drag_off_the_right", "view @EXAMPLE --do in,in,drag:300:0 --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=84 x=0 y=51 bands=0", nullptr},
        FieldCase{"drag_off_the_top", "view @EXAMPLE --do in,in,drag:0:-300 --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=84 x=133 y=101 bands=0", nullptr},
        FieldCase{"drag_largest", "view @EXAMPLE --do in,in,drag:2147483647:2147483647 --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=84 x=0 y=0 bands=0", nullptr},
        FieldCase{"drag_smallest", "view @EXAMPLE --do in,in,drag:-2147483648:-2147483648 --out @OUT", 0,
                  "result=0x00000000 width=640 height=480 zoom=84*", nullptr}),
    [](const ::testing::TestParamInfo<FieldCase> &info) { return std::string(info.param.name); });

// --out - writes the PNG alone to standard output; the fields go to
// standard error then.
// A batch: one result line per file in the order given, a line on
// standard error for each failure (a broken file, a name an earlier file
// takes), the others made all the same, each the thumbnail the single
// form makes; exit 1 because one failed.
TEST_F(LxviewTest, ThumbnailBatch) {
  const std::string dir = Temp("batch");
  RunResult run =
      Run("thumb rgb24_17x13.bmp bad_magic.bmp photo_1600x1200.jpg "
          "topdown_rgb24_17x13.bmp other/rgb24_17x13.bmp --size 40x30 --jobs 3 --out-dir '" +
          dir + "'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out,
            "result=ok width=40 height=30\nresult=fail\nresult=ok width=40 height=30\n"
            "result=ok width=40 height=30\nresult=fail\n");
  EXPECT_EQ(Lines(run.err), 2u) << run.err;
  EXPECT_NE(run.err.find("bad_magic.bmp: "), std::string::npos);
  EXPECT_NE(run.err.find("other/rgb24_17x13.bmp: its thumbnail"), std::string::npos);
  ASSERT_EQ(Run("thumb photo_1600x1200.jpg --size 40x30 --out single.png").exitCode, 0);
  int w = 0, h = 0, w1 = 0, h1 = 0;
  std::vector<uint32_t> batch, single;
  ASSERT_TRUE(ReadPng(dir + "/photo_1600x1200.png", &w, &h, &batch));
  ASSERT_TRUE(ReadPng(Temp("single.png"), &w1, &h1, &single));
  EXPECT_EQ(batch, single);
  EXPECT_TRUE(std::ifstream(dir + "/topdown_rgb24_17x13.png").good());
  EXPECT_FALSE(std::ifstream(dir + "/bad_magic.png").good());

  // All made: exit 0. The forms that do not fit are usage errors.
  EXPECT_EQ(Run("thumb rgb24_17x13.bmp --size 40x30 --out-dir '" + dir + "'").exitCode, 0);
  EXPECT_EQ(Run("thumb rgb24_17x13.bmp " + Example() + " --size 40x30 --out x.png").exitCode, 2);
  EXPECT_EQ(Run("thumb rgb24_17x13.bmp --size 40x30 --out x.png --out-dir '" + dir + "'").exitCode, 2);
  EXPECT_EQ(Run("thumb rgb24_17x13.bmp --size 40x30 --jobs 0 --out-dir '" + dir + "'").exitCode, 2);
}

TEST_F(LxviewTest, PngToStandardOutput) {
  RunResult run = Run("view " + Example() + " --out - > '" + Temp("piped.png") + "'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "result=0x00000000 width=640 height=480 zoom=37 x=0 y=0 bands=0\n");
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  ASSERT_TRUE(ReadPng(Temp("piped.png"), &w, &h, &px));
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 320);
}

// The fitted example on screen: background strips above and below the
// 240 x 180 picture at (0, 70).
TEST_F(LxviewTest, FittedPictureIsFramedByTheBackground) {
  const std::string shot = Temp("framed.png");
  RunResult run = Run("view " + Example() + " --color 0x0000F8 --out '" + shot + "'");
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

// A double tap enlarges a small view to the whole host window; a second
// one shrinks it back, and the host window, which paints its own
// background, shows black around it again instead of the enlarged picture.
TEST_F(LxviewTest, DoubleTapCoversTheHostWindowAndTheHostRepaintsAroundIt) {
  const std::string small = Temp("small.png"), full = Temp("full.png"), back = Temp("back.png");
  const std::string view = "view " + Example() + " --view 30,60,180,120 --color 0x0000F8";
  ASSERT_EQ(Run(view + " --out '" + small + "'").exitCode, 0);
  ASSERT_EQ(Run(view + " --do dbltap --out '" + full + "'").exitCode, 0);
  ASSERT_EQ(Run(view + " --do dbltap,dbltap --out '" + back + "'").exitCode, 0);
  int w = 0, h = 0;
  std::vector<uint32_t> before, after, again;
  ASSERT_TRUE(ReadPng(small, &w, &h, &before));
  ASSERT_TRUE(ReadPng(full, &w, &h, &after));
  ASSERT_TRUE(ReadPng(back, &w, &h, &again));
  const uint32_t red = 0xF80000;
  EXPECT_EQ(before[5 * 240 + 5], 0u);  // the host window, outside the view
  EXPECT_EQ(after[5 * 240 + 5], red);   // the enlarged view's top strip
  EXPECT_NE(after[160 * 240 + 120], red);
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 240; ++x) {
      const bool inView = x >= 30 && x < 210 && y >= 60 && y < 180;
      if (!inView) {
        ASSERT_EQ(again[size_t(y) * 240 + x], 0u) << x << "," << y;
      }
    }
}

// A drag shows its readout in the host window's text: the text= line.
TEST_F(LxviewTest, DragReadoutIsTheTextLine) {
  RunResult run = Run("view " + Example() + " --do in,in,drag:-30:0 --out '" + Temp("drag.png") + "'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const size_t text = run.out.find("\ntext=");
  ASSERT_NE(text, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("30", text), std::string::npos) << run.out;
}

// Band shots save the screen while the picture arrives: the first band
// shows only the top of the picture, a later one more of it.
TEST_F(LxviewTest, BandShotsShowThePictureArriving) {
  RunResult run = Run("view '" + Temp("photo_1600x1200.jpg") + "' --memory 25M --band-shot 1:'" + Temp("b1.png") +
                      "' --band-shot=20:'" + Temp("b20.png") + "' --out '" + Temp("bands.png") + "'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  int w = 0, h = 0;
  std::vector<uint32_t> first, later, done;
  ASSERT_TRUE(ReadPng(Temp("b1.png"), &w, &h, &first));
  ASSERT_TRUE(ReadPng(Temp("b20.png"), &w, &h, &later));
  ASSERT_TRUE(ReadPng(Temp("bands.png"), &w, &h, &done));
  // The picture fills rows 70..249 on black; row 200 arrives late, row
  // 80 early.
  const size_t early = size_t(80) * 240 + 120, late = size_t(200) * 240 + 120;
  EXPECT_EQ(first[late], 0u);
  EXPECT_NE(later[early], 0u);
  EXPECT_NE(done[late], 0u);
}

// --registry names the settings file the platform persists to: it is
// read before the component loads, and a file that cannot be one fails.
TEST_F(LxviewTest, RegistryFile) {
  std::ofstream(Temp("settings.reg")) << "Windows Registry Editor Version 5.00\r\n\r\n";
  EXPECT_EQ(Run("info " + Example() + " --registry '" + Temp("settings.reg") + "'").exitCode, 0);
  RunResult folder = Run("info " + Example() + " --registry '" + Temp("folder.jpg") + "'");
  EXPECT_EQ(folder.exitCode, 1);
  EXPECT_NE(folder.err.find("folder.jpg"), std::string::npos) << folder.err;
}

}  // namespace
