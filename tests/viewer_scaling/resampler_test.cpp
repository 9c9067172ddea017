// CResampler: filter choice, tables, colour limits, band results, and the
// fast code against the plain model in reference_resampler.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "reference_resampler.h"
#include "scaling/resampler.h"
#include "zr/jpeg_colour.h"

namespace {

constexpr uint8_t kUntouched = 0xA5;

// Three planes for a source of w x h in a colour type's layout. Filtered
// chroma is sampled with the luma tables at half the target index, so at
// the right and bottom edge it reads past the last half-resolution sample:
// by one sample for even target sizes (the photo pads its planes for that)
// and by up to half a box for odd ones. The chroma planes here carry that
// much padding, filled like the rest, so both implementations read defined
// bytes.
struct PlaneSet {
  int32_t w, h, stride0, stride1;
  std::vector<uint8_t> p[3];

  PlaneSet(int32_t width, int32_t height, int32_t colourType, uint32_t seed) : w(width), h(height) {
    const bool halfW = JpegLayoutOf(colourType).divX == 2;
    const bool halfH = JpegLayoutOf(colourType).divY == 2;
    constexpr int32_t kPad = 32;
    stride0 = w + 3;
    stride1 = halfW ? w / 2 + kPad : w + 1;
    const int32_t chromaRows = halfH ? h / 2 + kPad : h + 1;
    if (colourType == 34) stride1 = w + 1;
    std::mt19937 rng(seed);
    p[0].resize(size_t(stride0) * h);
    p[1].resize(size_t(stride1) * chromaRows);
    p[2].resize(size_t(stride1) * chromaRows);
    for (auto &plane : p)
      for (auto &b : plane) b = static_cast<uint8_t>(rng());
  }
  void Fill(int plane, uint8_t v) { std::fill(p[plane].begin(), p[plane].end(), v); }
  ref::Planes Ref() const { return {{p[0].data(), p[1].data(), p[2].data()}, stride0, stride1}; }
};

size_t OutputBytes(int32_t tw, int32_t th) {
  const size_t rgb = ((size_t(24) * tw + 31) / 32) * 4 * th;
  const size_t yuv = size_t((tw + 1) & ~1) * 2 * th;
  return std::max(rgb, yuv) + 64;  // slack to catch writes past the rows
}

uint16_t PixelAt(const std::vector<uint8_t> &out, int32_t evenW, int32_t x, int32_t y) {
  const size_t at = (size_t(y) * evenW + x) * 2;
  return static_cast<uint16_t>(out[at] | out[at + 1] << 8);
}

bool RowTouched(const std::vector<uint8_t> &out, size_t rowBytes, int32_t y) {
  return std::any_of(out.begin() + y * rowBytes, out.begin() + (y + 1) * rowBytes,
                     [](uint8_t b) { return b != kUntouched; });
}

// ---------------------------------------------------------- filter choice

struct ModeCase {
  const char *name;
  int32_t sw, sh, tw, th;
  bool filtered;  // after Setup, when the caller asked for it
  int32_t mode;
};

class ModeChoice : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeChoice, FollowsStrictThresholdsOnBothAxes) {
  const ModeCase &c = GetParam();
  std::vector<uint8_t> out(OutputBytes(c.tw, c.th));
  CResampler rs;
  rs.filtered = true;
  EXPECT_EQ(rs.Setup(c.sw, c.sh, c.tw, c.th, out.data()), 1);
  EXPECT_EQ(rs.filtered, c.filtered);
  EXPECT_EQ(rs.mode, c.mode);
  EXPECT_EQ(rs.HasWeightTables(), c.filtered);
}

