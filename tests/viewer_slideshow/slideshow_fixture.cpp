#include "slideshow_fixture.h"

#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "fixture_writers.h"

namespace slideshow_test {
namespace {

const uint32_t kPalette[] = {0, kRed, kGreen, kBlue, kYellow, kMagenta, kCyan, kWhite};

uint8_t R(uint32_t c) { return uint8_t(c >> 16); }
uint8_t G(uint32_t c) { return uint8_t(c >> 8); }
uint8_t B(uint32_t c) { return uint8_t(c); }

bool WriteSolidBmp(const std::string &path, int w, int h, uint32_t rgb) {
  const uint32_t row = ((24u * uint32_t(w) + 31) / 32) * 4;
  std::vector<uint8_t> file(54 + size_t(row) * size_t(h), 0);
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, uint32_t(file.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, uint32_t(w), 4);
  put(22, uint32_t(h), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) put(54 + size_t(y) * row + size_t(x) * 3, rgb, 3);  // blue, green, red
  }
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && ok;
}

// A sequential 4:4:4 JPEG of one colour, so its rows arrive in bands.
bool WriteSolidJpeg(const std::string &path, int w, int h, uint32_t rgb) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  for (int i = 0; i < 3; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> line(size_t(w) * 3);
  for (int x = 0; x < w; ++x) {
    line[size_t(x) * 3] = R(rgb);
    line[size_t(x) * 3 + 1] = G(rgb);
    line[size_t(x) * 3 + 2] = B(rgb);
  }
  while (c.next_scanline < c.image_height) {
    JSAMPROW rows[1] = {line.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return std::fclose(f) == 0;
}

std::string Extension(const std::string &name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

std::u16string SolidFile(const std::string &name, uint32_t rgb, int width, int height) {
  const std::string path = fixtures::TempDir() + "/" + name;
  const std::string ext = Extension(name);
  bool ok = false;
  if (ext == "bmp") ok = WriteSolidBmp(path, width, height, rgb);
  if (ext == "jpg") ok = WriteSolidJpeg(path, width, height, rgb);
  if (ext == "gif") ok = fixtures::WriteSolidGif(path, width, height, {{R(rgb), G(rgb), B(rgb), 0}});
  if (ext == "png") ok = fixtures::WriteSolidPng(path, width, height, R(rgb), G(rgb), B(rgb), 255);
  if (ext == "tif") ok = fixtures::WriteSolidTiff(path, {{width, height, R(rgb), G(rgb), B(rgb)}});
  if (ext == "txt") ok = WriteSolidBmp(path, width, height, rgb);  // a picture under a name no class reads
  EXPECT_TRUE(ok) << name;
  return plathost::ToDevicePath(path);
}

std::u16string MissingFile(const std::string &name) {
  const std::string path = fixtures::TempDir() + "/" + name;
  unlink(path.c_str());
  return plathost::ToDevicePath(path);
}

std::u16string AnimatedGif(const std::string &name, const std::vector<uint32_t> &frames, int delayCs) {
  std::vector<fixtures::GifFrame> solid;
  for (uint32_t c : frames) solid.push_back({R(c), G(c), B(c), delayCs});
  const std::string path = fixtures::TempDir() + "/" + name;
  EXPECT_TRUE(fixtures::WriteSolidGif(path, 40, 30, solid)) << name;
  return plathost::ToDevicePath(path);
}

uint32_t Nearest(uint32_t rgb) {
  uint32_t best = 0;
  int bestDistance = 1 << 30;
  for (uint32_t c : kPalette) {
    const int dr = R(c) - R(rgb), dg = G(c) - G(rgb), db = B(c) - B(rgb);
    const int d = dr * dr + dg * dg + db * db;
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
    LastStopPath() = wp ? reinterpret_cast<const char16_t *>(wp) : u"(null)";
  }
  return viewer_test::RecordingHostProc(wnd, msg, wp, lp);
}

}  // namespace

void SlideshowTest::SetUp() {
  viewer_test::ViewerTest::SetUp();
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
  std::vector<LPCWSTR> list;
  for (const std::u16string &p : paths) list.push_back(p.c_str());
  EXPECT_EQ(zrLxSliderShow(handle_, list.data(), int(list.size()), first), 0);
  Idle();
  return View()->SlideshowOn();
}

}  // namespace slideshow_test
