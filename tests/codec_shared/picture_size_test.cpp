// The shared size rules: DIB row lengths, picture bytes that refuse to
// wrap, and the caps table (by pixel count where the layout allows it, so
// thin pictures a browser shows are within the caps).
#include <gtest/gtest.h>

#include <string>

#include "zr/picture_size.h"

namespace {

struct RowCase {
  const char *name;
  int bits;
  int64_t width;
  uint64_t bytes;
};

class DibRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(DibRows, AreWholeWords) { EXPECT_EQ(zr::DibRowBytes(GetParam().bits, GetParam().width), GetParam().bytes); }

INSTANTIATE_TEST_SUITE_P(
    Table, DibRows,
    ::testing::Values(RowCase{"one_bit_33", 1, 33, 8}, RowCase{"four_bits_17", 4, 17, 12}, RowCase{"eight_bits_3", 8, 3, 4},
                      RowCase{"sixteen_bits_3", 16, 3, 8}, RowCase{"rgb_1", 24, 1, 4}, RowCase{"rgb_641", 24, 641, 1924},
                      RowCase{"rgbx_17", 32, 17, 68},
                      // 32-bit arithmetic would wrap here.
                      RowCase{"rgb_widest", 24, 0xFFFFFFFFll, 12884901888ull}, RowCase{"no_width", 24, 0, 0},
                      RowCase{"negative_width", 24, -5, 0}, RowCase{"no_depth", 0, 100, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PictureBytes, RefusesWhatDoesNotFit) {
  uint64_t bytes = 7;
  // (2^33 - 4) x (2^31 - 1) is just below 2^64.
  EXPECT_TRUE(zr::PictureBytes(32, 0x7FFFFFFF, 0x7FFFFFFF, &bytes));
  EXPECT_EQ(bytes, 0xFFFFFFFC00000004ull);
  bytes = 7;
  EXPECT_FALSE(zr::PictureBytes(24, 0xFFFFFFFFll, 0xFFFFFFFFll, &bytes));
  EXPECT_FALSE(zr::PictureBytes(24, 0x100000000ll, 1, &bytes));
  EXPECT_FALSE(zr::PictureBytes(24, 10, 0, &bytes));
  EXPECT_FALSE(zr::PictureBytes(24, -10, 10, &bytes));
  EXPECT_EQ(bytes, 7u);  // untouched on refusal
  EXPECT_TRUE(zr::PictureBytes(24, 3, 7, &bytes));
  EXPECT_EQ(bytes, 84u);
}

struct CapsCase {
  const char *name;
  zr::PictureFormat format;
  int64_t width, height;
  bool within;
};

class Caps : public ::testing::TestWithParam<CapsCase> {};

TEST_P(Caps, ByPixelCountWhereTheLayoutAllows) {
  const CapsCase &c = GetParam();
  EXPECT_EQ(zr::WithinCaps(c.format, c.width, c.height), c.within);
}

using zr::PictureFormat;
INSTANTIATE_TEST_SUITE_P(
    Table, Caps,
    ::testing::Values(
        // The longest GIF side either way, one pixel thin.
        CapsCase{"gif_65535x1", PictureFormat::kGif, 65535, 1, true},
        CapsCase{"gif_1x65535", PictureFormat::kGif, 1, 65535, true},
        CapsCase{"gif_65535x1024", PictureFormat::kGif, 65535, 1024, true},
        CapsCase{"gif_beyond_the_pixel_cap", PictureFormat::kGif, 65535, 1025, false},
        CapsCase{"gif_side_the_file_cannot_have", PictureFormat::kGif, 65536, 1, false},
        CapsCase{"gif_empty", PictureFormat::kGif, 0, 10, false},
        CapsCase{"png_as_wide_as_the_pixel_cap", PictureFormat::kPng, int64_t(1) << 26, 1, true},
        CapsCase{"png_one_pixel_more", PictureFormat::kPng, (int64_t(1) << 26) + 1, 1, false},
        CapsCase{"tiff_16384x4096", PictureFormat::kTiff, 16384, 4096, true},
        CapsCase{"tiff_16385x4096", PictureFormat::kTiff, 16385, 4096, false},
        CapsCase{"tiff_side_beyond_a_dib", PictureFormat::kTiff, int64_t(1) << 31, 1, false},
        // Decoded at a reduced scale: four times the held pixels.
        CapsCase{"jpeg_65500x4096", PictureFormat::kJpeg, 65500, 4096, true},
        CapsCase{"jpeg_65500x65500", PictureFormat::kJpeg, 65500, 65500, false},
        // Bounded by the memory check alone.
        CapsCase{"bmp_100000x100000", PictureFormat::kBmp, 100000, 100000, true},
        CapsCase{"bmp_zero_height", PictureFormat::kBmp, 10, 0, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Caps, ThumbnailsAreCappedByPixelsInAnyShape) {
  // As thin as the thinnest picture, far beyond 4096 a side.
  EXPECT_TRUE(zr::ThumbnailWithinCaps(PictureFormat::kGif, 65535, 1));
  EXPECT_TRUE(zr::ThumbnailWithinCaps(PictureFormat::kTiff, 1, 65535));
  EXPECT_TRUE(zr::ThumbnailWithinCaps(PictureFormat::kPng, int64_t(1) << 24, 1));
  EXPECT_FALSE(zr::ThumbnailWithinCaps(PictureFormat::kPng, (int64_t(1) << 24) + 1, 1));
  EXPECT_TRUE(zr::ThumbnailWithinCaps(PictureFormat::kJpeg, 4096, 4096));
  EXPECT_FALSE(zr::ThumbnailWithinCaps(PictureFormat::kJpeg, 4097, 4096));
  // The BMP photo stretches what it holds, with nothing decoded beside it.
  EXPECT_TRUE(zr::ThumbnailWithinCaps(PictureFormat::kBmp, 8192, 8192));
  EXPECT_FALSE(zr::ThumbnailWithinCaps(PictureFormat::kBmp, 8193, 8192));
  for (const zr::PictureCaps &caps : zr::kPictureCaps) {
    EXPECT_FALSE(zr::ThumbnailWithinCaps(caps, 0, 10)) << caps.name;
    EXPECT_FALSE(zr::ThumbnailWithinCaps(caps, 10, -1)) << caps.name;
  }
}

TEST(Caps, LongestSideIsWhatAOnePixelThinPictureMayHave) {
  EXPECT_EQ(zr::LongestSide(zr::CapsOf(PictureFormat::kGif)), 65535);
  EXPECT_EQ(zr::LongestSide(zr::CapsOf(PictureFormat::kPng)), int64_t(1) << 26);
  EXPECT_EQ(zr::LongestSide(zr::CapsOf(PictureFormat::kBmp)), zr::kMaxDibSide);
  for (const zr::PictureCaps &caps : zr::kPictureCaps) {
    EXPECT_TRUE(zr::WithinCaps(caps, zr::LongestSide(caps), 1)) << caps.name;
    EXPECT_TRUE(zr::WithinCaps(caps, 1, zr::LongestSide(caps))) << caps.name;
    EXPECT_FALSE(zr::WithinCaps(caps, zr::LongestSide(caps) + 1, 1)) << caps.name;
  }
}

}  // namespace