INSTANTIATE_TEST_SUITE_P(
    Resampler, ModeChoice,
    testing::Values(ModeCase{"Ratio1_2IsBilinear", 120, 120, 100, 100, true, 0},
                    ModeCase{"JustAbove1_2IsFiveSample", 121, 121, 100, 100, true, 1},
                    ModeCase{"Ratio3IsFiveSample", 300, 300, 100, 100, true, 1},
                    ModeCase{"JustAbove3IsBox", 301, 301, 100, 100, true, 3},
                    ModeCase{"Ratio15IsBox", 1500, 1500, 100, 100, true, 3},
                    ModeCase{"JustAbove15IsWideBox", 1501, 1501, 100, 100, true, 4},
                    ModeCase{"OneAxisReducedStaysBilinear", 400, 100, 100, 100, true, 0},
                    ModeCase{"OneAxisAbove3OtherAbove1_2IsFiveSample", 500, 200, 100, 100, true, 1},
                    ModeCase{"SameSizeDropsFilter", 100, 100, 100, 100, false, 0},
                    ModeCase{"EnlargementDropsFilter", 50, 40, 100, 100, false, 0},
                    ModeCase{"ShrinkOneEnlargeOtherKeepsFilter", 200, 50, 100, 100, true, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Resampler, FastRequestBuildsNoWeightTables) {
  std::vector<uint8_t> out(OutputBytes(100, 100));
  CResampler rs;
  rs.filtered = false;
  rs.Setup(800, 800, 100, 100, out.data());
  EXPECT_EQ(rs.mode, 3);
  EXPECT_FALSE(rs.HasWeightTables());
}

// ------------------------------------------------------------- box taps

struct BoxCase {
  const char *name;
  int32_t sw, tw, x;
  std::vector<int32_t> taps;  // used taps, the rest must be -1
};

class BoxTaps : public testing::TestWithParam<BoxCase> {};

TEST_P(BoxTaps, StartAfterMappedPixelAndCoverTruncR) {
  const BoxCase &c = GetParam();
  std::vector<uint8_t> out(OutputBytes(c.tw, 10));
  CResampler rs;
  rs.filtered = true;
  rs.Setup(c.sw, 100, c.tw, 10, out.data());
  ASSERT_EQ(rs.mode, 3);
  const int32_t *entry = &rs.columnWeights[size_t(c.x) * 15];
  std::vector<int32_t> expected = c.taps;
  expected.resize(15, -1);
  EXPECT_EQ(std::vector<int32_t>(entry, entry + 15), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Resampler, BoxTaps,
    testing::Values(BoxCase{"Ratio8TakesFourTapsTwoApart", 800, 100, 0, {1, 3, 5, 7}},
                    BoxCase{"Ratio8AtColumn10", 800, 100, 10, {81, 83, 85, 87}},
                    BoxCase{"Ratio7_9TakesSevenAdjacent", 790, 100, 0, {1, 2, 3, 4, 5, 6, 7}},
                    // p = 10 * trunc(7.9 * 1024) = 80890, 80890 / 1024 = 78.
                    BoxCase{"Ratio7_9AtColumn10", 790, 100, 10, {79, 80, 81, 82, 83, 84, 85}},
                    // An integer ratio puts the last box's end one past the
                    // picture's edge; that tap is cut.
                    BoxCase{"CutAtRightEdge", 40, 10, 9, {37, 38, 39}},
                    BoxCase{"Ratio12TakesFourTapsThreeApart", 1200, 100, 0, {1, 4, 7, 10}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------- colour limits

struct LevelCase {
  const char *name;
  uint8_t luma;
  uint16_t pixel;
};

class ColourLimits : public testing::TestWithParam<LevelCase> {};

TEST_P(ColourLimits, HoldAtEveryDitherPosition) {
  const LevelCase &c = GetParam();
  for (int32_t colourType : {0, 1, 2, 3}) {
    PlaneSet planes(8, 8, colourType, 1);
    planes.Fill(0, c.luma);
    planes.Fill(1, 128);
    planes.Fill(2, 128);
    for (bool filtered : {false, true}) {
      std::vector<uint8_t> out(OutputBytes(4, 4));
      CResampler rs;
      rs.filtered = filtered;
      rs.Setup(8, 8, 4, 4, out.data());
      rs.Resample(colourType, planes.p[0].data(), planes.p[1].data(), planes.p[2].data(), planes.stride0,
                  planes.stride1, 0, 8);
      for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
          EXPECT_EQ(PixelAt(out, 4, x, y), c.pixel) << "type " << colourType << " at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Resampler, ColourLimits,
                         testing::Values(LevelCase{"WhiteIs29_58_29", 255, 29 * 2048 + 58 * 32 + 29},
                                         LevelCase{"BlackIs2_4_2", 0, 2 * 2048 + 4 * 32 + 2}),
                         [](const auto &info) { return std::string(info.param.name); });

// ------------------------------------------------------------ odd widths

TEST(Resampler, OddWidthRepeatsLastColumnInBothPaths) {
  std::vector<uint8_t> out(OutputBytes(5, 4));
  CResampler rs;
  rs.filtered = false;
  rs.Setup(20, 8, 5, 4, out.data());
  EXPECT_EQ(rs.evenWidth, 6);
  EXPECT_EQ(rs.columnIndex[4], 16);
  EXPECT_EQ(rs.columnIndex[5], 16);

  rs.filtered = true;
  rs.Setup(20, 8, 5, 4, out.data());
  ASSERT_EQ(rs.mode, 1);
  EXPECT_EQ(0, std::memcmp(&rs.columnWeights[5 * 15], &rs.columnWeights[4 * 15], 15 * sizeof(int32_t)));
}

TEST(Resampler, OddWidthRowsAreWidthPlusOnePixels) {
  // A grey ramp: the extra pixel takes the last column's sample, converted
  // with the odd-column dither.
  PlaneSet planes(10, 4, 0, 1);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 10; ++x) planes.p[0][size_t(y) * planes.stride0 + x] = uint8_t(20 * x + 7);
  planes.Fill(1, 128);
  planes.Fill(2, 128);
  std::vector<uint8_t> out(OutputBytes(5, 4), kUntouched);
  CResampler rs;
  rs.filtered = false;
  rs.Setup(10, 4, 5, 4, out.data());
  EXPECT_EQ(rs.Resample(0, planes.p[0].data(), planes.p[1].data(), planes.p[2].data(), planes.stride0,
                        planes.stride1, 0, 4),
            3);
  for (int32_t y = 0; y < 4; ++y) {
    EXPECT_EQ(PixelAt(out, 6, 4, y), ref::Convert(20 * 8 + 7, 128, 128, y, 4));
    EXPECT_EQ(PixelAt(out, 6, 5, y), ref::Convert(20 * 8 + 7, 128, 128, y, 5));
  }
  EXPECT_EQ(out[6 * 2 * 4], kUntouched);  // nothing after the last row
}

// ------------------------------------------------- last-column interpolation

TEST(Resampler, PositionOnLastColumnInterpolatesFromColumnBefore) {
  // Columns enlarge 4 -> 8 while rows shrink, so the filter stays on and
  // target columns 6 and 7 fall on the last source column.
  std::vector<uint8_t> out(OutputBytes(8, 4));
  CResampler rs;
  rs.filtered = true;
  rs.Setup(4, 8, 8, 4, out.data());
  ASSERT_TRUE(rs.filtered);
  ASSERT_EQ(rs.mode, 0);
  const int32_t *c6 = &rs.columnWeights[6 * 3];
  const int32_t *c7 = &rs.columnWeights[7 * 3];
  EXPECT_EQ(std::vector<int32_t>(c6, c6 + 3), (std::vector<int32_t>{2, 0, 1024}));
  EXPECT_EQ(std::vector<int32_t>(c7, c7 + 3), (std::vector<int32_t>{2, 512, 512}));

  PlaneSet planes(4, 8, 0, 1);
  const uint8_t columns[4] = {10, 40, 100, 200};
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 4; ++x) planes.p[0][size_t(y) * planes.stride0 + x] = columns[x];
  planes.Fill(1, 128);
  planes.Fill(2, 128);
  rs.Resample(0, planes.p[0].data(), planes.p[1].data(), planes.p[2].data(), planes.stride0, planes.stride1, 0, 8);
  EXPECT_EQ(PixelAt(out, 8, 6, 0), ref::Convert(100, 128, 128, 0, 6));  // exactly column n-2
  EXPECT_EQ(PixelAt(out, 8, 7, 0), ref::Convert(150, 128, 128, 0, 7));  // halfway to n-1
}

// ------------------------------------------------------------ band results

struct BandCase {
  const char *name;
  int32_t sourceRows, targetRows;
  int32_t startRow, rowCount;
  int32_t result;
  int32_t firstWritten;  // -1: nothing written
};

class BandResults : public testing::TestWithParam<BandCase> {};

TEST_P(BandResults, ReturnLastRowAndWriteOnlyArrivedRows) {
  const BandCase &c = GetParam();
  PlaneSet planes(16, c.sourceRows, 3, 7);
  std::vector<uint8_t> out(OutputBytes(8, c.targetRows));
  CResampler rs;
  rs.filtered = false;
  rs.Setup(16, c.sourceRows, 8, c.targetRows, out.data());
  std::fill(out.begin(), out.end(), kUntouched);
  EXPECT_EQ(rs.Resample(3, planes.p[0].data(), planes.p[1].data(), planes.p[2].data(), planes.stride0,
                        planes.stride1, c.startRow, c.rowCount),
            c.result);
  for (int32_t y = 0; y < c.targetRows; ++y) {
    const bool written = c.firstWritten >= 0 && y >= c.firstWritten && y <= c.result;
    EXPECT_EQ(RowTouched(out, 16, y), written) << "row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Resampler, BandResults,
    testing::Values(BandCase{"FirstBand", 100, 50, 0, 16, 8, 0},
                    BandCase{"MiddleBand", 100, 50, 32, 16, 24, 16},
                    BandCase{"LastBandReachesBottom", 100, 50, 96, 16, 49, 48},
                    BandCase{"BandMappingToNoRowReturns0", 100, 10, 1, 5, 0, -1},
                    BandCase{"WholePictureReturnsLastRow", 100, 50, 0, 100, 49, 0},
                    BandCase{"BandBelowPictureReturns0", 100, 50, 112, 16, 0, -1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Resampler, FilteredCallBeforeAllRowsArriveWritesNothing) {
  PlaneSet planes(64, 64, 3, 3);
  std::vector<uint8_t> out(OutputBytes(16, 16));
  CResampler rs;
  rs.filtered = true;
  rs.Setup(64, 64, 16, 16, out.data());
  std::fill(out.begin(), out.end(), kUntouched);
  EXPECT_EQ(rs.Resample(3, planes.p[0].data(), planes.p[1].data(), planes.p[2].data(), planes.stride0,
                        planes.stride1, 0, 63),
            0);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == kUntouched; }));
  EXPECT_EQ(rs.Resample(3, planes.p[0].data(), planes.p[1].data(), planes.p[2].data(), planes.stride0,
                        planes.stride1, 0, 64),
            0);
  EXPECT_TRUE(RowTouched(out, 32, 0));
}

TEST(Resampler, EnlargingFilteredRequestWorksAsBandMode) {
  PlaneSet planes(16, 16, 0, 3);
  std::vector<uint8_t> out(OutputBytes(32, 24));
  CResampler rs;
  rs.filtered = true;
  rs.Setup(16, 16, 32, 24, out.data());
  EXPECT_EQ(rs.Resample(0, planes.p[0].data(), planes.p[1].data(), planes.p[2].data(), planes.stride0,
                        planes.stride1, 0, 16),
            23);
}

TEST(Resampler, UnknownColourTypeWritesNothing) {
  PlaneSet planes(16, 16, 0, 3);
  std::vector<uint8_t> out(OutputBytes(8, 8));
  CResampler rs;
  rs.Setup(16, 16, 8, 8, out.data());
  std::fill(out.begin(), out.end(), kUntouched);
  for (int32_t type : {4, 6, 33, 35, -1})
    EXPECT_EQ(rs.Resample(type, planes.p[0].data(), planes.p[1].data(), planes.p[2].data(), planes.stride0,
                          planes.stride1, 0, 16),
              0);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == kUntouched; }));
}

// -------------------------------------------------------------- 24-bit path

TEST(Resampler, RgbPlanesWriteExactlyTheTargetWidthAtBitmapRowLength) {
  // Width 5 (one more than a multiple of 4): rows of 16 bytes, 15 written.
  PlaneSet planes(10, 6, 34, 9);
  std::vector<uint8_t> out(OutputBytes(5, 3));
  CResampler rs;
  rs.Setup(10, 6, 5, 3, out.data());
  std::fill(out.begin(), out.end(), kUntouched);
  EXPECT_EQ(rs.Resample(34, planes.p[0].data(), planes.p[1].data(), planes.p[2].data(), planes.stride0,
                        planes.stride1, 0, 6),
            0);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      const int32_t sy = y * 6 / 3, sx = x * 10 / 6;  // columns spread over the even width
      const uint8_t *px = &out[size_t(y) * 16 + 3 * x];
      EXPECT_EQ(px[0], planes.p[2][size_t(sy) * planes.stride1 + sx]);
      EXPECT_EQ(px[1], planes.p[1][size_t(sy) * planes.stride1 + sx]);
      EXPECT_EQ(px[2], planes.p[0][size_t(sy) * planes.stride0 + sx]);
    }
    EXPECT_EQ(out[size_t(y) * 16 + 15], kUntouched);
  }
  EXPECT_EQ(out[48], kUntouched);
}

// ------------------------------------------------------ mode-3 luma lift

struct LiftCase {
  const char *name;
  uint8_t background, odd;  // eight taps of background, one odd value
  int32_t luma;             // expected box value
};

class LumaLift : public testing::TestWithParam<LiftCase> {};

TEST_P(LumaLift, AdjustsUnevenDarkAndBrightBoxes) {
  const LiftCase &c = GetParam();
  // 4 x 4 -> 1 x 1: one box over rows and columns 1..3.
  PlaneSet planes(4, 4, 0, 1);
  planes.Fill(0, c.background);
  planes.p[0][size_t(2) * planes.stride0 + 2] = c.odd;
  planes.Fill(1, 128);
  planes.Fill(2, 128);
  std::vector<uint8_t> out(OutputBytes(1, 1));
  CResampler rs;
  rs.filtered = true;
  rs.Setup(4, 4, 1, 1, out.data());
  ASSERT_EQ(rs.mode, 3);
  rs.Resample(0, planes.p[0].data(), planes.p[1].data(), planes.p[2].data(), planes.stride0, planes.stride1, 0, 4);
  EXPECT_EQ(PixelAt(out, 2, 0, 0), ref::Convert(c.luma, 128, 128, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Resampler, LumaLift,
                         testing::Values(LiftCase{"DarkUnevenRises", 0, 90, 10 + 12},
                                         LiftCase{"BrightUnevenFalls", 255, 0, 226 - 12},
                                         LiftCase{"EvenMidGreyUnchanged", 100, 100, 100},
                                         // An even box has mid = 0: dark stays,
                                         // bright still falls.
                                         LiftCase{"DarkEvenUnchanged", 20, 20, 20},
                                         LiftCase{"BrightEvenFalls", 230, 230, 230 - 12},
                                         // The bounds: mid 16 and -16 leave the
                                         // average, 17 and -17 move it.
                                         LiftCase{"Mid16NotLifted", 0, 40, 4},
                                         LiftCase{"Mid17Lifted", 0, 42, 4 + 12},
                                         LiftCase{"MidMinus16NotLowered", 255, 213, 250},
                                         LiftCase{"MidMinus17Lowered", 255, 209, 249 - 12}),
                         [](const auto &info) { return std::string(info.param.name); });

// ------------------------------------------------------- exact division

TEST(Resampler, BoxDivisionByMultiplyAndShiftIsExactForEveryTapCount) {
  // Every sum a box of n taps can reach, for every tap count a box has.
  for (int32_t n = 1; n <= 225; ++n)
    for (uint32_t x = 0; x <= 255u * uint32_t(n); ++x)
      ASSERT_TRUE(CResampler::DividesExactly(x, n)) << x << " / " << n;
}

// --------------------------------------------------- against the reference

struct Shape {
  int32_t sw, sh, tw, th;
};

std::string Describe(const Shape &s, int32_t type, bool filtered) {
  return std::to_string(s.sw) + "x" + std::to_string(s.sh) + "->" + std::to_string(s.tw) + "x" +
         std::to_string(s.th) + " type " + std::to_string(type) + (filtered ? " filtered" : " fast");
}

void CompareWhole(const Shape &s, int32_t type, bool filtered, uint32_t seed) {
  PlaneSet planes(s.sw, s.sh, type, seed);
  const size_t bytes = OutputBytes(s.tw, s.th);
  std::vector<uint8_t> fast(bytes, kUntouched), model(bytes, kUntouched);
  CResampler rs;
  rs.filtered = filtered;
  rs.Setup(s.sw, s.sh, s.tw, s.th, fast.data());
  ref::Scaler sc;
  sc.Setup(s.sw, s.sh, s.tw, s.th, filtered, model);
  ASSERT_EQ(rs.filtered, sc.filtered) << Describe(s, type, filtered);
  ASSERT_EQ(rs.mode, sc.mode) << Describe(s, type, filtered);
  const int32_t got = rs.Resample(type, planes.p[0].data(), planes.p[1].data(), planes.p[2].data(),
                                  planes.stride0, planes.stride1, 0, s.sh);
  const int32_t want = sc.Resample(type, planes.Ref(), 0, s.sh, model);
  EXPECT_EQ(got, want) << Describe(s, type, filtered);
  ASSERT_EQ(fast, model) << Describe(s, type, filtered);
}

// Every comparison with the plain model runs on both kernel sets: the
// portable one and, where the processor has it, the AVX2 one.
class ResamplerReference : public testing::TestWithParam<CResampler::Kernels> {
 protected:
  void SetUp() override {
    if (GetParam() == CResampler::Kernels::kBest && !CResampler::Avx2Available())
      GTEST_SKIP() << "this processor has no AVX2: the portable kernels are the best ones";
    CResampler::UseKernels(GetParam());
  }
  void TearDown() override { CResampler::UseKernels(CResampler::Kernels::kBest); }
};

INSTANTIATE_TEST_SUITE_P(Kernels, ResamplerReference,
                         testing::Values(CResampler::Kernels::kPortable, CResampler::Kernels::kBest),
                         [](const auto &info) {
                           return std::string(info.param == CResampler::Kernels::kPortable ? "Portable" : "Avx2");
                         });

TEST_P(ResamplerReference, RandomPlanesAndSizesMatchBitForBit) {
  std::mt19937 rng(20261222);
  // Ratios chosen to reach every filter: enlargement, bilinear, five
  // samples, box with adjacent and with spread taps, wide box.
  const double ratios[] = {0.6, 1.0, 1.1, 1.2, 1.7, 3.0, 3.4, 5.0, 7.9, 8.0, 11.0, 15.0, 16.5, 40.0};
  int checked = 0;
  for (double rx : ratios) {
    for (double ry : {rx, 1.3, 4.2}) {
      const int32_t tw = 1 + int32_t(rng() % 37);
      const int32_t th = 1 + int32_t(rng() % 23);
      Shape s{std::max<int32_t>(2, int32_t(tw * rx) + int32_t(rng() % 3)),
              std::max<int32_t>(2, int32_t(th * ry) + int32_t(rng() % 3)), tw, th};
      for (int32_t type : {0, 1, 2, 3, 5, 34})
        for (bool filtered : {false, true}) {
          CompareWhole(s, type, filtered, rng());
          ++checked;
        }
    }
  }
  EXPECT_GT(checked, 0);
}

TEST_P(ResamplerReference, ExactRatiosMatch) {
  // Integer ratios put box taps and interpolation exactly on the last
  // half-resolution chroma sample, the edge that needs the planes' extra
  // row and column.
  const Shape shapes[] = {{960, 720, 240, 180}, {64, 48, 16, 12}, {32, 32, 16, 16}, {45, 30, 15, 10},
                          {2, 2, 1, 1},         {3, 5, 2, 2},     {300, 200, 20, 10}};
  for (const Shape &s : shapes)
    for (int32_t type : {0, 1, 2, 3})
      for (bool filtered : {false, true}) CompareWhole(s, type, filtered, 5);
}

TEST_P(ResamplerReference, WholePlanesReadNoFurtherThanTheirPadding) {
  // Each plane is its own block of exactly the size a caller must give it
  // (PaddedPlaneBytes), and the region is the whole plane, so a sanitizer
  // build sees any read past the promised padding. Even target sizes, as
  // the photo asks for; even and odd multiples of 16 in the source, and
  // ratios that land the last box or interpolation on the last sample.
  const Shape shapes[] = {{1600, 1200, 320, 240}, {1600, 1200, 400, 300}, {1280, 960, 320, 240}, {64, 32, 32, 16},
                          {96, 64, 24, 16},       {480, 320, 32, 20},     {512, 256, 32, 16},   {160, 96, 100, 90},
                          {34, 18, 16, 8},        {4, 4, 2, 2}};
  for (const Shape &s : shapes) {
    for (int32_t type : {kZrYuv444, kZrYuv422, kZrYuv440, kZrYuv420}) {
      const ZrJpegLayout layout = JpegLayoutOf(type);
      const int32_t cw = s.sw / layout.divX, ch = s.sh / layout.divY;
      std::mt19937 rng(uint32_t(s.sw * 31 + s.tw + type));
      auto plane = [&](int32_t columns, int32_t rows) {
        std::vector<uint8_t> p(CResampler::PaddedPlaneBytes(uint64_t(columns), uint64_t(rows)));
        for (auto &b : p) b = static_cast<uint8_t>(rng());
        return p;
      };
      const std::vector<uint8_t> y = plane(s.sw, s.sh), cb = plane(cw, ch), cr = plane(cw, ch);
      const size_t bytes = OutputBytes(s.tw, s.th);
      std::vector<uint8_t> fast(bytes, kUntouched), model(bytes, kUntouched);
      CResampler rs;
      rs.filtered = true;
      rs.Setup(s.sw, s.sh, s.tw, s.th, fast.data());
      rs.Resample(type, y.data(), cb.data(), cr.data(), s.sw, cw, 0, s.sh);
      ref::Scaler sc;
      sc.Setup(s.sw, s.sh, s.tw, s.th, true, model);
      sc.Resample(type, ref::Planes{{y.data(), cb.data(), cr.data()}, s.sw, cw}, 0, s.sh, model);
      ASSERT_EQ(fast, model) << Describe(s, type, true);
    }
  }
}

TEST_P(ResamplerReference, BoxRowTapsInAnyOrderGiveTheSameBoxes) {
  // The tables space box taps evenly and the kernels add such rows and
  // columns in one pass; taps in another order (the first moved last) take
  // the general paths, which must find the same sums, minima and maxima.
  for (int32_t type : {0, 3}) {
    PlaneSet planes(203, 157, type, 17);
    const size_t bytes = OutputBytes(40, 30);
    std::vector<uint8_t> even(bytes, kUntouched), moved(bytes, kUntouched);
    CResampler a, b;
    a.filtered = b.filtered = true;
    a.Setup(203, 157, 40, 30, even.data());
    b.Setup(203, 157, 40, 30, moved.data());
    ASSERT_EQ(b.mode, 3);
    auto moveFirstLast = [](int32_t *entry) {
      int32_t n = 0;
      while (n < 15 && entry[n] != -1) ++n;
      std::rotate(entry, entry + 1, entry + n);
    };
    for (int32_t y = 0; y < 30; ++y) moveFirstLast(&b.rowWeights[size_t(y) * 15]);
    for (int32_t x = 0; x < 40; ++x) moveFirstLast(&b.columnWeights[size_t(x) * 15]);
    for (CResampler *rs : {&a, &b})
      rs->Resample(type, planes.p[0].data(), planes.p[1].data(), planes.p[2].data(), planes.stride0, planes.stride1,
                   0, 157);
    EXPECT_EQ(even, moved) << "type " << type;
  }
}

TEST_P(ResamplerReference, BandSequenceMatchesAndEndsFiltered) {
  // The photo's progressive display: fast bands of 16 rows, then one
  // filtered pass over the whole picture.
  const Shape shapes[] = {{100, 100, 40, 30}, {97, 61, 35, 61}, {320, 240, 320, 240}, {50, 100, 120, 250}};
  for (const Shape &s : shapes) {
    PlaneSet planes(s.sw, s.sh, 3, 11);
    const size_t bytes = OutputBytes(s.tw, s.th);
    std::vector<uint8_t> fast(bytes, kUntouched), model(bytes, kUntouched);
    CResampler rs;
    ref::Scaler sc;
    rs.filtered = false;
    rs.Setup(s.sw, s.sh, s.tw, s.th, fast.data());
    sc.Setup(s.sw, s.sh, s.tw, s.th, false, model);
    for (int32_t k = 0; 16 * k < s.sh; ++k) {
      const int32_t got = rs.Resample(3, planes.p[0].data(), planes.p[1].data(), planes.p[2].data(),
                                      planes.stride0, planes.stride1, 16 * k, 16);
      EXPECT_EQ(got, sc.Resample(3, planes.Ref(), 16 * k, 16, model)) << Describe(s, 3, false) << " band " << k;
      ASSERT_EQ(fast, model) << Describe(s, 3, false) << " band " << k;
    }
    rs.filtered = true;
    rs.Setup(s.sw, s.sh, s.tw, s.th, fast.data());
    sc.Setup(s.sw, s.sh, s.tw, s.th, true, model);
    rs.Resample(3, planes.p[0].data(), planes.p[1].data(), planes.p[2].data(), planes.stride0, planes.stride1, 0,
                s.sh);
    sc.Resample(3, planes.Ref(), 0, s.sh, model);
    ASSERT_EQ(fast, model) << Describe(s, 3, true);
  }
}

}  // namespace
