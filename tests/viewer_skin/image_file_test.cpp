// CImageFile on BMP film strips: frame geometry, the frames' pixels and
// bitmaps, refused files, and what repeated and failed loads keep; the
// application folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/app_folder.h"
#include "formats/image_file.h"
#include "plat/host.h"
#include "strip_fixtures.h"

namespace {

using strip::PatternValue;

// The value of pixel (x, y) of frame k as kept (index, raw 16-bit value,
// or 0x00RRGGBB).
uint32_t FrameValue(const CImageFile &img, int k, int x, int y) {
  const int bpp = img.GetBytesPerPixel();
  // Rows are padded to a multiple of four bytes: 5 pixels of 3 bytes take 15 bytes and are stored
  // in 16. Leaving out the padding would shift every row after the first.
  const uint64_t row = (uint64_t(img.GetFrameWidth()) * bpp + 3) & ~uint64_t(3);
  const uint8_t *p = img.FrameBuffer(k) + uint64_t(y) * row + uint64_t(x) * bpp;
  switch (bpp) {
    case 1: return p[0];
    case 2: return uint32_t(p[0] | (p[1] << 8));
    // Bytes are stored blue, green, red, so the first one lands in the low end of 0x00RRGGBB. The
    // fourth byte of a 32-bit pixel is ignored.
    default: return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
  }
}

class ImageFileTest : public testing::Test {
 protected:
  // The screen has 16 bits per pixel, yet the 24-bit strips are expected to keep 3 bytes per
  // pixel, so the kept depth follows the file and not the screen. A failure here is fatal, and the
  // test body is then skipped.
  void SetUp() override { ASSERT_TRUE(plathost::InitScreen(64, 64, 16)); }
  strip::ScratchDir dir;
};

// Either the frame width or the frame count is given to Load, and -1 stands for the one it has to
// work out.
struct StripCase {
  const char *name;
  int width, height, bitsPerPixel;
  bool topDown;
  int frameWidthArg, frameCountArg;
  int frameWidth, frameCount;  // expected; frameCount 0 = refused
  int bytesPerPixel;
};

class StripGeometryTest : public ImageFileTest, public testing::WithParamInterface<StripCase> {};

TEST_P(StripGeometryTest, CutsThePictureIntoFrames) {
  const StripCase &c = GetParam();
  CImageFile img;
  const std::u16string path = dir.Write("strip.BMP", strip::PatternBmp(c.width, c.height, c.bitsPerPixel, c.topDown));
  const int loaded = img.Load(path.c_str(), c.frameWidthArg, c.frameCountArg);
  // Nothing was loaded into this object before, so a refusal has to leave it empty: no bitmap and
  // zero bytes per pixel.
  if (c.frameCount == 0) {
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(img.GetFrameBitmap(0), nullptr);
    EXPECT_EQ(img.GetBytesPerPixel(), 0);
    return;
  }
  ASSERT_EQ(loaded, 1);
  EXPECT_EQ(img.GetFrameWidth(), c.frameWidth);
  EXPECT_EQ(img.GetFrameCount(), c.frameCount);
  EXPECT_EQ(img.GetHeight(), c.height);
  EXPECT_EQ(img.GetBytesPerPixel(), c.bytesPerPixel);
  // There are sixteen places for frames. Those from the frame count up have to be null, and an
  // index outside 0 to 15 gives null too.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(img.GetFrameBitmap(k) != nullptr, k < c.frameCount) << k;
  EXPECT_EQ(img.GetFrameBitmap(16), nullptr);
  EXPECT_EQ(img.GetFrameBitmap(-1), nullptr);
  // Frame k shows the picture's columns k x frame width onward, top row
  // first whichever way the file stores its rows.
  for (int k = 0; k < c.frameCount; ++k)
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.frameWidth; ++x)
        ASSERT_EQ(FrameValue(img, k, x, y), PatternValue(c.bitsPerPixel, k * c.frameWidth + x, y))
            << "frame " << k << " at " << x << "," << y;
  const BITMAPINFOHEADER *h = img.Header();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->biWidth, c.frameWidth);
  // In a bitmap header a negative height means that the top row comes first. FrameValue relies on
  // that order when it steps y rows from the start of the buffer.
  EXPECT_EQ(h->biHeight, -c.height);
  EXPECT_EQ(h->biSizeImage, img.FrameSize());
}

