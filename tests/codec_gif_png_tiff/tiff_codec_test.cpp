// The TIFF reader on files the test writes itself: every kind of page
// libtiff writes (RGB, RGBA, grey, palette, bilevel; strips or tiles;
// uncompressed, LZW, Deflate, PackBits) arrives as the written pixels,
// pages of a multi-page file are counted and sized, and damaged
// directory chains and strips are refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "corpus_support.h"
#include "damaged_files.h"
#include "raster_rows.h"
#include "tiff_reader.h"
#include "tiff_writer.h"

namespace {

using pictures::Image;
using pictures::TiffPage;

std::vector<uint8_t> Encode(const std::vector<TiffPage> &pages, const std::string &) {
  return damaged::EncodeTiff(pages);
}

// What a page shows: grey and bilevel pages take the red channel (black
// or white for bilevel), alpha is flattened over grey 0x808080.
corpus::Rgb Shown(const TiffPage &page) {
  corpus::Rgb out;
  out.width = page.image.width, out.height = page.image.height;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const uint8_t *p = page.image.At(x, y);
      for (int c = 0; c < 3; ++c) {
        int v = p[c];
        if (page.kind == TiffPage::Kind::kGrey) v = p[0];
        if (page.kind == TiffPage::Kind::kBilevel) v = p[0] >= 128 ? 255 : 0;
        if (page.kind == TiffPage::Kind::kRgba) v = (v * p[3] + 0x80 * (255 - p[3])) / 255;
        out.rgb.push_back(uint8_t(v));
      }
    }
  return out;
}

TiffPage Page(int w, int h, TiffPage::Kind kind, TiffPage::Compression compression, int tile = 0) {
  TiffPage p;
  p.image = pictures::Scene(w, h);
  if (kind == TiffPage::Kind::kRgba)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p.image.At(x, y)[3] = uint8_t(x * 255 / std::max(1, w - 1));
  if (kind == TiffPage::Kind::kPalette) {
    p.image = pictures::Solid(w, h, 0x3060C0);  // two colours
    pictures::DrawNumber(&p.image, 42, 1, 1, 2, 0xF8F800);
  }
  p.kind = kind;
  p.compression = compression;
  p.rowsPerStrip = 5;
  p.tileSize = tile;
  return p;
}

struct PageRow {
  const char *name;
  TiffPage page;
};

class TiffPages : public ::testing::TestWithParam<PageRow> {};

TEST_P(TiffPages, ArriveAsTheWrittenPixels) {
  const TiffPage &page = GetParam().page;
  const std::vector<uint8_t> bytes = Encode({page}, GetParam().name);
  ASSERT_FALSE(bytes.empty());
  ZrMemorySource src(bytes.data(), bytes.size());
  zrtiff::PageInfo info;
  ASSERT_EQ(zrtiff::ReadPageInfo(src, &info), zrtiff::Status::kOk);
  EXPECT_EQ(info.pageCount, 1);
  ZrMemorySource pageSrc(bytes.data(), bytes.size());
  zrtiff::Page got;
  ASSERT_EQ(zrtiff::ReadPage(pageSrc, 0, &got), zrtiff::Status::kOk);
  EXPECT_EQ(info.largestBytes, zrtiff::DeliveredBytes(got.width, got.height));
  EXPECT_LE(corpus::MaxRgb565Difference(corpus::FromTopDownBgr(got.pixels.get(), got.width, got.height), Shown(page)),
            1);
}

