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

// Small files for each header, compression and mask rule: what the reader
// reports, the rows it keeps (top row first) and what they show.
struct PixelCase {
  const char *name;
  BmpRecipe recipe;
  BmpStatus status = BmpStatus::kOk;
  std::vector<uint8_t> kept{};   // compared when given
  std::vector<uint8_t> shown{};  // RGB, compared when given
};

class PixelRecipes : public testing::TestWithParam<PixelCase> {};

TEST_P(PixelRecipes, DecodeAsTheRulesSay) {
  const PixelCase &c = GetParam();
  const Decoded d = Decode(MakeBmp(c.recipe));
  ASSERT_EQ(d.status, c.status);
  if (c.status != BmpStatus::kOk) return;
  EXPECT_EQ(d.layout.width, c.recipe.width);
  EXPECT_EQ(d.layout.height, c.recipe.height);
  EXPECT_EQ(d.layout.coreHeader, c.recipe.headerSize == 12);
  if (!c.kept.empty()) {
    EXPECT_EQ(d.pixels, c.kept);
  }
  if (!c.shown.empty()) {
    EXPECT_EQ(Shown(d).rgb, c.shown);
  }
}

// RLE8, 4 x 3, bottom line first: a run of 3 x index 5, end of line; an
// absolute run 1 2 3 (padded), end of line; delta (2, 0) then 1 x 7, end
// of picture. Pixels never written are index 0.
const std::vector<uint8_t> kRle8 = {3, 5, 0, 0, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 0, 1, 7, 0, 1};
const std::vector<uint32_t> kGreys8 = {0, 0x101010, 0x202020, 0x303030, 0x404040, 0x505050, 0x606060, 0x707070};
const BmpRecipe kRle8Recipe = {.width = 4,
                               .height = 3,
                               .bitsPerPixel = 8,
                               .compression = 1,
                               .coloursUsed = 8,
                               .palette = kGreys8,
                               .pixelData = kRle8};
// 32 bits with an alpha mask (a V5 header).
const BmpRecipe kAlpha32 = {.width = 2,
                            .bitsPerPixel = 32,
                            .headerSize = 124,
                            .compression = 3,
                            .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}};

BmpRecipe WithPixels(BmpRecipe r, std::vector<uint8_t> pixels) {
  r.pixelData = std::move(pixels);
  return r;
}

INSTANTIATE_TEST_SUITE_P(
    BmpRecipes, PixelRecipes,
    testing::Values(
        // The 12-byte core header: 16-bit sizes and three-byte colours.
        PixelCase{"core_header_one_bit",
                  {.width = 3,
                   .height = 2,
                   .bitsPerPixel = 1,
                   .headerSize = 12,
                   .palette = {0x000000, 0xFFFFFF},
                   .pixelData = PackRows(3, 2, 1, {1, 0, 1, 0, 1, 0}, false)},
                  BmpStatus::kOk,
                  {},
                  {255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0}},
        PixelCase{"rle8_escapes", kRle8Recipe, BmpStatus::kOk, {0, 0, 7, 0, 1, 2, 3, 0, 5, 5, 5, 0}},
        // Without the end-of-picture escape the data ends early.
        PixelCase{"rle8_without_the_end", WithPixels(kRle8Recipe, {kRle8.begin(), kRle8.end() - 2}), BmpStatus::kShort},
        // RLE4, 5 x 1: an encoded run of 3 alternating 0x9A, then an absolute
        // run of 3 (4, B, 6; the last one falls outside the picture).
        PixelCase{"rle4_alternating_nibbles",
                  {.width = 5, .bitsPerPixel = 4, .compression = 2, .pixelData = {3, 0x9A, 0, 3, 0x4B, 0x60, 0, 1}},
                  BmpStatus::kOk,
                  {0x9A, 0x94, 0xB0, 0x00}},
        // Red and blue masks swapped against the usual layout: red 0x11,
        // green 0x22, blue 0x33.
        PixelCase{"bit_fields_32_swapped",
                  {.width = 1,
                   .bitsPerPixel = 32,
                   .compression = 3,
                   .masks = {0x000000FF, 0x0000FF00, 0x00FF0000},
                   .pixelData = {0x11, 0x22, 0x33, 0x00}},
                  BmpStatus::kOk,
                  {},
                  {0x11, 0x22, 0x33}},
        // 16 bits at 4-4-4: pure red, pure green.
        PixelCase{"bit_fields_16_444",
                  {.width = 2,
                   .bitsPerPixel = 16,
                   .compression = 3,
                   .masks = {0x0F00, 0x00F0, 0x000F},
                   .pixelData = {0x00, 0x0F, 0xF0, 0x00}},
                  BmpStatus::kOk,
                  {},
                  {248, 0, 0, 0, 252, 0}},
        // Transparent white over grey, opaque white kept.
        PixelCase{"alpha_over_grey",
                  WithPixels(kAlpha32, {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}),
                  BmpStatus::kOk,
                  {},
                  {0x80, 0x80, 0x80, 0xFF, 0xFF, 0xFF}},
        // When every alpha is zero the alpha is not meant as alpha.
        PixelCase{"alpha_all_zero_is_ignored",
                  WithPixels(kAlpha32, {0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60, 0x00}),
                  BmpStatus::kOk,
                  {},
                  {0x30, 0x20, 0x10, 0x60, 0x50, 0x40}}),
    [](const auto &info) { return std::string(info.param.name); });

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