// Divisions round down: 410 columns in 4 frames give 102 each and leave 2 unused. Frames may begin
// inside a byte: with 37 one-bit columns in 2 frames, the second starts at column 18, the third
// bit of the third byte. The limit of sixteen works in two ways: a given count of 17 is refused,
// while a width of 1 on 50 columns would give 50 frames and the first 16 are kept.
const StripCase kStripCases[] = {
    {"CountGivenDividesTheWidth", 400, 50, 24, false, -1, 4, 100, 4, 3},
    {"WidthGivenGivesTheCount", 400, 50, 24, false, 100, -1, 100, 4, 3},
    {"LeftoverColumnsAreUnused", 410, 5, 24, false, -1, 4, 102, 4, 3},
    {"BottomUpFile", 40, 6, 24, false, -1, 4, 10, 4, 3},
    {"TopDownFile", 40, 6, 24, true, -1, 4, 10, 4, 3},
    {"EightBits", 44, 3, 8, false, -1, 4, 11, 4, 1},
    {"FourBitsWidenToIndexBytes", 23, 3, 4, false, -1, 4, 5, 4, 1},
    {"OneBitWidensToIndexBytes", 37, 2, 1, true, -1, 2, 18, 2, 1},
    {"SixteenBits", 30, 4, 16, false, -1, 3, 10, 3, 2},
    {"ThirtyTwoBits", 8, 2, 32, false, -1, 4, 2, 4, 4},
    {"MoreThanSixteenFramesKeepTheFirstSixteen", 50, 2, 24, false, 1, -1, 1, 16, 3},
    {"OneFrame", 7, 3, 24, false, -1, 1, 7, 1, 3},
    {"CountZeroIsRefused", 40, 4, 24, false, -1, 0, 0, 0, 0},
    {"CountSeventeenIsRefused", 40, 4, 24, false, -1, 17, 0, 0, 0},
    {"NarrowerThanTheCountIsRefused", 3, 4, 24, false, -1, 4, 0, 0, 0},
    {"FrameWiderThanThePictureIsRefused", 40, 4, 24, false, 41, -1, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Strips, StripGeometryTest, testing::ValuesIn(kStripCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ImageFileTest, FrameBitmapsHoldTheFramesTopRowFirst) {
  CImageFile img;
  const std::u16string path = dir.Write("s.bmp", strip::PatternBmp(20, 3, 24));
  ASSERT_EQ(img.Load(path.c_str(), -1, 4), 1);
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  // Reads the bitmap itself and not the frame buffer, so it also covers the step from one to the
  // other.
  ASSERT_TRUE(plathost::ReadBitmapRgb(img.GetFrameBitmap(2), &w, &h, &rgb));
  ASSERT_EQ(w, 5);
  ASSERT_EQ(h, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      // The picture has 20 columns in 4 frames, so each is 5 wide and frame 2 starts at column 10.
      const uint32_t want = PatternValue(24, 10 + x, y);
      // These rows have no padding and the bytes run red, green, blue, unlike the frame buffer, so
      // the offset and the shifts differ from those in FrameValue.
      const uint8_t *p = &rgb[size_t(y * 5 + x) * 3];
      EXPECT_EQ((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2], want) << x << "," << y;
    }
}

struct BadFileCase {
  const char *name;
  std::vector<uint8_t> (*make)();
};

// The headers stay intact and still promise the full picture; only the last 10 bytes of pixels are
// gone.
std::vector<uint8_t> Truncated() {
  std::vector<uint8_t> f = strip::PatternBmp(40, 10, 24);
  f.resize(f.size() - 10);
  return f;
}
std::vector<uint8_t> PixelsPastTheEnd() {
  std::vector<uint8_t> f = strip::PatternBmp(40, 10, 24);
  // The offset is a little-endian field at byte 10. With these two bytes it reads 0xFFF0, or
  // 65520, while the pixels take only 10 rows of 120 bytes.
  f[10] = 0xF0;  // pixel data offset far beyond the file
  f[11] = 0xFF;
  return f;
}
// A BMP starts with a 14-byte file header and a 40-byte information header, so 53 bytes is one
// short of both.
std::vector<uint8_t> ShorterThanTheHeaders() { return std::vector<uint8_t>(53, 0); }
std::vector<uint8_t> HugeHeight() {
  std::vector<uint8_t> f = strip::PatternBmp(40, 10, 24);
  // The height field starts at byte 22, and its third byte counts in steps of 65536. At 120 bytes
  // a row the claimed picture needs nearly a thousand million bytes, far more than the file holds.
  f[22 + 2] = 0x7F;  // height 0x007F000A
  return f;
}
std::vector<uint8_t> ColourTableIntoPixels() {
  std::vector<uint8_t> f = strip::PatternBmp(40, 10, 8);
  // The number of colours used is the field at byte 46. 4096 entries of four bytes make a table of
  // 16384 bytes, which would run over the 400 bytes of pixels and past the end of the file.
  f[46] = 0x00;  // 4096 colours claimed
  f[47] = 0x10;
  return f;
}
std::vector<uint8_t> ZeroWidth() {
  std::vector<uint8_t> f = strip::PatternBmp(40, 10, 24);
  // The width of 40 fits in the lowest byte of its field, so clearing that byte makes the width
  // zero.
  f[18] = 0;
  return f;
}
std::vector<uint8_t> UnknownDepth() {
  std::vector<uint8_t> f = strip::PatternBmp(40, 10, 24);
  // The bit count is the field at byte 28, and 7 is not a depth that the format has.
  f[28] = 7;
  return f;
}

const BadFileCase kBadFiles[] = {
    {"Truncated", Truncated},     {"PixelsPastTheEnd", PixelsPastTheEnd}, {"ShorterThanTheHeaders", ShorterThanTheHeaders},
    {"HugeHeight", HugeHeight},   {"ColourTableIntoPixels", ColourTableIntoPixels},
    {"ZeroWidth", ZeroWidth},     {"UnknownDepth", UnknownDepth},
};

class BadStripTest : public ImageFileTest, public testing::WithParamInterface<BadFileCase> {};

TEST_P(BadStripTest, IsRefusedAndKeepsThePictureLoadedBefore) {
  CImageFile img;
  // The upper-case extension matters. A path ending in ".bmp" is read again on every load, so the
  // last check, that the bitmap is still the same one, could not be relied on.
  const std::u16string good = dir.Write("good.BMP", strip::PatternBmp(8, 2, 24));
  ASSERT_EQ(img.Load(good.c_str(), -1, 4), 1);
  const HBITMAP before = img.GetFrameBitmap(0);
  const std::u16string bad = dir.Write("bad.BMP", GetParam().make());
  EXPECT_EQ(img.Load(bad.c_str(), -1, 4), 0);
  // A refused file may not disturb the object: the bitmap handle, the frame width and the stored
  // path all have to be those of the good file.
  EXPECT_EQ(img.GetFrameBitmap(0), before);
  EXPECT_EQ(img.GetFrameWidth(), 2);
  EXPECT_EQ(std::u16string(img.Path()), good);
  // Nothing was taken for the failed path, so loading the good one again
  // still does nothing.
  EXPECT_EQ(img.Load(good.c_str(), -1, 4), 1);
  EXPECT_EQ(img.GetFrameBitmap(0), before);
}

INSTANTIATE_TEST_SUITE_P(Files, BadStripTest, testing::ValuesIn(kBadFiles),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ImageFileTest, TheSamePathLoadsOnceUnlessItsExtensionIsLowerCase) {
  // The widths tell which contents are held: with 4 frames, 8 columns give a frame width of 2 and
  // 12 columns give 3.
  const std::vector<uint8_t> first = strip::PatternBmp(8, 2, 24), other = strip::PatternBmp(12, 2, 24);
  for (const char *name : {"upper.BMP", "lower.bmp"}) {
    CImageFile img;
    const std::u16string path = dir.Write(name, first);
    ASSERT_EQ(img.Load(path.c_str(), -1, 4), 1);
    ASSERT_EQ(img.GetFrameWidth(), 2);
    // Puts the other picture under the same path. The second Load returns 1 in both cases, so only
    // the frame width shows whether the file was read again.
    dir.Write(name, other);
    EXPECT_EQ(img.Load(path.c_str(), -1, 4), 1);
    // The stored path carries the upper-case extension, so only the
    // lower-case spelling differs from it and is read again.
    const bool lower = std::string(name) == "lower.bmp";
    EXPECT_EQ(img.GetFrameWidth(), lower ? 3 : 2) << name;
  }
}

TEST_F(ImageFileTest, AFailedLoadIsTriedAgainForTheSamePath) {
  CImageFile img;
  // The upper-case extension is needed here too: with it, a path remembered from the failed load
  // would match the second call, and the repaired file would not be read.
  const std::u16string path = dir.Write("late.BMP", ShorterThanTheHeaders());
  EXPECT_EQ(img.Load(path.c_str(), -1, 4), 0);
  dir.Write("late.BMP", strip::PatternBmp(8, 2, 24));
  EXPECT_EQ(img.Load(path.c_str(), -1, 4), 1);
  EXPECT_NE(img.GetFrameBitmap(3), nullptr);
}

TEST_F(ImageFileTest, OtherExtensionsLoadNothingAndAreNoFailure) {
  CImageFile img;
  const std::u16string good = dir.Write("a.BMP", strip::PatternBmp(8, 2, 24));
  ASSERT_EQ(img.Load(good.c_str(), -1, 4), 1);
  const HBITMAP before = img.GetFrameBitmap(0);
  for (const char16_t *p : {u"\\x\\picture.png", u"\\x\\noextension", u""}) {
    // A result of 1 does not mean that a new picture was loaded. For a path with another
    // extension, or none, the call succeeds and the picture held before stays.
    EXPECT_EQ(img.Load(p, -1, 4), 1);
    EXPECT_EQ(img.GetFrameBitmap(0), before);
  }
}

TEST_F(ImageFileTest, RefusesMissingFilesAndPathsTooLongForTheirBuffer) {
  CImageFile img;
  EXPECT_EQ(img.Load(nullptr, -1, 4), 0);
  EXPECT_EQ(img.Load(dir.Device("missing.bmp").c_str(), -1, 4), 0);
  // A name that makes the path MAX_PATH characters long is refused, not cut.
  const size_t folder = dir.Device("x").size() - 1;  // the folder and its separator
  // The folder, the n's and the four characters of ".bmp" add up to exactly MAX_PATH, which leaves
  // no room for the terminator in a buffer of that size.
  std::string name(MAX_PATH - folder - 4, 'n');
  // The file really is written, and its length is checked next, so the refusal comes from the
  // length of the path and not from a missing file.
  const std::u16string path = dir.Write(name + ".bmp", strip::PatternBmp(8, 2, 24));
  ASSERT_EQ(path.size(), size_t(MAX_PATH));
  EXPECT_EQ(img.Load(path.c_str(), -1, 4), 0);
  // One character less gives MAX_PATH - 1 characters plus the terminator, the longest path that
  // still loads.
  const std::u16string fits = dir.Write(name.substr(1) + ".bmp", strip::PatternBmp(8, 2, 24));
  EXPECT_EQ(img.Load(fits.c_str(), -1, 4), 1);
}

struct FolderCase {
  const char *name;
  const char16_t *module;
  const char16_t *app;   // null: none
  const char16_t *skin;  // null: none
};

class AppFolderTest : public testing::TestWithParam<FolderCase> {
 protected:
  // The module path is shared by the whole process, so it is reset for the tests that follow.
  void TearDown() override { plathost::SetModulePath(u""); }
};

TEST_P(AppFolderTest, GivesTheExecutablesFolderAndItsSkinFolder) {
  const FolderCase &c = GetParam();
  plathost::SetModulePath(c.module);
  CAppFolder folder;
  LPCWSTR app = folder.GetAppFolder();
  // An empty folder and no folder are different answers. For a program at the root the application
  // folder is the empty string, and null is kept for a path without a backslash.
  if (c.app) {
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(std::u16string(app), c.app);
  } else {
    EXPECT_EQ(app, nullptr);
  }
  LPCWSTR skin = folder.GetSkinFolder();
  if (c.skin) {
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(std::u16string(skin), c.skin);
  } else {
    EXPECT_EQ(skin, nullptr);
  }
  // Asked again, the answer is the same (nothing appended twice).
  if (c.skin) {
    EXPECT_EQ(std::u16string(folder.GetSkinFolder()), c.skin);
  }
}

// The folder is what stands before the last backslash, and "\Skin" is added to it. At the root
// that part is empty, so the skin folder becomes "\Skin". Without a backslash both answers are
// null.
const FolderCase kFolders[] = {
    {"Nested", u"\\Storage\\App\\host.exe", u"\\Storage\\App", u"\\Storage\\App\\Skin"},
    {"AtTheRoot", u"\\host.exe", u"", u"\\Skin"},
    {"NoBackslash", u"host.exe", nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Paths, AppFolderTest, testing::ValuesIn(kFolders),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
