// lxview's slideshow and effects commands and the recording of the screen
// by manual time (--record DIR, --step MS, --animation FILE), run as a
// user runs them.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "image.h"

namespace {

constexpr uint32_t kRed = 0xF80000, kBlue = 0x0000F8, kGreen = 0x00FC00;

struct LxviewRun {
  int exitCode = -1;
  std::vector<std::string> lines;  // standard output
};

LxviewRun Lxview(const std::string &arguments) {
  const std::string command = std::string(LX_BIN_DIR) + "/lxview " + arguments + " 2>/dev/null";
  LxviewRun run;
  FILE *p = popen(command.c_str(), "r");
  if (!p) return run;
  char buffer[1024];
  while (std::fgets(buffer, sizeof buffer, p)) {
    std::string line = buffer;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    run.lines.push_back(line);
  }
  const int status = pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A 24-bit BMP of one colour (0xRRGGBB).
bool WriteSolidBmp(const std::string &path, int w, int h, uint32_t rgb) {
  return pictures::WriteBmp(path, pictures::Solid(w, h, rgb));
}

// A PNG's pixels as 0xRRGGBB, row by row (an animated PNG gives its first
// frame).
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

bool ReadPng(const std::string &path, Picture *picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  picture->width = int(image.width);
  picture->height = int(image.height);
  picture->pixels.resize(size_t(picture->width) * size_t(picture->height));
  for (size_t i = 0; i < picture->pixels.size(); ++i) {
    picture->pixels[i] = (uint32_t(rgb[i * 3]) << 16) | (uint32_t(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
  }
  return true;
}

class RecordTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = testing::TempDir() + "lxview_record_test_" + std::to_string(getpid());
    std::filesystem::create_directories(folder_);
    ASSERT_TRUE(WriteSolidBmp(Path("red.bmp"), 240, 320, kRed));
    ASSERT_TRUE(WriteSolidBmp(Path("blue.bmp"), 240, 320, kBlue));
    ASSERT_TRUE(WriteSolidBmp(Path("green.bmp"), 40, 30, kGreen));
    ASSERT_TRUE(WriteSolidBmp(Path("notes.txt"), 40, 30, kGreen));
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

  static std::string Path(const std::string &name) { return folder_ + "/" + name; }
  static std::string Quoted(const std::string &name) { return "'" + Path(name) + "'"; }
  static Picture Screen(const std::string &dir, int ms) {
    char name[32];
    std::snprintf(name, sizeof name, "/t%07d.png", ms);
    Picture p;
    EXPECT_TRUE(ReadPng(Path(dir) + name, &p)) << name;
    return p;
  }

  static std::string folder_;
};

std::string RecordTest::folder_;

// The demonstration of the wipe (effect 0) with A red and B blue: B first;
// the first transition starts at 100 ms and uncovers one row of A every
// 10 ms; after its 320th step the next starts 200 ms later, bringing B.
TEST_F(RecordTest, EffectsWipeDownByManualTime) {
  const LxviewRun run =
      Lxview("effects " + Quoted("red.bmp") + " " + Quoted("blue.bmp") + " --effect 0 --do wait:3520 --record " +
             Quoted("wipe") + " --out " + Quoted("wipe.png"));
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines[0], "result=0x00000000");

  const Picture first = Screen("wipe", 0);
  ASSERT_EQ(first.width, 240);
  ASSERT_EQ(first.height, 320);
  EXPECT_EQ(first.At(120, 0), kBlue);
  EXPECT_EQ(first.At(120, 319), kBlue);
  for (int k : {0, 1, 2, 57, 160, 318, 319}) {
    SCOPED_TRACE(k);
    const Picture p = Screen("wipe", 100 + 10 * k);
    if (k > 0) {
      EXPECT_EQ(p.At(0, 0), kRed);
      EXPECT_EQ(p.At(239, k - 1), kRed);
    }
    EXPECT_EQ(p.At(120, k), kBlue);
    EXPECT_EQ(p.At(120, 319), kBlue);
  }
  // The 320th step ends it; the next transition's first step is at 3510.
  EXPECT_EQ(Screen("wipe", 3300).At(120, 319), kRed);
  EXPECT_EQ(Screen("wipe", 3500).At(120, 0), kRed);
  const Picture next = Screen("wipe", 3510);
  EXPECT_EQ(next.At(120, 0), kBlue);
  EXPECT_EQ(next.At(120, 1), kRed);
  // One screen for every 10 ms, and no other file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("wipe")), {}), 353);
}

// A slideshow ended by a tap names the picture on screen as given on the
// command line; a list with nothing showable ends at the first tick with
// an empty path.
TEST_F(RecordTest, SlideshowTellsTheEnd) {
  const LxviewRun tapped = Lxview("slideshow " + Quoted("red.bmp") + " " + Quoted("notes.txt") + " " +
                                  Quoted("green.bmp") + " --interval 1000 --do wait:1500,tap:120:160 --record " +
                                  Quoted("show") + " --step 500 --out " + Quoted("show.png"));
  ASSERT_EQ(tapped.exitCode, 0);
  ASSERT_EQ(tapped.lines.size(), 2u);
  EXPECT_EQ(tapped.lines[0], "result=0x00000000 stopped=1");
  EXPECT_EQ(tapped.lines[1], "stop=" + Path("green.bmp"));
  EXPECT_EQ(Screen("show", 0).At(120, 160), kRed);
  EXPECT_EQ(Screen("show", 500).At(120, 160), kRed);
  EXPECT_EQ(Screen("show", 1000).At(120, 160), kGreen);
  EXPECT_EQ(Screen("show", 1500).At(120, 160), kGreen);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("show")), {}), 4);

  const LxviewRun nothing =
      Lxview("slideshow " + Quoted("notes.txt") + " /tmp/x.pcx --do wait:4000 --out " + Quoted("nothing.png"));
  ASSERT_EQ(nothing.exitCode, 0);
  ASSERT_EQ(nothing.lines.size(), 2u);
  EXPECT_EQ(nothing.lines[0], "result=0x00000000 stopped=1");
  EXPECT_EQ(nothing.lines[1], "stop=");
}

