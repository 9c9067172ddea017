/*
 * Writes the picture files the slideshow tests show and builds the host window that hears the
 * slideshow end. The file makers share one temporary folder per process, and each returns the
 * device-style path that Start hands to the slideshow. SetUp must run before Start, since it swaps
 * in the host window whose procedure records the stop path in LastStopPath. Nearest works at the
 * other end, turning a screen pixel back into a palette colour a test can compare exactly.
 */
#include "slideshow_fixture.h"

#include <unistd.h>

#include <filesystem>

#include "bmp_writer.h"
#include "gif_writer.h"
#include "image.h"
#include "jpeg_writer.h"
#include "png_writer.h"
#include "tiff_writer.h"

namespace slideshow_test {
namespace {

// Black comes first so that an unpainted background reads back as 0 rather than as some picture's
// colour.
const uint32_t kPalette[] = {0, kRed, kGreen, kBlue, kYellow, kMagenta, kCyan, kWhite};

uint8_t R(uint32_t c) { return uint8_t(c >> 16); }
uint8_t G(uint32_t c) { return uint8_t(c >> 8); }
uint8_t B(uint32_t c) { return uint8_t(c); }

// This process's folder for the files, removed at exit.
class Folder {
 public:
  Folder() : path_(std::filesystem::temp_directory_path() / ("lx_slideshow_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    // The error_code overload reports failure without throwing, which would end the process inside
    // a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string &name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string InFolder(const std::string &name) {
  // Created on the first call and shared by all later ones, so the folder outlives each test and
  // goes at static destruction.
  static const Folder folder;
  return folder.File(name);
}

std::string Extension(const std::string &name) {
  // Only the last dot counts and case is kept: "a.b.png" gives "png", while "a.JPG" gives "JPG",
  // which SolidFile has no writer for.
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

std::u16string SolidFile(const std::string &name, uint32_t rgb, int width, int height) {
  const std::string path = InFolder(name);
  const std::string ext = Extension(name);
  const pictures::Image image = pictures::Solid(width, height, rgb);
  bool ok = false;
  if (ext == "bmp" || ext == "txt")
    ok = pictures::WriteBmp(path, image);  // .txt: a picture under a name no class reads
  if (ext == "jpg") {
    // Sequential and 4:4:4: rows arrive in bands and the colour stays close.
    pictures::JpegOptions options;
    options.quality = 100;
    options.hSamp = options.vSamp = 1;
    ok = pictures::WriteJpeg(path, image, options);
  }
  if (ext == "gif") {
    pictures::GifAnimation gif{width, height, {rgb}, 0, false, {pictures::SolidGifFrame(width, height, 0, 0)}};
    ok = pictures::WriteGif(path, gif);
  }
  if (ext == "png") ok = pictures::WritePng(path, image);
  if (ext == "tif") ok = pictures::WriteTiff(path, {pictures::TiffPage{image}});
  // An extension without a writer leaves ok false and fails here too.
  EXPECT_TRUE(ok) << name;
  return plathost::ToDevicePath(path);
}

std::u16string MissingFile(const std::string &name) {
  const std::string path = InFolder(name);
  // Clears a file an earlier call may have left under this name; having none to remove is fine.
  unlink(path.c_str());
  return plathost::ToDevicePath(path);
}

std::u16string AnimatedGif(const std::string &name, const std::vector<uint32_t> &frames, int delayCs) {
  pictures::GifAnimation gif{40, 30, frames, 0, false, {}};
  for (size_t i = 0; i < frames.size(); ++i) gif.frames.push_back(pictures::SolidGifFrame(40, 30, uint8_t(i), delayCs));
  const std::string path = InFolder(name);
  EXPECT_TRUE(pictures::WriteGif(path, gif)) << name;
  return plathost::ToDevicePath(path);
}

uint32_t Nearest(uint32_t rgb) {
  uint32_t best = 0;
  // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is always
  // taken.
  int bestDistance = 1 << 30;
  for (uint32_t c : kPalette) {
    const int dr = R(c) - R(rgb), dg = G(c) - G(rgb), db = B(c) - B(rgb);
    const int d = dr * dr + dg * dg + db * db;
    // For 0xF00808, red is 8 off in each channel, giving 192, and wins; a tie keeps the earlier
    // entry.
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

std::u16string &LastStopPath() {
  static std::u16string path;
  return path;
}

namespace {

// The test host's procedure, which also copies the path of a slideshow's
// end while it is still valid.
LRESULT SlideshowHostProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_VIEW_SLIDESHOWSTOP) {
    // A null path is stored as "(null)" to stay distinct from an empty one.
    LastStopPath() = wp ? reinterpret_cast<const char16_t *>(wp) : u"(null)";
  }
  return viewer_test::RecordingHostProc(wnd, msg, wp, lp);
}

}  // namespace

void SlideshowTest::SetUp() {
  viewer_test::ViewerTest::SetUp();
  // The string is static and would otherwise carry over from the previous test.
  LastStopPath().clear();
  // The host window of the fixture gives way to one that copies the path.
  DestroyWindow(host_);
  if (screenWidth_ != viewer_test::kScreenWidth || screenHeight_ != viewer_test::kScreenHeight) {
    ASSERT_TRUE(plathost::InitScreen(screenWidth_, screenHeight_, 16));
  }
  host_ = plathost::CreateHostWindow(hostX_, hostY_, screenWidth_, screenHeight_, u"host", &SlideshowHostProc);
  ASSERT_NE(host_, nullptr);
}

bool SlideshowTest::Start(const std::vector<std::u16string> &paths, int first) {
  // These pointers borrow from paths, which must stay unchanged until the call returns.
  std::vector<LPCWSTR> list;
  for (const std::u16string &p : paths) list.push_back(p.c_str());
  EXPECT_EQ(zrLxSliderShow(handle_, list.data(), int(list.size()), first), 0);
  Idle();
  return View()->SlideshowOn();
}

}  // namespace slideshow_test
