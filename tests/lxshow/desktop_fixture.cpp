/*
 * Drives lxshow through its status lines and compares what it shows with lxview's screenshots.
 * SetUpTestSuite writes the pictures and sets the environment that both programs inherit. Start
 * must run before the input and waiting helpers, since it fills window_ and status_. After that a
 * test sends input with Xdo, waits with Await or Settle, and ends with Quit. status_ holds the
 * last accepted status line, and later checks read it from there. Screens are reduced to RGB565
 * before they are compared or hashed.
 */
#include "desktop_fixture.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bmp_writer.h"
#include "image.h"
#include "screen_fingerprint.h"

namespace desktop_test {

namespace fs = std::filesystem;

namespace {

// A loop that spins wakes without work thousands of times a second; one
// that sleeps wakes a few times per action at most.
constexpr long kIdleWakeupLimit = 60;

}  // namespace

bool ReadPng(const std::string &path, Image *out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format must be set before the size is computed, because PNG_IMAGE_SIZE depends on it. At
  // three bytes a pixel, 480 x 640 needs 921600 bytes.
  image.format = PNG_FORMAT_RGB;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, which the pixel arithmetic in this file
  // relies on.
  const bool ok = png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

std::string Rgb565Differences(const Image &a, const Image &b) {
  // The loop below indexes b by a's length, so unequal sizes must end here.
  if (a.width != b.width || a.height != b.height)
    return "sizes differ: " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
           std::to_string(b.width) + "x" + std::to_string(b.height);
  long count = 0;
  std::string first;
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
    // The shifts drop the bits RGB565 cannot hold. Red 248 and 255 both become 31 and count as
    // equal, while green 248 and 252 become 62 and 63 and differ.
    const bool same = (a.rgb[i] >> 3) == (b.rgb[i] >> 3) && (a.rgb[i + 1] >> 2) == (b.rgb[i + 1] >> 2) &&
                      (a.rgb[i + 2] >> 3) == (b.rgb[i + 2] >> 3);
    if (same) continue;
    if (count++ == 0) {
      // Turns the byte offset back into a position: offset 5763 is pixel 1921, which at width 480
      // is (1, 4).
      const size_t p = i / 3;
      first = " first at (" + std::to_string(p % a.width) + ", " + std::to_string(p / a.width) + ")";
    }
  }
  return count == 0 ? std::string() : std::to_string(count) + " pixels differ," + first;
}

std::string FingerprintOf(const Image &image) {
  std::vector<uint8_t> screen;
  screen.reserve(image.rgb.size() / 3 * 2);
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    // Red takes the top five bits, green the middle six and blue the low five. For example (255,
    // 128, 0) gives 0xFC00, stored low byte first as 00 FC.
    const unsigned pixel = ((image.rgb[i] >> 3) << 11) | ((image.rgb[i + 1] >> 2) << 5) | (image.rgb[i + 2] >> 3);
    screen.push_back(static_cast<uint8_t>(pixel & 0xFF));
    screen.push_back(static_cast<uint8_t>(pixel >> 8));
  }
  const uint64_t hash =
      lxshow::ScreenFingerprint(screen.data(), image.width, image.height, 2 * static_cast<ptrdiff_t>(image.width));
  char text[24];
  // Padded to 16 digits, so leading zeros are kept and the text can be compared as a string.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// A missing field gives -1, less than any count of events, so Settle goes on waiting for a line
// that has it.
long Number(const Fields &f, const char *name) {
  auto it = f.find(name);
  return it == f.end() ? -1 : std::strtol(it->second.c_str(), nullptr, 10);
}

std::string DesktopTest::folder_;

void DesktopTest::SetUpTestSuite() {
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
  // The name promises a JPEG but the content is not one, which gives the tests a file that fails
  // to decode.
  std::FILE *f = std::fopen(Path("broken.jpg").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("not a JPEG", f);
  std::fclose(f);
}

void DesktopTest::TearDownTestSuite() { fs::remove_all(folder_); }

void DesktopTest::Start(const std::vector<std::string> &inputs, const std::string &shot,
                        const std::vector<std::string> &options) {
  std::vector<std::string> argv = {Bin("lxshow"), "--status", "--scale", "1", "--size", "480x640"};
  if (!shot.empty()) {
    argv.push_back("--shot-on-exit");
    argv.push_back(shot);
  }
  // Added after the defaults, so that a second --size can replace the first.
  argv.insert(argv.end(), options.begin(), options.end());
  // Keeps an input that starts with dashes from being read as an option.
  argv.push_back("--");
  argv.insert(argv.end(), inputs.begin(), inputs.end());
  ASSERT_TRUE(lxshow_.Start(argv));
  // f.at throws when the field is absent, so every status line has to carry loading=.
  ASSERT_TRUE(lxshow_.WaitForStatus([](const Fields &f) { return f.at("loading") == "0"; }, &status_, kBoundMs))
      << lxshow_.Transcript();
  window_ = status_["window"];
  ASSERT_NE(window_, "0");
  // There is no window manager: the keyboard goes to the window given the
  // focus, or else to the one under the pointer.
  ASSERT_EQ(Xdo({"mousemove", "--window", "@W", "5", "5", "windowfocus", "--sync", "@W"}), 0);
}

int DesktopTest::Xdo(std::vector<std::string> args) {
  for (std::string &arg : args) {
    // Only a whole argument is replaced; "@W" inside a longer one is passed on as it is.
    if (arg == "@W") arg = window_;
  }
  args.insert(args.begin(), "xdotool");
  return RunProgram(args);
}

void DesktopTest::Await(const std::function<bool(const Fields &)> &accept) {
  // The line that satisfies the test may have been read already. Waiting for another one could
  // then last until the bound, as an idle lxshow need not print again.
  if (accept(status_)) return;
  ASSERT_TRUE(lxshow_.WaitForStatus(accept, &status_, kBoundMs)) << lxshow_.Transcript();
}

void DesktopTest::Settle(long events) {
  Await([&](const Fields &f) { return Number(f, "events") >= events && f.at("loading") == "0"; });
}

void DesktopTest::Quit() {
  ASSERT_EQ(Xdo({"key", "q"}), 0);
  EXPECT_EQ(lxshow_.WaitForExit(kBoundMs), 0) << lxshow_.Transcript();
  // WaitForExit does not update status_, so this is the count from the last line a wait accepted.
  EXPECT_LE(Number(status_, "idle_wakeups"), kIdleWakeupLimit) << lxshow_.Transcript();
}

std::string DesktopTest::LxviewFingerprint(const std::string &name, std::vector<std::string> args) {
  const std::string out = Path(name + "-lxview.png");
  args.insert(args.begin(), Bin("lxview"));
  args.push_back("--out");
  args.push_back(out);
  Image image;
  // Does not stop here, because gtest's ASSERT macros need a function that returns void.
  EXPECT_EQ(RunProgram(args), 0) << name;
  if (!ReadPng(out, &image)) {
    ADD_FAILURE() << "lxview wrote no screenshot for " << name;
    return std::string();
  }
  return FingerprintOf(image);
}

void DesktopTest::ExpectShotMatches(const std::string &shot, const std::string &name, std::vector<std::string> args) {
  const std::string expected = Path(name + "-lxview.png");
  args.insert(args.begin(), Bin("lxview"));
  args.push_back("--out");
  args.push_back(expected);
  ASSERT_EQ(RunProgram(args), 0) << name;
  Image got, want;
  // lxshow writes this file as it exits, so Quit has to come before this call.
  ASSERT_TRUE(ReadPng(shot, &got)) << shot;
  ASSERT_TRUE(ReadPng(expected, &want)) << expected;
  EXPECT_EQ(Rgb565Differences(got, want), "") << shot << " against " << expected;
}

}  // namespace desktop_test
