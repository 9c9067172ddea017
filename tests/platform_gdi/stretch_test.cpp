// StretchDIBits, StretchBlt and SetDIBitsToDevice: the source origin rule
// for bottom-up and top-down DIBs, point sampling when shrinking and
// enlarging, index copies and clipping.
#include "gdi_fixture.h"

namespace gditest {
namespace {

// A picture 2 wide and 4 high whose rows (top row first) are 10, 11, 12,
// 13 in every byte, stored bottom-up or top-down.
struct RowPicture {
  explicit RowPicture(bool bottomUp) : info(MakeInfo(Fmt(24), 2, bottomUp ? 4 : -4)), bits(8 * 4) {
    for (int y = 0; y < 4; ++y) {
      int stored = bottomUp ? 3 - y : y;
      for (int i = 0; i < 6; ++i) bits[stored * 8 + i] = uint8_t(10 + y);
    }
  }
  Info info;
  std::vector<uint8_t> bits;
};

std::vector<uint32_t> Column(const Dib &d, int x, int rows) {
  std::vector<uint32_t> out;
  for (int y = 0; y < rows; ++y) out.push_back(d.Get(x, y) & 0xFF);
  return out;
}

// The source origin: ySrc counts from the bottom row of a bottom-up DIB
// and from the top row of a top-down one, whatever the target's order.
struct OriginCase {
  const char *name;
  bool sourceBottomUp;
  int targetHeight;  // negative: top-down target (Column counts from the top either way)
  int ySrc, rows;
  std::vector<uint32_t> column;  // the picture rows that arrive, top first
};

class SourceOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(SourceOrigin, FollowsTheSourcesRowOrder) {
  const OriginCase &c = GetParam();
  RowPicture pic(c.sourceBottomUp);
  Dib dst(Fmt(24), 2, c.targetHeight);
  EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 2, c.rows, 0, c.ySrc, 2, c.rows, pic.bits.data(), pic.info.get(),
                          DIB_RGB_COLORS, SRCCOPY),
            c.rows);
  EXPECT_EQ(Column(dst, 0, c.rows), c.column);
}

INSTANTIATE_TEST_SUITE_P(
    StretchDIBits, SourceOrigin,
    ::testing::Values(
        // ySrc 0, height 3 of a bottom-up DIB: the three bottom rows.
        OriginCase{"bottom_up_source", true, -3, 0, 3, {11, 12, 13}},
        OriginCase{"top_down_source", false, -3, 0, 3, {10, 11, 12}},
        // Rows 1 and 2 from the bottom are picture rows 2 and 1.
        OriginCase{"bottom_up_source_offset_into_bottom_up_target", true, 2, 1, 2, {11, 12}}),
    [](const auto &info) { return std::string(info.param.name); });

// Source columns/rows hold their own index; the destination shows which
// source pixel each pixel sampled.
struct SampleCase {
  const char *name;
  int srcSize;
  int dstSize;
  std::vector<uint32_t> sampled;
};

class PointSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(PointSampling, EachPixelTakesTheSourceUnderItsCentre) {
  const SampleCase &c = GetParam();
  Info info = MakeInfo(Fmt(32), c.srcSize, -c.srcSize);
  std::vector<uint32_t> bits(size_t(c.srcSize) * c.srcSize);
  for (int y = 0; y < c.srcSize; ++y)
    for (int x = 0; x < c.srcSize; ++x) bits[size_t(y) * c.srcSize + x] = uint32_t(x | y << 8);
  Dib dst(Fmt(32), c.dstSize, -c.dstSize);
  ASSERT_EQ(StretchDIBits(dst.dc(), 0, 0, c.dstSize, c.dstSize, 0, 0, c.srcSize, c.srcSize, bits.data(), info.get(),
                          DIB_RGB_COLORS, SRCCOPY),
            c.dstSize);
  for (int i = 0; i < c.dstSize; ++i) {
    EXPECT_EQ(dst.Get(i, 0) & 0xFF, c.sampled[i]) << "column " << i;
    EXPECT_EQ((dst.Get(0, i) >> 8) & 0xFF, c.sampled[i]) << "row " << i;
  }
}

