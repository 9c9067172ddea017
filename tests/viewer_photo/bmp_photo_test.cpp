// CBmpPhoto: decode results for good and broken files, the render's
// source correction, thumbnails, file info.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "formats/bmp_photo.h"
#include "lxviewer/lxviewer.h"
#include "picture_support.h"
#include "plat/host.h"

namespace {

// A BMP photo in a stand-in window of 240 x 320 client pixels.
class TestBmp : public CBmpPhoto {
 public:
  TestBmp() : CBmpPhoto(nullptr) {}
  bool ClientSize(int *cw, int *ch) const override {
    *cw = 240;
    *ch = 320;
    return true;
  }
  uint32_t DecodeFile(const std::string &posixPath) {
    const std::u16string device = plathost::ToDevicePath(posixPath);
    std::copy(device.begin(), device.end(), path);
    path[device.size()] = 0;
    return Decode();
  }
};

std::u16string Device(const std::string &posix) { return plathost::ToDevicePath(posix); }

// A file in the temporary folder, named per test process so that test
// runs of other builds beside this one do not meet.
std::string WriteTemp(const std::string &name, const std::vector<uint8_t> &bytes) {
  const std::string p = testing::TempDir() + "/bmp_photo_" + std::to_string(getpid()) + "_" + name;
  EXPECT_TRUE(picture::WriteAll(p, bytes));
  return p;
}

// A 640 x 480 24-bit file whose pixel (x, y) has blue x & 0xFF, green
// y & 0xFF and red (x >> 8) | ((y >> 8) << 4).
std::string Pattern640x480() {
  picture::BmpRecipe r;
  r.width = 640;
  r.height = 480;
  std::vector<uint32_t> px(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      px[size_t(y) * 640 + x] = uint32_t((x & 0xFF) | ((y & 0xFF) << 8) | (((x >> 8) | ((y >> 8) << 4)) << 16));
  r.pixelData = picture::PackRows(640, 480, 24, px, false);
  return WriteTemp("pattern640x480.bmp", picture::MakeBmp(r));
}

class BmpPhotoTest : public testing::Test {
 protected:
  void SetUp() override {
    plathost::InitScreen(240, 320, 16);
    plathost::SetSimulatedMemory(64u << 20);  // a handheld with 64 MiB free
  }
  void TearDown() override { plathost::SetSimulatedMemory(0); }
};

TEST_F(BmpPhotoTest, RenderKeepsTheSourceInsideThePictureAsPosInfoReports) {
  TestBmp p;
  ASSERT_EQ(p.DecodeFile(Pattern640x480()), 0u);
  EXPECT_FALSE(p.IsEmpty());
  EXPECT_EQ(p.bitsPerPixel, 24);
  EXPECT_EQ(p.bufferWidth, 240);
  EXPECT_EQ(p.placementY, 70);
  ASSERT_EQ(p.Zoom(1), 0u);
  ASSERT_EQ(p.Zoom(1), 0u);
  int percent = 0, x = 0, y = 0;
  p.GetPosInfo(&percent, &x, &y);
  EXPECT_EQ(percent, 84);
  EXPECT_EQ(x, 133);  // Layout's 134, corrected: 133 + 507 = 640
  EXPECT_EQ(y, 51);
  // The buffer's first pixel shows picture pixel (133, 51).
  const uint8_t *first = p.displayBuffer.get();
  EXPECT_EQ(first[0], 133);
  EXPECT_EQ(first[1], 51);
  // One to one: buffer pixels are picture pixels.
  ASSERT_EQ(p.Zoom10(), 0u);
  p.GetPosInfo(&percent, &x, &y);
  EXPECT_EQ(percent, 100);
  const uint8_t *row = p.displayBuffer.get() + zr::DibRowBytes(24, p.bufferWidth) * 7;
  EXPECT_EQ(row[3 * 5 + 0], uint8_t(x + 5));
  EXPECT_EQ(row[3 * 5 + 1], uint8_t(y + 7));
}

// A 100,000 x 10 picture zoomed in 23 times (about 18 display pixels a
// picture pixel), straight and turned: the buffer that reaches beyond the
// window one way is cut to the window once it would hold more than four
// windows' worth, instead of 1.8 million pixels long; the zoom keeps the
// picture's middle under the window's centre, and a drag moves the source
// across the cut and renders what it reaches.
TEST_F(BmpPhotoTest, ThinPictureZoomedInKeepsItsBuffersNearTheWindow) {
  constexpr int kW = 100000, kH = 10;
  picture::BmpRecipe r;
  r.width = kW;
  r.height = kH;
  std::vector<uint32_t> px(size_t(kW) * kH);
  // Each pixel's colour says its column: blue the low byte, green the next.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) px[size_t(y) * kW + x] = uint32_t(x & 0xFFFF) | (uint32_t(x >> 16) << 16);
  r.pixelData = picture::PackRows(kW, kH, 24, px, false);
  const std::string file = WriteTemp("thin100000x10.bmp", picture::MakeBmp(r));
  const auto columnAt = [](const uint8_t *p) { return int(p[0]) | (int(p[1]) << 8) | (int(p[2]) << 16); };
  for (int rotation : {0, 90}) {
    TestBmp p;
    ASSERT_EQ(p.DecodeFile(file), 0u);
    ASSERT_EQ(p.Rotate(rotation), 0u);
    for (int i = 0; i < 23; ++i) ASSERT_EQ(p.Zoom(1), 0u) << "step " << i << " at " << rotation;
    const uint64_t bound = BufferBound(240, 320) * 3;  // bytes at 24 bits per pixel
    EXPECT_LE(p.displayBuffer.size(), bound);
    EXPECT_LE(p.rotationBuffer.size(), bound);
    // The picture's middle is still under the window's centre (the
    // window's x runs along the picture's at 0, its y against it at 90), up
    // to the truncations of the early steps, where a display pixel covers
    // hundreds of picture pixels.
    const int along = rotation == 0 ? 240 : 320;
    ASSERT_GE(p.bufferWidth, along);
    EXPECT_NEAR(p.sourceX + (rotation == 0 ? p.scrollX + 120 : p.bufferWidth - p.scrollY - 160) / p.zoom, kW / 2,
                kW / 100);
    // The buffer's first column shows the source origin's column.
    EXPECT_EQ(columnAt(p.displayBuffer.get()), p.sourceX);
    // A drag of 50 window pixels reaches past the cut buffer's edge: the
    // source moves (by whole picture pixels above one to one) and renders.
    const int32_t before = p.sourceX;
    ASSERT_EQ(rotation == 0 ? p.Pan(50, 0) : p.Pan(0, -50), 0u);
    EXPECT_EQ(p.sourceX, before + 50);
    EXPECT_EQ(columnAt(p.displayBuffer.get()), p.sourceX);
  }
}

TEST_F(BmpPhotoTest, TinyPictureZoomedOutStillRendersOneSourcePixel) {
  TestBmp p;
  picture::BmpRecipe one;
  one.pixelData = {0x20, 0x40, 0x80, 0};
  ASSERT_EQ(p.DecodeFile(WriteTemp("rgb24_1x1.bmp", picture::MakeBmp(one))), 0u);
  EXPECT_EQ(p.bufferWidth, 240);
  EXPECT_EQ(p.Render(), 1);
  const uint8_t *px = p.displayBuffer.get();
  const uint8_t *last = px + zr::DibRowBytes(24, p.bufferWidth) * (p.bufferHeight - 1);
  EXPECT_EQ(std::vector<uint8_t>(px, px + 3), std::vector<uint8_t>(last, last + 3));
}

TEST_F(BmpPhotoTest, TurnedSubBytePictureHasItsOwnRotationShape) {
  TestBmp p;
  picture::BmpRecipe r;
  r.width = 33;
  r.height = 5;
  r.bitsPerPixel = 1;
  r.palette = {0x102030, 0xF0E0D0};
  std::vector<uint32_t> bits(33 * 5);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = (i / 3) % 2;
  r.pixelData = picture::PackRows(33, 5, 1, bits, false);
  ASSERT_EQ(p.DecodeFile(WriteTemp("pal1_33x5.bmp", picture::MakeBmp(r))), 0u);
  ASSERT_EQ(p.Rotate(90), 0u);
  EXPECT_EQ(p.rotationBuffer.size(), zr::DibRowBytes(1, p.bufferHeight) * uint64_t(p.bufferWidth));
  EXPECT_EQ(p.RotateBuffer(), 1);
}

struct BadCase {
  const char *file;
  uint32_t code;
};
class BadBmpPhoto : public BmpPhotoTest, public testing::WithParamInterface<BadCase> {};

TEST_P(BadBmpPhoto, DecodeFailsWithItsCode) {
  TestBmp p;
  EXPECT_EQ(p.DecodeFile(WriteTemp(GetParam().file, picture::BrokenBmp(GetParam().file))), GetParam().code);
  if (GetParam().code != 0) {
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_FALSE(p.sourcePixels);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Broken, BadBmpPhoto,
    testing::Values(BadCase{"bmp_absurd_100000x100000.bmp", LX_E_MEMORY},
                    BadCase{"bmp_bad_magic.bmp", LX_E_UNSUPPORTED},
                    // Colours used 1000: the table would run into the pixels.
                    BadCase{"bmp_colours_used_too_many.bmp", LX_E_UNSUPPORTED},
                    BadCase{"bmp_overflow_imagesize.bmp", LX_E_MEMORY},
                    BadCase{"bmp_overflow_rowsize.bmp", LX_E_MEMORY},
                    BadCase{"bmp_truncated_header.bmp", LX_E_UNSUPPORTED},
                    BadCase{"bmp_truncated_pixels.bmp", LX_E_FAIL},
                    BadCase{"bmp_zero_width.bmp", LX_E_UNSUPPORTED}),
    [](const testing::TestParamInfo<BadCase> &i) {
      std::string n = i.param.file;
      for (char &c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST_F(BmpPhotoTest, MemoryCheckComparesIn64Bits) {
  // With the real figure capped at 0xFFFFFFFF, a 32-bit "available + 2 MiB"
  // wraps to less than 2 MiB and would refuse this 3 MiB picture.
  plathost::SetSimulatedMemory(0xFFFFFFFFu);
  picture::BmpRecipe r;
  r.width = 1024;
  r.height = 1024;
  r.pixelData.assign(1024 * 1024 * 3, 0x55);
  TestBmp p;
  EXPECT_EQ(p.DecodeFile(WriteTemp("three_mib.bmp", picture::MakeBmp(r))), 0u);
}

TEST_F(BmpPhotoTest, MissingFileCannotBeOpened) {
  TestBmp p;
  EXPECT_EQ(p.DecodeFile(testing::TempDir() + "/no_such_file.bmp"), LX_E_CANNOT_OPEN);
}

TEST_F(BmpPhotoTest, ThumbnailIsStretchedToExactlyTheRequestedSize) {
  CBmpPhoto p(nullptr);
  const std::u16string file = Device(Pattern640x480());
  HBITMAP bmp = p.GetThumbNail(file.c_str(), 80, 60);
  ASSERT_NE(bmp, nullptr);
  BITMAP info = {};
  ASSERT_NE(GetObjectW(AsGdiObj(bmp), sizeof(info), &info), 0);
  EXPECT_EQ(info.bmWidth, 80);
  EXPECT_EQ(info.bmHeight, 60);
  EXPECT_EQ(info.bmBitsPixel, 16);  // the screen's depth
  DeleteObject(AsGdiObj(bmp));
  EXPECT_EQ(p.GetThumbNail(file.c_str(), 0, 60), nullptr);
  EXPECT_EQ(p.GetThumbNail(file.c_str(), 80, -1), nullptr);
  EXPECT_EQ(p.GetThumbNail(file.c_str(), 100000, 100000), nullptr);
  const std::u16string longPath = u"\\" + std::u16string(300, u'a') + u".bmp";
  EXPECT_EQ(p.GetThumbNail(longPath.c_str(), 80, 60), nullptr);
  EXPECT_EQ(p.GetThumbNail(Device(WriteTemp("bad_magic.bmp", picture::BrokenBmp("bmp_bad_magic.bmp"))).c_str(), 8, 8),
            nullptr);
}

TEST_F(BmpPhotoTest, FileInfoReportsThePicturesSize) {
  CBmpPhoto p(nullptr);
  int w = -1, h = -1;
  picture::BmpRecipe topDown;
  topDown.width = 17;
  topDown.height = 13;
  topDown.topDown = true;
  topDown.pixelData.assign(picture::PackRows(17, 13, 24, std::vector<uint32_t>(17 * 13, 0x336699), true).size(), 0x33);
  EXPECT_EQ(p.GetFileInfo(Device(WriteTemp("topdown_17x13.bmp", picture::MakeBmp(topDown))).c_str(), &w, &h), 0u);
  EXPECT_EQ(w, 17);
  EXPECT_EQ(h, 13);  // positive for a top-down file
  picture::BmpRecipe core;  // the 12-byte header of the oldest files
  core.headerSize = 12;
  core.width = 161;
  core.height = 97;
  core.bitsPerPixel = 8;
  core.palette = {0x000000, 0x808080, 0xFFFFFF};
  core.pixelData.assign(size_t(164) * 97, 1);
  EXPECT_EQ(p.GetFileInfo(Device(WriteTemp("core_pal8_161x97.bmp", picture::MakeBmp(core))).c_str(), &w, &h), 0u);
  EXPECT_EQ(w, 161);
  EXPECT_EQ(h, 97);

  w = h = -1;
  const std::vector<uint8_t> thirteen(13, 'B');
  EXPECT_EQ(p.GetFileInfo(Device(WriteTemp("thirteen.bmp", thirteen)).c_str(), &w, &h), LX_E_UNSUPPORTED);
  EXPECT_EQ(p.GetFileInfo(Device(testing::TempDir() + "/none.bmp").c_str(), &w, &h), LX_E_CANNOT_OPEN);
  const std::u16string longPath = u"\\" + std::u16string(300, u'a') + u".bmp";
  EXPECT_EQ(p.GetFileInfo(longPath.c_str(), &w, &h), LX_E_CANNOT_OPEN);
  EXPECT_EQ(w, -1);  // untouched on failure
  EXPECT_EQ(h, -1);
}

}  // namespace

namespace {

LRESULT PlainProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(wnd, msg, wp, lp); }

// The display buffer's pixel (x, y) as 8-bit red, green, blue.
std::array<uint8_t, 3> BufferPixel(const CPhotoBase &p, int x, int y) {
  const uint8_t *px = p.displayBuffer.get() + zr::DibRowBytes(24, p.bufferWidth) * uint64_t(y) + 3 * x;
  return {px[2], px[1], px[0]};
}

TEST_F(BmpPhotoTest, BitmapForTransitionsIsTheBufferTopRowFirst) {
  TestBmp p;
  ASSERT_EQ(p.DecodeFile(Pattern640x480()), 0u);
  HBITMAP bmp = p.GetBitmap();
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(p.GetBitmap(), bmp);  // kept until the next Draw
  picture::Rgb got;
  ASSERT_TRUE(plathost::ReadBitmapRgb(bmp, &got.width, &got.height, &got.rgb));
  ASSERT_EQ(got.width, p.bufferWidth);
  ASSERT_EQ(got.height, p.bufferHeight);
  for (int y : {0, p.bufferHeight - 1}) {
    const auto want = BufferPixel(p, 5, y);
    const uint8_t *have = &got.rgb[(size_t(y) * got.width + 5) * 3];
    EXPECT_EQ((std::array<uint8_t, 3>{have[0], have[1], have[2]}), want) << "row " << y;
  }
  EXPECT_GT(p.Header()->biHeight, 0);  // the header is left as it was
}

TEST_F(BmpPhotoTest, DrawShowsTheTurnedBufferAtItsPlacement) {
  HWND window = plathost::CreateHostWindow(0, 0, 240, 320, u"draw", &PlainProc);
  ASSERT_NE(window, nullptr);
  TestBmp p;
  ASSERT_EQ(p.DecodeFile(Pattern640x480()), 0u);
  ASSERT_EQ(p.Rotate(90), 0u);  // 320 x 240 buffer shown 240 wide, 320 high
  HDC dc = GetDC(window);
  ASSERT_EQ(p.Draw(dc), 1);
  ReleaseDC(window, dc);
  const std::vector<uint8_t> screen = plathost::ReadScreenRgb();
  // A quarter turn counter-clockwise: screen (X, Y) shows buffer pixel
  // (w - 1 - Y, X).
  for (const auto &[X, Y] : {std::pair{0, 0}, std::pair{239, 0}, std::pair{0, 319}, std::pair{120, 200}}) {
    const auto want = BufferPixel(p, p.bufferWidth - 1 - Y, X);
    const uint8_t *have = &screen[(size_t(Y) * 240 + X) * 3];
    EXPECT_EQ(have[0] >> 3, want[0] >> 3) << X << "," << Y;
    EXPECT_EQ(have[1] >> 2, want[1] >> 2) << X << "," << Y;
    EXPECT_EQ(have[2] >> 3, want[2] >> 3) << X << "," << Y;
  }
  EXPECT_EQ(p.Header()->biWidth, p.bufferWidth);  // Draw put the header back
  DestroyWindow(window);
}

}  // namespace

namespace {

// Drawing and asking for the picture's place on the window thread while
// the load thread decodes, lays out and renders: the buffer lock keeps
// them apart (checked by the ThreadSanitizer run).
TEST_F(BmpPhotoTest, DrawDuringALoadIsSafe) {
  HWND window = plathost::CreateHostWindow(0, 0, 240, 320, u"concurrent", &PlainProc);
  ASSERT_NE(window, nullptr);
  const std::u16string file = Device(Pattern640x480());
  for (int round = 0; round < 5; ++round) {
    CBmpPhoto p(window);
    ASSERT_EQ(p.Open(file.c_str()), 0u);
    HDC dc = GetDC(window);
    ASSERT_TRUE(plathost::PumpUntil(
        [&] {
          RECT rc;
          p.GetImageRect(&rc);
          p.Draw(dc);
          int w = 0, h = 0;
          p.GetPosInfo(&w, nullptr, &h);
          return p.IsReady() && !p.IsLoading();
        },
        20000));
    EXPECT_FALSE(p.LoadFailed());
    EXPECT_EQ(p.Draw(dc), 1);
    ReleaseDC(window, dc);
  }
  DestroyWindow(window);
}

}  // namespace