// Slide down (effect 2) brings the full-screen red picture in from 1000 ms,
// two rows a step, to 2600 ms; the view then stands still for a second,
// its thread asleep. The screens of that second show the red picture
// whole; only at 3600 ms does the overdue tick bring the next picture,
// whose transition starts by painting the background around it.
TEST_F(RecordTest, ThePauseAfterATransitionIsRecordedAsItLooks) {
  const LxviewRun run = Lxview("slideshow " + Quoted("green.bmp") + " " + Quoted("red.bmp") +
                               " --effect 2 --interval 1000 --do wait:3700 --record " + Quoted("pause") +
                               " --step 100 --out " + Quoted("pause.png"));
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(Screen("pause", 900).At(120, 10), 0u);
  EXPECT_EQ(Screen("pause", 900).At(120, 160), kGreen);
  EXPECT_EQ(Screen("pause", 1800).At(120, 10), kRed);
  EXPECT_EQ(Screen("pause", 1800).At(120, 200), kGreen);
  for (int ms = 2600; ms < 3600; ms += 100) {
    const Picture p = Screen("pause", ms);
    EXPECT_EQ(p.At(120, 10), kRed) << ms;
    EXPECT_EQ(p.At(120, 300), kRed) << ms;
  }
  EXPECT_EQ(Screen("pause", 3600).At(120, 10), 0u);
}

// The animation is a PNG whose image is the first screen, with one frame
// control per frame as its animation control counts them.
TEST_F(RecordTest, TheAnimationHoldsTheRecordedScreens) {
  const LxviewRun run = Lxview("effects " + Quoted("red.bmp") + " " + Quoted("blue.bmp") +
                               " --effect 4 --do wait:1000 --step 20 --animation " + Quoted("slide.png") + " --out " +
                               Quoted("slide_shot.png"));
  ASSERT_EQ(run.exitCode, 0);
  Picture first;
  ASSERT_TRUE(ReadPng(Path("slide.png"), &first));
  EXPECT_EQ(first.At(0, 0), kBlue);
  EXPECT_EQ(first.At(239, 319), kBlue);

  std::ifstream in(Path("slide.png"), std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  auto be32 = [&](size_t at) {
    return (uint32_t(file[at]) << 24) | (uint32_t(file[at + 1]) << 16) | (uint32_t(file[at + 2]) << 8) | file[at + 3];
  };
  uint32_t counted = 0, controls = 0;
  for (size_t at = 8; at + 8 <= file.size();) {
    const uint32_t length = be32(at);
    const std::string type(file.begin() + long(at) + 4, file.begin() + long(at) + 8);
    if (type == "acTL") counted = be32(at + 8);
    if (type == "fcTL") ++controls;
    at += 12 + length;
  }
  // Screens every 20 ms; equal ones make one frame. Slide right moves 4
  // columns a step from 110 ms to its 60th step at 700 ms: the screens at
  // 0 (B, until 120), 120 to 700 (30), and 920 to 1000 (5, the next
  // transition from 910 ms).
  EXPECT_EQ(counted, controls);
  EXPECT_EQ(controls, 36u);
}

}  // namespace