const SampleCase kSampleCases[] = {
    {"ShrinkThreeToOne", 6, 2, {1, 4}},
    {"ShrinkSixToThree", 6, 3, {1, 3, 5}},
    {"EnlargeTwoToFour", 2, 4, {0, 0, 1, 1}},
    {"EnlargeTwoToFive", 2, 5, {0, 0, 1, 1, 1}},
    {"OneToOne", 3, 3, {0, 1, 2}},
};

INSTANTIATE_TEST_SUITE_P(Stretch, PointSampling, ::testing::ValuesIn(kSampleCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StretchDIBits, ShrinksTwentyFourBitsIntoRgb565) {
  Info info = MakeInfo(Fmt(24), 6, -3);
  std::vector<uint8_t> bits(size_t(Stride(6, 24)) * 3, 0);
  // Column 4 of row 1 (the sample for destination (1, 0) at 3:1) is white.
  for (int i = 0; i < 3; ++i) bits[Stride(6, 24) * 1 + 4 * 3 + i] = 0xFF;
  Dib dst(Fields(16, 0xF800, 0x07E0, 0x001F), 2, -1);
  ASSERT_EQ(StretchDIBits(dst.dc(), 0, 0, 2, 1, 0, 0, 6, 3, bits.data(), info.get(), DIB_RGB_COLORS, SRCCOPY), 1);
  EXPECT_EQ(dst.Get(0, 0), 0u);
  EXPECT_EQ(dst.Get(1, 0), 0xFFFFu);
}

TEST(StretchDIBits, PalettedSourcesOfTheSameDepthCopyIndices) {
  for (int bpp : {1, 4, 8}) {
    Format srcFormat = Paletted(bpp, {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00});
    Format dstFormat = Paletted(bpp, {0x123456, 0x00FF00, 0x0000FF, 0x777777});
    Dib src(srcFormat, 4, -1);
    Dib dst(dstFormat, 8, -1);
    uint32_t top = bpp == 1 ? 1 : 3;
    for (int x = 0; x < 4; ++x) src.Set(x, 0, x % 2 ? top : 0);
    Info info = MakeInfo(srcFormat, 4, -1);
    ASSERT_EQ(StretchDIBits(dst.dc(), 0, 0, 8, 1, 0, 0, 4, 1, src.bits(), info.get(), DIB_RGB_COLORS, SRCCOPY), 1);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.Get(x, 0), (x / 2) % 2 ? top : 0u) << bpp << " bpp, x " << x;
  }
}

TEST(StretchDIBits, EmptyExtentsDrawNothing) {
  RowPicture pic(true);
  Dib dst(Fmt(24), 2, -2);
  dst.Fill(0x777777);
  EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 0, 2, 0, 0, 2, 2, pic.bits.data(), pic.info.get(), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 2, 2, 0, 0, 2, 0, pic.bits.data(), pic.info.get(), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(dst.Get(0, 0), 0x777777u);
  EXPECT_EQ(dst.Get(1, 1), 0x777777u);
}

