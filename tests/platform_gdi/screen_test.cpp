// The framebuffer screen, its DC and screenshots read back with libpng.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "gdi_fixture.h"

namespace gditest {
namespace {

// Draws on the emulated screen through its DC and reads the pixels back as RGB bytes, as raw
// framebuffer words and as PNG files decoded by libpng. The screen is global state, so the fixture
// sets up a 40 x 30 one with 16 bits before each test and leaves a 240 x 320 one behind. At 16
// bits the low bits of each channel are lost, which is why full red reads as 248 and full green as
// 252. A last test, outside the fixture, checks the list of requested sounds.
struct PngImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// Reads an 8-bit RGB PNG with libpng's simplified reader.
bool ReadPng(const std::string &path, PngImage *out) {
  png_image image{};
  // libpng refuses the structure unless the version is set before the first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Reading the header fills in the file's own format, so the wanted one is set after it, and
  // before PNG_IMAGE_SIZE, which depends on it.
  image.format = PNG_FORMAT_RGB;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, matching the size reserved above.
  bool ok = png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

std::string TempPath(const char *name) { return ::testing::TempDir() + name; }

class Screen : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running on a screen of the wrong size.
  void SetUp() override { ASSERT_TRUE(plathost::InitScreen(40, 30, 16)); }
  void TearDown() override { plathost::InitScreen(240, 320, 16); }

  static void Fill(const RECT &rc, COLORREF c) {
    HDC screen = GetDC(nullptr);
    HBRUSH brush = CreateSolidBrush(c);
    FillRect(screen, &rc, brush);
    // FillRect takes the brush as an argument and does not leave it selected, so it can be deleted
    // while the DC is still held.
    DeleteObject(AsGdiObj(brush));
    ReleaseDC(nullptr, screen);
  }
};

TEST_F(Screen, ReadsBackRgb565ByPlainShifts) {
  EXPECT_EQ(plathost::ScreenWidth(), 40);
  EXPECT_EQ(plathost::ScreenHeight(), 30);
  EXPECT_EQ(plathost::ScreenBitsPerPixel(), 16);
  std::vector<uint8_t> rgb = plathost::ReadScreenRgb();
  ASSERT_EQ(rgb.size(), 40u * 30u * 3u);
  EXPECT_EQ(rgb[0], 0);  // a new screen is black
  // Packing keeps 5, 6 and 5 bits: 255 >> 3 = 31, 130 >> 2 = 32 and 7 >> 3 = 0. Reading back
  // shifts left without filling the low bits.
  Fill(RECT{0, 0, 40, 30}, RGB(255, 130, 7));
  rgb = plathost::ReadScreenRgb();
  EXPECT_EQ(rgb[0], 248);  // 31 << 3
  EXPECT_EQ(rgb[1], 128);  // 32 << 2
  EXPECT_EQ(rgb[2], 0);    // 0 << 3
}

TEST_F(Screen, ScreenshotsOpenInAStandardReader) {
  Fill(RECT{0, 0, 40, 30}, RGB(0, 0, 0));
  Fill(RECT{10, 5, 20, 15}, RGB(255, 0, 0));
  std::string whole = TempPath("gdi_screen.png"), part = TempPath("gdi_part.png");
  ASSERT_TRUE(plathost::SaveScreenPng(whole));
  PngImage img;
  ASSERT_TRUE(ReadPng(whole, &img));
  EXPECT_EQ(img.width, 40);
  EXPECT_EQ(img.height, 30);
  // Captures img by reference, so it also serves the second picture with that picture's own width.
  auto at = [&](int x, int y) { return &img.rgb[(size_t(y) * img.width + x) * 3]; };
  EXPECT_EQ(at(10, 5)[0], 248);
  EXPECT_EQ(at(19, 14)[0], 248);
  EXPECT_EQ(at(20, 14)[0], 0);

  // A rectangle reaching past the screen is cut to it.
  ASSERT_TRUE(plathost::SaveScreenRectPng(part, RECT{10, 5, 100, 100}));
  ASSERT_TRUE(ReadPng(part, &img));
  // Cut to the screen, the rectangle is 10 to 40 by 5 to 30. Picture pixel (0, 0) is screen pixel
  // (10, 5), so picture column 10 is screen column 20, just past the red.
  EXPECT_EQ(img.width, 30);
  EXPECT_EQ(img.height, 25);
  EXPECT_EQ(at(0, 0)[0], 248);
  EXPECT_EQ(at(10, 0)[0], 0);
  // Nothing of this rectangle is on the screen, which counts as failure.
  EXPECT_FALSE(plathost::SaveScreenRectPng(part, RECT{50, 50, 60, 60}));
  EXPECT_FALSE(plathost::SaveScreenPng("/nonexistent-folder/x.png"));
  std::remove(whole.c_str());
  std::remove(part.c_str());
}

// Every byte value in every channel, in rows of odd width: the Sub filter
// wraps around and the compressor meets data it cannot shrink, and the
// pixels still come back exactly.
TEST_F(Screen, PngPixelsComeBackExactly) {
  const int w = 37, h = 11;
  std::vector<uint8_t> rgb(size_t(w) * h * 3);
  uint32_t seed = 12345;
  for (uint8_t &b : rgb) {
    // Unsigned arithmetic wraps, so the noise is the same everywhere. The byte comes from bits 16
    // to 23 because the low bits of such a generator repeat quickly.
    seed = seed * 1103515245u + 12345u;
    b = uint8_t(seed >> 16);
  }
  const std::string path = TempPath("gdi_noise.png");
  ASSERT_TRUE(plathost::SaveRgbPng(path, w, h, rgb.data()));
  PngImage img;
  ASSERT_TRUE(ReadPng(path, &img));
  EXPECT_EQ(img.width, w);
  EXPECT_EQ(img.height, h);
  EXPECT_EQ(img.rgb, rgb);
  std::remove(path.c_str());
}

TEST_F(Screen, DeeperScreensAndBitmapContents) {
  // With 8 bits per channel even 1, 2 and 3 survive; at 16 bits all three would be shifted down to
  // 0.
  for (int bpp : {24, 32}) {
    ASSERT_TRUE(plathost::InitScreen(8, 4, bpp));
    Fill(RECT{0, 0, 8, 4}, RGB(1, 2, 3));
    std::vector<uint8_t> rgb = plathost::ReadScreenRgb();
    EXPECT_EQ(rgb[0], 1);
    EXPECT_EQ(rgb[1], 2);
    EXPECT_EQ(rgb[2], 3);
  }
  Dib dib(Paletted(4, {0x000000, 0x102030}), 3, 2);
  // Index 1 must come back as its palette colour 0x102030, red byte first, at column 2 of row 1.
  dib.Set(2, 1, 1);
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(plathost::ReadBitmapRgb(dib.bitmap(), &w, &h, &rgb));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(rgb[(1 * 3 + 2) * 3 + 0], 0x10);
  EXPECT_EQ(rgb[(1 * 3 + 2) * 3 + 2], 0x30);
  EXPECT_FALSE(plathost::ReadBitmapRgb(nullptr, &w, &h, &rgb));
}

TEST_F(Screen, BlitFromAMemoryBitmapToTheScreen) {
  Dib src(Fmt(24), 4, 4);
  src.Fill(0x00FF00);
  HDC screen = GetDC(nullptr);
  // Just the first 2 x 2 pixels of the source fit on the 40 x 30 screen. Its last pixel (39, 29)
  // must turn green, and row 27, right above the target, must stay black.
  ASSERT_TRUE(BitBlt(screen, 38, 28, 4, 4, src.dc(), 0, 0, SRCCOPY));
  ReleaseDC(nullptr, screen);
  std::vector<uint8_t> rgb = plathost::ReadScreenRgb();
  EXPECT_EQ(rgb[(29 * 40 + 39) * 3 + 1], 252);
  EXPECT_EQ(rgb[(27 * 40 + 39) * 3 + 1], 0);
}

// A desktop host redraws only when the generation moved, so drawing on the
// screen must move it and drawing off screen must not; the direct read
// hands over the framebuffer's own RGB565 words.
TEST_F(Screen, GenerationMovesWhenTheScreenIsDrawnOn) {
  const uint64_t start = plathost::ScreenGeneration();
  Dib offScreen(Fmt(24), 4, 4);
  offScreen.Fill(0x00FF00);
  EXPECT_EQ(plathost::ScreenGeneration(), start);

  Fill(RECT{1, 2, 3, 4}, RGB(255, 0, 0));
  const uint64_t drawn = plathost::ScreenGeneration();
  EXPECT_GT(drawn, start);
  plathost::ScreenPixels seen;
  uint16_t red = 0, black = 0;
  // The pixel memory is read inside the callback; the copy in seen is used later for its numbers
  // alone.
  plathost::ReadScreenPixels([&](const plathost::ScreenPixels &p) {
    seen = p;
    // Row 2, column 1 at two bytes a pixel: the top-left corner of the filled rectangle.
    std::memcpy(&red, p.top + 2 * p.pitch + 1 * 2, 2);
    std::memcpy(&black, p.top, 2);
  });
  EXPECT_EQ(seen.generation, drawn);
  EXPECT_EQ(seen.width, 40);
  EXPECT_EQ(seen.height, 30);
  EXPECT_EQ(seen.bitsPerPixel, 16);
  // 40 pixels of two bytes need 80; a row may be padded to more.
  EXPECT_GE(seen.pitch, 80);
  EXPECT_EQ(red, 0xF800);
  EXPECT_EQ(black, 0);

  ASSERT_TRUE(plathost::InitScreen(40, 30, 16));  // set up again: cleared, so changed
  EXPECT_GT(plathost::ScreenGeneration(), drawn);
}

TEST(Sounds, PlaySoundRequestsAreRecorded) {
  // Empties whatever earlier tests recorded, so the count below covers this test alone.
  plathost::TakeSounds();
  EXPECT_TRUE(PlaySoundW(u"\\Sounds\\click.wav", nullptr, SND_FILENAME | SND_ASYNC));
  // A null name asks to stop playback; it succeeds but adds no entry.
  EXPECT_TRUE(PlaySoundW(nullptr, nullptr, SND_PURGE));
  std::vector<std::u16string> sounds = plathost::TakeSounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0], u"\\Sounds\\click.wav");
  EXPECT_TRUE(plathost::TakeSounds().empty());
}

}  // namespace
}  // namespace gditest
