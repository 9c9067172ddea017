// The bitmap file reader: broken files, and small files made from recipes
// for each header, depth and compression rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp_decode.h"
#include "formats/bmp_reader.h"
#include "picture_support.h"

namespace {

using bmp_decode::Decode;
using bmp_decode::Decoded;
using bmp_decode::Shown;
using bmp_decode::U32;
using picture::BmpRecipe;
using picture::MakeBmp;
using picture::PackRows;

struct BadCase {
  const char *file;
  BmpStatus want;
};
class BadBmp : public testing::TestWithParam<BadCase> {};

TEST_P(BadBmp, IsRefusedBeforeAnythingLargeIsNeeded) {
  const BadCase c = GetParam();
  const Decoded d = Decode(picture::BrokenBmp(c.file));
  EXPECT_EQ(d.status, c.want) << BmpStatusName(d.status);
  // Nothing is allocated for a file that cannot hold its rows.
  if (c.want != BmpStatus::kOk) {
    EXPECT_TRUE(d.pixels.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bad, BadBmp,
    testing::Values(BadCase{"bmp_absurd_100000x100000.bmp", BmpStatus::kShort},
                    BadCase{"bmp_bad_magic.bmp", BmpStatus::kBadFile},
                    // Colours used 1000 (> 256): the table would run into
                    // the pixels.
                    BadCase{"bmp_colours_used_too_many.bmp", BmpStatus::kBadFile},
                    BadCase{"bmp_overflow_imagesize.bmp", BmpStatus::kShort},
                    BadCase{"bmp_overflow_rowsize.bmp", BmpStatus::kShort},
                    BadCase{"bmp_truncated_header.bmp", BmpStatus::kBadFile},
                    BadCase{"bmp_truncated_pixels.bmp", BmpStatus::kShort},
                    BadCase{"bmp_zero_width.bmp", BmpStatus::kBadFile}),
    [](const testing::TestParamInfo<BadCase> &i) {
      std::string n = i.param.file;
      for (char &c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(BadBmpSizes, AreComputedIn64Bits) {
  BmpLayout l;
  MemoryBmpSource a(nullptr, 0);
  const auto file = picture::BrokenBmp("bmp_overflow_rowsize.bmp");
  MemoryBmpSource src(file.data(), file.size());
  ASSERT_EQ(ReadBmpHeaders(src, &l), BmpStatus::kOk);
  EXPECT_EQ(l.RowLength(), 0x20000004u);  // 32-bit arithmetic would give 4
  const auto big = picture::BrokenBmp("bmp_overflow_imagesize.bmp");
  MemoryBmpSource src2(big.data(), big.size());
  ASSERT_EQ(ReadBmpHeaders(src2, &l), BmpStatus::kOk);
  EXPECT_EQ(l.PixelBytes(), uint64_t(1) << 32);  // 32-bit arithmetic would give 0
}

// ------------------------------------------------------------ recipes

TEST(BmpRecipes, RowLengthsFollowTheDibRule) {
  BmpLayout l;
  l.bitsPerPixel = 24;
  l.width = 1;
  EXPECT_EQ(l.RowLength(), 4u);
  l.bitsPerPixel = 1;
  l.width = 33;
  EXPECT_EQ(l.RowLength(), 8u);
}

TEST(BmpRecipes, HeadersThatCannotBeReadRightAreRefused) {
  struct Row {
    const char *name;
    BmpRecipe r;
  };
  std::vector<Row> rows;
  BmpRecipe base;
  base.pixelData.assign(4, 0);
  auto with = [&](const char *name, auto change) {
    BmpRecipe r = base;
    change(r);
    rows.push_back({name, r});
  };
  with("header size 20", [](BmpRecipe &r) { r.headerSize = 20; });
  with("header size 39", [](BmpRecipe &r) { r.headerSize = 39; });
  with("depth 2", [](BmpRecipe &r) { r.bitsPerPixel = 2; });
  with("depth 0", [](BmpRecipe &r) { r.bitsPerPixel = 0; });
  with("width -1", [](BmpRecipe &r) { r.width = -1; });
  with("height 0", [](BmpRecipe &r) { r.height = 0; });
  with("compression 4", [](BmpRecipe &r) { r.compression = 4; });
  with("RLE8 at 24 bits", [](BmpRecipe &r) { r.compression = 1; });
  with("RLE4 at 8 bits", [](BmpRecipe &r) {
    r.compression = 2;
    r.bitsPerPixel = 8;
  });
  with("bit fields at 8 bits", [](BmpRecipe &r) {
    r.compression = 3;
    r.bitsPerPixel = 8;
  });
  with("13 bytes", [](BmpRecipe &r) { r.cutAt = 13; });
  with("cut in the information header", [](BmpRecipe &r) { r.cutAt = 30; });
  for (const Row &row : rows) {
    const auto file = MakeBmp(row.r);
    MemoryBmpSource src(file.data(), file.size());
    BmpLayout l;
    EXPECT_EQ(ReadBmpHeaders(src, &l), BmpStatus::kBadFile) << row.name;
  }
}

TEST(BmpRecipes, TopDownRowsComeOutTheRightWayUp) {
  const std::vector<uint32_t> topFirst = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0x654321, 0xABCDEF};
  for (bool topDown : {false, true}) {
    BmpRecipe r;
    r.width = 2;
    r.height = 3;
    r.topDown = topDown;
    r.pixelData = PackRows(2, 3, 24, topFirst, topDown);
    const Decoded d = Decode(MakeBmp(r));
    ASSERT_EQ(d.status, BmpStatus::kOk);
    EXPECT_EQ(d.layout.height, 3);
    EXPECT_EQ(d.layout.topDown, topDown);
    EXPECT_EQ(d.pixels, PackRows(2, 3, 24, topFirst, true)) << topDown;
  }
}

TEST(BmpRecipes, OverstatedColourTableIsClampedWhenItEndsBeforeThePixels) {
  BmpRecipe r;
  r.width = 4;
  r.bitsPerPixel = 4;
  r.coloursUsed = 20;  // more than a 4-bit table can have, all present in the file
  for (uint32_t i = 0; i < 20; ++i) r.palette.push_back(0x010101u * (i + 1));
  r.pixelData = {0x01, 0x10, 0, 0};
  const Decoded d = Decode(MakeBmp(r));
  ASSERT_EQ(d.status, BmpStatus::kOk);
  EXPECT_EQ(d.layout.coloursInFile, 16u);
  ASSERT_EQ(d.header.size(), 40u + 16 * 4);
  EXPECT_EQ(U32(d.header.data() + 32), 16u);  // colours used in the kept header
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(U32(d.header.data() + 40 + 4 * i), 0x010101u * (i + 1)) << i;
}

TEST(BmpRecipes, ColourTableRunningIntoThePixelsIsRefused) {
  // Colours used 1000 at 4 bits with two entries before the pixels: the
  // table would reach into (and past) the pixel data, so the header is bad.
  BmpRecipe r;
  r.width = 4;
  r.bitsPerPixel = 4;
  r.coloursUsed = 1000;
  r.palette = {0x112233, 0x445566};
  r.pixelData = {0x01, 0x10, 0, 0};
  EXPECT_EQ(Decode(MakeBmp(r)).status, BmpStatus::kBadFile);
}

TEST(BmpRecipes, ShortColourTableIsPaddedToTheDepth) {
  BmpRecipe r;
  r.width = 4;
  r.bitsPerPixel = 4;
  r.pixelData = {0x01, 0x10, 0, 0};
  // Colours used below the depth's count: the table is still padded to 16.
  r.coloursUsed = 2;
  const Decoded few = Decode(MakeBmp(r));
  ASSERT_EQ(few.status, BmpStatus::kOk);
  EXPECT_EQ(few.layout.coloursInFile, 2u);
  EXPECT_EQ(few.header.size(), 40u + 16 * 4);
}

TEST(BmpRecipes, PaletteLiesAfterTheHeadersOwnSize) {
  BmpRecipe r;
  r.width = 2;
  r.bitsPerPixel = 8;
  r.headerSize = 124;  // a V5 header
  r.coloursUsed = 2;
  r.palette = {0xFF0000, 0x00FF00};
  r.pixelData = {1, 0, 0, 0};
  const Decoded d = Decode(MakeBmp(r));
  ASSERT_EQ(d.status, BmpStatus::kOk);
  const picture::Rgb shown = Shown(d);
  EXPECT_EQ(shown.rgb, (std::vector<uint8_t>{0, 255, 0, 255, 0, 0}));
  EXPECT_EQ(U32(d.header.data()), 40u);  // the kept header describes itself
}

TEST(BmpRecipes, CoreHeaderHas16BitSizesAndThreeByteColours) {
  BmpRecipe r;
  r.headerSize = 12;
  r.width = 3;
  r.height = 2;
  r.bitsPerPixel = 1;
  r.palette = {0x000000, 0xFFFFFF};
  r.pixelData = PackRows(3, 2, 1, {1, 0, 1, 0, 1, 0}, false);
  const Decoded d = Decode(MakeBmp(r));
  ASSERT_EQ(d.status, BmpStatus::kOk);
  EXPECT_TRUE(d.layout.coreHeader);
  EXPECT_EQ(d.layout.width, 3);
  EXPECT_EQ(d.layout.height, 2);
  const picture::Rgb shown = Shown(d);
  EXPECT_EQ(shown.rgb, (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0}));
}

TEST(BmpRecipes, Rle8EscapesDecode) {
  // 4 x 3, bottom line first: a run of 3 x index 5, end of line; an
  // absolute run 1 2 3 (padded), end of line; delta (2, 0) then 1 x 7,
  // end of picture. Pixels never written are index 0.
  BmpRecipe r;
  r.width = 4;
  r.height = 3;
  r.bitsPerPixel = 8;
  r.compression = 1;
  r.coloursUsed = 8;
  for (int i = 0; i < 8; ++i) r.palette.push_back(uint32_t(i * 0x101010));
  r.pixelData = {3, 5, 0, 0, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 0, 1, 7, 0, 1};
  const Decoded d = Decode(MakeBmp(r));
  ASSERT_EQ(d.status, BmpStatus::kOk);
  const std::vector<uint8_t> want = {0, 0, 7, 0, 1, 2, 3, 0, 5, 5, 5, 0};  // top row first, 4-byte rows
  EXPECT_EQ(d.pixels, want);
  // Without the end-of-picture escape the data ends early.
  r.pixelData.resize(r.pixelData.size() - 2);
  EXPECT_EQ(Decode(MakeBmp(r)).status, BmpStatus::kShort);
}

TEST(BmpRecipes, Rle4RunsAlternateNibbles) {
  // 5 x 1: an encoded run of 3 alternating 0x9A, then an absolute run of
  // 3 (4, B, 6; the last one falls outside the picture), end of picture.
  BmpRecipe r;
  r.width = 5;
  r.height = 1;
  r.bitsPerPixel = 4;
  r.compression = 2;
  r.pixelData = {3, 0x9A, 0, 3, 0x4B, 0x60, 0, 1};
  const Decoded d = Decode(MakeBmp(r));
  ASSERT_EQ(d.status, BmpStatus::kOk);
  EXPECT_EQ(d.pixels, (std::vector<uint8_t>{0x9A, 0x94, 0xB0, 0x00}));
}

TEST(BmpRecipes, BitFieldPixelsShowAsTheMasksSay) {
  // 32 bits with red and blue masks swapped against the usual layout, and
  // 16 bits at 4-4-4: both come out as the masks mean them.
  BmpRecipe r32;
  r32.width = 1;
  r32.bitsPerPixel = 32;
  r32.compression = 3;
  r32.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
  r32.pixelData = {0x11, 0x22, 0x33, 0x00};  // red 0x11, green 0x22, blue 0x33
  const Decoded d32 = Decode(MakeBmp(r32));
  ASSERT_EQ(d32.status, BmpStatus::kOk);
  EXPECT_EQ(Shown(d32).rgb, (std::vector<uint8_t>{0x11, 0x22, 0x33}));

  BmpRecipe r16;
  r16.width = 2;
  r16.bitsPerPixel = 16;
  r16.compression = 3;
  r16.masks = {0x0F00, 0x00F0, 0x000F};
  r16.pixelData = {0x00, 0x0F, 0xF0, 0x00};  // pure red, pure green
  const Decoded d16 = Decode(MakeBmp(r16));
  ASSERT_EQ(d16.status, BmpStatus::kOk);
  EXPECT_EQ(Shown(d16).rgb, (std::vector<uint8_t>{248, 0, 0, 0, 252, 0}));
}

TEST(BmpRecipes, AlphaIsBlendedOverGreyUnlessEveryAlphaIsZero) {
  BmpRecipe r;
  r.width = 2;
  r.bitsPerPixel = 32;
  r.compression = 3;
  r.headerSize = 124;
  r.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  r.pixelData = {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};  // transparent white, opaque white
  const Decoded d = Decode(MakeBmp(r));
  ASSERT_EQ(d.status, BmpStatus::kOk);
  EXPECT_EQ(Shown(d).rgb, (std::vector<uint8_t>{0x80, 0x80, 0x80, 0xFF, 0xFF, 0xFF}));
  r.pixelData = {0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60, 0x00};
  EXPECT_EQ(Shown(Decode(MakeBmp(r))).rgb, (std::vector<uint8_t>{0x30, 0x20, 0x10, 0x60, 0x50, 0x40}));
}

TEST(BmpRecipes, ShortPixelDataIsReportedAsShortAndKeepsTheRowsItGot) {
  BmpRecipe r;
  r.width = 5;
  r.height = 9;
  for (int row = 0; row < 9; ++row) r.pixelData.insert(r.pixelData.end(), 16, uint8_t(0x40 + row));  // file order
  const auto full = MakeBmp(r);
  const Decoded whole = Decode(full);
  ASSERT_EQ(whole.status, BmpStatus::kOk);
  EXPECT_EQ(whole.pixels[0], 0x48);  // the last row stored is the top row
  {
    // Cut after six whole rows and a bit: the six bottom rows are in place.
    std::vector<uint8_t> part(full.begin(), full.end() - 16 * 3 + 5);
    MemoryBmpSource src(part.data(), part.size());
    BmpLayout l;
    ASSERT_EQ(ReadBmpHeaders(src, &l), BmpStatus::kOk);
    std::vector<uint8_t> rows(l.PixelBytes());
    EXPECT_EQ(ReadBmpPixels(src, l, rows.data(), rows.size(), nullptr), BmpStatus::kShort);
    for (int y = 3; y < 9; ++y) EXPECT_EQ(rows[size_t(y) * 16], 0x40 + (8 - y)) << "row " << y;
  }
  for (size_t cut : {full.size() - 1, full.size() * 2 / 3, size_t(60)}) {
    std::vector<uint8_t> part(full.begin(), full.begin() + long(cut));
    EXPECT_EQ(Decode(part).status, BmpStatus::kShort) << cut;
    // Read row by row as well, without the up-front check.
    MemoryBmpSource src(part.data(), part.size());
    BmpLayout l;
    ASSERT_EQ(ReadBmpHeaders(src, &l), BmpStatus::kOk);
    std::vector<uint8_t> rows(l.PixelBytes());
    EXPECT_EQ(ReadBmpPixels(src, l, rows.data(), rows.size(), nullptr), BmpStatus::kShort) << cut;
  }
}

TEST(BmpRecipes, ReadingStopsWhenAsked) {
  BmpRecipe r;
  r.width = 4;
  r.height = 4;
  r.pixelData.assign(16 * 4, 0);
  const auto file = MakeBmp(r);
  MemoryBmpSource src(file.data(), file.size());
  BmpLayout l;
  ASSERT_EQ(ReadBmpHeaders(src, &l), BmpStatus::kOk);
  std::vector<uint8_t> rows(l.PixelBytes());
  const std::atomic<bool> stop{true};
  EXPECT_EQ(ReadBmpPixels(src, l, rows.data(), rows.size(), &stop), BmpStatus::kStopped);
}

TEST(BmpRecipes, ResultCodes) {
  EXPECT_EQ(BmpResultCode(BmpStatus::kOk), 0u);
  EXPECT_EQ(BmpResultCode(BmpStatus::kCannotOpen), 0x80000003u);
  EXPECT_EQ(BmpResultCode(BmpStatus::kBadFile), 0x80000005u);
  EXPECT_EQ(BmpResultCode(BmpStatus::kMemory), 5119u);
  EXPECT_EQ(BmpResultCode(BmpStatus::kShort), 0xFFFFFFFFu);
}

}  // namespace