TEST(StretchDIBits, ClipsToTheTargetAndToTheSource) {
  RowPicture pic(false);
  Dib dst(Fmt(24), 3, -3);
  dst.Fill(0x777777);
  // Placed at (1, 1): only the target's bottom-right 2 x 2 can change.
  EXPECT_EQ(StretchDIBits(dst.dc(), 1, 1, 4, 4, 0, 0, 2, 4, pic.bits.data(), pic.info.get(), DIB_RGB_COLORS, SRCCOPY),
            4);
  EXPECT_EQ(dst.Get(0, 0), 0x777777u);
  EXPECT_EQ(dst.Get(0, 2), 0x777777u);
  EXPECT_EQ(dst.Get(1, 1) & 0xFF, 10u);
  EXPECT_EQ(dst.Get(2, 2) & 0xFF, 11u);
  // A source rectangle reaching below the picture leaves those rows alone.
  dst.Fill(0x777777);
  StretchDIBits(dst.dc(), 0, 0, 1, 3, 0, 2, 1, 3, pic.bits.data(), pic.info.get(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(Column(dst, 0, 3), (std::vector<uint32_t>{12, 13, 0x77}));
}

TEST(StretchDIBits, RefusesBadInput) {
  RowPicture pic(true);
  Dib dst(Fmt(24), 2, -2);
  Info rle = pic.info;
  rle.header.biCompression = BI_RLE8;
  EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 2, 2, 0, 0, 2, 2, pic.bits.data(), rle.get(), DIB_RGB_COLORS, SRCCOPY), 0);
  Info odd = pic.info;
  odd.header.biBitCount = 7;
  EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 2, 2, 0, 0, 2, 2, pic.bits.data(), odd.get(), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 2, 2, 0, 0, 2, 2, nullptr, pic.info.get(), DIB_RGB_COLORS, SRCCOPY), 0);
  Info badMasks = MakeInfo(Fields(16, 0xF0F0, 0x0F00, 0x000F), 2, 2);
  EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 2, 2, 0, 0, 2, 2, pic.bits.data(), badMasks.get(), DIB_RGB_COLORS, SRCCOPY),
            0);
}

TEST(StretchBlt, MirrorsWithANegativeDestinationWidth) {
  Dib src(Fmt(24), 3, -1), dst(Fmt(24), 3, -1);
  for (int x = 0; x < 3; ++x) src.Set(x, 0, uint32_t(x + 1));
  ASSERT_TRUE(StretchBlt(dst.dc(), 3, 0, -3, 1, src.dc(), 0, 0, 3, 1, SRCCOPY));
  EXPECT_EQ(dst.Get(0, 0), 3u);
  EXPECT_EQ(dst.Get(2, 0), 1u);
}

TEST(SetDIBitsToDevice, DrawsABandOfABottomUpPicture) {
  RowPicture pic(true);
  Dib dst(Fmt(24), 2, -4);
  dst.Fill(0x777777);
  // The bits hold scan lines 1 and 2 (from the bottom): picture rows 2, 1.
  const uint8_t *band = pic.bits.data() + 8 * 1;
  EXPECT_EQ(SetDIBitsToDevice(dst.dc(), 0, 0, 2, 4, 0, 0, 1, 2, band, pic.info.get(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(Column(dst, 0, 4), (std::vector<uint32_t>{0x77, 11, 12, 0x77}));
}

}  // namespace
}  // namespace gditest

namespace gditest {
namespace {

// The 24-bit gather reads four bytes per pixel; the last column of the
// last row must still be read byte by byte (AddressSanitizer watches the
// exact-size buffer).
TEST(StretchDIBits, EnlargingReadsNothingPastTheLastPixel) {
  Info info = MakeInfo(Fmt(24), 4, -1);
  std::vector<uint8_t> bits(12);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = uint8_t(0xF0 + i);
  Dib dst(Fields(16, 0xF800, 0x07E0, 0x001F), 9, -1);
  ASSERT_EQ(StretchDIBits(dst.dc(), 0, 0, 9, 1, 0, 0, 4, 1, bits.data(), info.get(), DIB_RGB_COLORS, SRCCOPY), 1);
  // Column 8 samples source column 3: bytes FB FA F9 as red, green, blue.
  EXPECT_EQ(dst.Get(8, 0), ((0xFBu >> 3) << 11) | ((0xFAu >> 2) << 5) | (0xF9u >> 3));
  ASSERT_TRUE(StretchDIBits(dst.dc(), 9, 0, -9, 1, 0, 0, 4, 1, bits.data(), info.get(), DIB_RGB_COLORS, SRCCOPY));
  EXPECT_EQ(dst.Get(0, 0), ((0xFBu >> 3) << 11) | ((0xFAu >> 2) << 5) | (0xF9u >> 3));
}

}  // namespace
}  // namespace gditest