using C = TiffPage::Compression;
using K = TiffPage::Kind;
INSTANTIATE_TEST_SUITE_P(
    Kinds, TiffPages,
    ::testing::Values(PageRow{"RgbNone", Page(37, 23, K::kRgb, C::kNone)},
                      PageRow{"RgbLzwStrips", Page(41, 29, K::kRgb, C::kLzw)},
                      PageRow{"RgbDeflate", Page(17, 13, K::kRgb, C::kDeflate)},
                      PageRow{"RgbPackBits", Page(33, 9, K::kRgb, C::kPackBits)},
                      // Tiles reaching past the right and bottom edges.
                      PageRow{"RgbTiles", Page(70, 40, K::kRgb, C::kLzw, 32)},
                      PageRow{"RgbaOverGrey", Page(30, 20, K::kRgba, C::kDeflate)},
                      PageRow{"Grey", Page(25, 19, K::kGrey, C::kLzw)},
                      PageRow{"Palette", Page(30, 14, K::kPalette, C::kNone)},
                      PageRow{"Bilevel", Page(21, 11, K::kBilevel, C::kPackBits)},
                      PageRow{"OnePixel", Page(1, 1, K::kRgb, C::kNone)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TiffCodec, PagesAreCountedSizedAndReadInOrder) {
  const std::vector<TiffPage> pages = {Page(32, 24, K::kRgb, C::kLzw), Page(16, 40, K::kGrey, C::kNone),
                                       Page(9, 7, K::kPalette, C::kDeflate)};
  const std::vector<uint8_t> bytes = Encode(pages, "three.tif");
  ZrMemorySource src(bytes.data(), bytes.size());
  zrtiff::PageInfo info;
  ASSERT_EQ(zrtiff::ReadPageInfo(src, &info), zrtiff::Status::kOk);
  ASSERT_EQ(info.pageCount, 3);
  uint64_t largest = 0;
  for (int p = 0; p < 3; ++p) {
    ZrMemorySource pageSrc(bytes.data(), bytes.size());
    zrtiff::Page page;
    ASSERT_EQ(zrtiff::ReadPage(pageSrc, p, &page), zrtiff::Status::kOk) << p;
    largest = std::max(largest, zrtiff::DeliveredBytes(page.width, page.height));
    EXPECT_LE(corpus::MaxRgb565Difference(corpus::FromTopDownBgr(page.pixels.get(), page.width, page.height),
                                          Shown(pages[size_t(p)])),
              1)
        << "page " << p;
  }
  EXPECT_EQ(info.largestBytes, largest);
  ZrMemorySource past(bytes.data(), bytes.size());
  zrtiff::Page none;
  EXPECT_EQ(zrtiff::ReadPage(past, 3, &none), zrtiff::Status::kNoPage);
}

std::vector<uint8_t> TwoPages() { return Encode({Page(20, 10, K::kRgb, C::kNone), Page(10, 20, K::kRgb, C::kNone)}, "two.tif"); }

struct BrokenRow {
  const char *name;
  std::function<std::vector<uint8_t>()> file;
  zrtiff::Status count;  // what ReadPageInfo says
  bool pageRead;         // whether page 0 may still be read
};

class BrokenTiff : public ::testing::TestWithParam<BrokenRow> {};

TEST_P(BrokenTiff, IsRefused) {
  const BrokenRow &row = GetParam();
  const std::vector<uint8_t> bytes = row.file();
  ASSERT_FALSE(bytes.empty());
  ZrMemorySource src(bytes.data(), bytes.size());
  zrtiff::PageInfo info;
  EXPECT_EQ(zrtiff::ReadPageInfo(src, &info), row.count);
  ZrMemorySource pageSrc(bytes.data(), bytes.size());
  zrtiff::Page page;
  const zrtiff::Status read = zrtiff::ReadPage(pageSrc, 0, &page);
  if (!row.pageRead) {
    EXPECT_NE(read, zrtiff::Status::kOk);
    EXPECT_EQ(page.pixels, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenTiff,
    ::testing::Values(BrokenRow{"VersionNot42", [] { return damaged::TiffBadVersion(TwoPages()); },
                                zrtiff::Status::kNotTiff, false},
                      // The second directory points back to the first:
                      // damaged, not a shorter file.
                      BrokenRow{"DirectoryChainLoops", [] { return damaged::TiffChainLoops(TwoPages()); },
                                zrtiff::Status::kBadData, false},
                      // Strip byte counts reaching past the end of the
                      // file: libtiff would recompute them and show a guess.
                      BrokenRow{"StripsPastTheEnd",
                                [] { return damaged::TiffStripPastTheEnd(Encode({damaged::OneStripPage(20, 10)}, "")); },
                                zrtiff::Status::kOk, false}),
    [](const auto &info) { return std::string(info.param.name); });

// The raster row as delivered rows: the shuffle kernel against the plain
// loop, for every row width up to 40 (tails of every length), opaque rows
// and rows with transparency, and with the bytes right after the row left
// alone.
TEST(TiffCodec, RasterRowsMatchThePlainLoop) {
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return uint8_t(seed >> 16);
  };
  for (uint32_t w = 1; w <= 40; ++w) {
    for (bool opaque : {true, false}) {
      std::vector<uint8_t> raster(size_t(w) * 4);
      for (size_t i = 0; i < raster.size(); ++i) raster[i] = (opaque && i % 4 == 3) ? 255 : next();
      std::vector<uint8_t> fast(size_t(w) * 3 + 8, 0xEE), plain(fast.size(), 0xEE);
      zrtiff::RasterRowToBgr(raster.data(), fast.data(), w);
      zrtiff::RasterRowToBgrPlain(raster.data(), plain.data(), w);
      EXPECT_EQ(fast, plain) << "width " << w << (opaque ? " opaque" : " with alpha");
      EXPECT_EQ(plain[3 * w], 0xEE);
      if (opaque) {
        EXPECT_EQ(plain[0], raster[2]);  // blue first
      }
    }
  }
}

TEST(TiffCodec, DeliveredBytesUseTheDibRowLength) {
  EXPECT_EQ(zrtiff::DeliveredBytes(1000, 1000), 3000000u);
  EXPECT_EQ(zrtiff::DeliveredBytes(1, 1), 4u);
  EXPECT_EQ(zrtiff::DeliveredBytes(70, 1000), 212000u);
  // 64-bit: no wrap for the largest sides a file can claim.
  EXPECT_EQ(zrtiff::DeliveredBytes(0xFFFFFFFFu, 0xFFFFFFFFu), ((uint64_t(24) * 0xFFFFFFFFu + 31) / 32) * 4 * 0xFFFFFFFFu);
}

}  // namespace
