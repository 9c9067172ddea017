// Behaviour of the decoder as the photo and the image loader drive it:
// delivery paths, scaling, colour types, bands, padding, thumbnails,
// Process modes, memory bound and refused requests, on pictures the test
// writes itself with libjpeg-turbo's compressor.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "jpeg_test_support.h"
#include "png_writer.h"

namespace {

// The pictures the cases below decode, by name, written on first use.
std::string Picture(const std::string &name) {
  auto with = [](FixtureSpec s, auto change) {
    change(s);
    return s;
  };
  static const std::map<std::string, FixtureSpec> recipes = {
      {"ycc420_641x479.jpg", Sized(641, 479)},
      {"ycc422_641x479.jpg", Sized(641, 479, 2, 1)},
      {"ycc440_641x479.jpg", Sized(641, 479, 1, 2)},
      {"ycc444_641x479.jpg", Sized(641, 479, 1, 1)},
      {"ycc411_641x479.jpg", Sized(641, 479, 4, 1)},
      {"grey_641x479.jpg", with(Sized(641, 479), [](FixtureSpec &s) { s.components = 1; })},
      {"cmyk_161x97.jpg", with(Sized(161, 97, 1, 1), [](FixtureSpec &s) { s.components = 4; })},
      {"ycck_161x97.jpg", with(Sized(161, 97, 1, 1), [](FixtureSpec &s) { s.components = 4, s.ycck = true; })},
      {"arith_420_641x479.jpg", with(Sized(641, 479), [](FixtureSpec &s) { s.arithmetic = true; })},
      {"progressive_420_641x479.jpg", with(Sized(641, 479), [](FixtureSpec &s) { s.progressive = true; })},
      {"progressive_grey_161x97.jpg",
       with(Sized(161, 97), [](FixtureSpec &s) { s.progressive = true, s.components = 1; })},
      {"restart_rows1_641x479.jpg", with(Sized(641, 479), [](FixtureSpec &s) { s.restartRows = 1; })},
      {"ycc420_17x13.jpg", Sized(17, 13)},
      {"ycc411_17x13.jpg", Sized(17, 13, 4, 1)},
      {"grey_3x7.jpg", with(Sized(3, 7), [](FixtureSpec &s) { s.components = 1; })},
      {"exif_thumbnail_641x479.jpg", with(Sized(641, 479), [](FixtureSpec &s) { s.thumbnail = true; })},
      {"exif_orientation1_241x161.jpg", with(Sized(241, 161), [](FixtureSpec &s) { s.orientation = 1; })},
  };
  static std::set<std::string> written;
  const std::string path = FixturePath(name);
  if (written.insert(name).second) {
    const auto it = recipes.find(name);
    if (it == recipes.end()) {
      ADD_FAILURE() << "no recipe for " << name;
      return path;
    }
    WriteFixture(name, it->second);
  }
  return path;
}

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

bool SamePlanes(const Planes &a, const Planes &b) {
  for (int p = 0; p < 3; ++p) {
    if (a.data[p] != b.data[p]) return false;
  }
  return true;
}

// ---------------------------------------------------------------- paths

struct PathCase {
  const char *name;
  const char *file;
  RECT region;  // even left and top, so chroma samples line up with the picture's
};

class DeliveryPaths : public testing::TestWithParam<PathCase> {};

// Whole (one step), banded and region decodes of the same picture give the
// same samples.
TEST_P(DeliveryPaths, GiveTheSamePixels) {
  const PathCase &c = GetParam();
  const std::string path = Picture(c.file);
  DecodeResult oneStep = DecodeWhole(path, 1, -1, /*askKind=*/false);
  DecodeResult banded = DecodeWhole(path, 1, -1, /*askKind=*/true);
  ASSERT_TRUE(oneStep.ok && banded.ok);
  EXPECT_EQ(oneStep.results.size(), 1u);
  EXPECT_TRUE(SamePlanes(oneStep.planes, banded.planes));

  DecodeResult region = DecodeRegion(path, c.region);
  ASSERT_TRUE(region.ok) << std::hex << region.failure;
  const Planes &w = oneStep.planes, &r = region.planes;
  ASSERT_EQ(r.type, w.type);
  const ZrJpegLayout layout = JpegLayoutOf(r.type);
  int mismatches = 0;
  for (int p = 0; p < 3; ++p) {
    const int dx = p > 0 ? layout.divX : 1, dy = p > 0 ? layout.divY : 1;
    for (int y = 0; y < r.rows[p]; ++y) {
      for (int x = 0; x < r.cols[p]; ++x) {
        if (r.At(p, x, y) != w.At(p, c.region.left / dx + x, c.region.top / dy + y)) ++mismatches;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DeliveryPaths,
                         testing::Values(PathCase{"yuv420", "ycc420_641x479.jpg", {34, 50, 434, 290}},
                                         PathCase{"yuv422", "ycc422_641x479.jpg", {100, 2, 640, 478}},
                                         PathCase{"yuv440", "ycc440_641x479.jpg", {0, 400, 320, 479}},
                                         PathCase{"yuv444", "ycc444_641x479.jpg", {2, 2, 9, 9}},
                                         PathCase{"grey", "grey_641x479.jpg", {20, 30, 640, 60}},
                                         PathCase{"cmyk", "cmyk_161x97.jpg", {16, 8, 150, 90}},
                                         PathCase{"ycck", "ycck_161x97.jpg", {0, 0, 161, 97}},
                                         PathCase{"yuv411", "ycc411_641x479.jpg", {36, 10, 300, 200}},
                                         PathCase{"progressive", "progressive_420_641x479.jpg", {64, 64, 320, 320}},
                                         PathCase{"restarts", "restart_rows1_641x479.jpg", {10, 300, 600, 470}}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- scaling

struct ScaleCase {
  const char *name;
  FixtureSpec recipe;
  int divisor;
  int reportedType;  // at that divisor
};

class Scaled : public testing::TestWithParam<ScaleCase> {};

// A divided decode has ceil(size / divisor) samples (1001 columns at 2 give
// 501), reports the layout it delivers, and looks like the full picture
// averaged over divisor x divisor blocks.
TEST_P(Scaled, HasTheRightSizeAndContent) {
  const ScaleCase &c = GetParam();
  const std::string path = WriteFixture(std::string(c.name) + ".jpg", c.recipe);
  DecodeResult full = DecodeWhole(path, 1);
  DecodeResult scaled = DecodeWhole(path, c.divisor);
  ASSERT_TRUE(full.ok && scaled.ok) << std::hex << scaled.failure;
  EXPECT_EQ(scaled.planes.type, c.reportedType);
  const int w = CeilDiv(c.recipe.width, c.divisor), h = CeilDiv(c.recipe.height, c.divisor);
  EXPECT_EQ(scaled.planes.width, w);
  EXPECT_EQ(scaled.planes.cols[0], (w + 15) & ~15);
  double error = 0;
  int count = 0;
  for (int y = 0; y + 1 < h; ++y) {
    for (int x = 0; x + 1 < w; ++x) {
      int sum = 0;
      for (int j = 0; j < c.divisor; ++j) {
        for (int i = 0; i < c.divisor; ++i) sum += full.planes.At(0, x * c.divisor + i, y * c.divisor + j);
      }
      error += std::abs(sum / double(c.divisor * c.divisor) - scaled.planes.At(0, x, y));
      ++count;
    }
  }
  // Beyond 8 every (divisor / 8)-th sample of the 1/8 decode is taken, so
  // the checker pattern aliases more there.
  EXPECT_LT(error / count, c.divisor > 8 ? 40.0 : 8.0);
  // The last real column is repeated into the 16-aligned padding.
  for (int x = w; x < scaled.planes.cols[0]; ++x) ASSERT_EQ(scaled.planes.At(0, x, 0), scaled.planes.At(0, w - 1, 0));
}

FixtureSpec Recipe(int w, int h, int hs, int vs) {
  FixtureSpec s;
  s.width = w;
  s.height = h;
  s.hSamp = hs;
  s.vSamp = vs;
  return s;
}

INSTANTIATE_TEST_SUITE_P(Divisors, Scaled,
                         testing::Values(ScaleCase{"w1001_by2", Recipe(1001, 75, 2, 2), 2, 0},
                                         ScaleCase{"w1001_by4", Recipe(1001, 75, 2, 2), 4, 0},
                                         ScaleCase{"yuv420_by8", Recipe(203, 99, 2, 2), 8, 0},
                                         ScaleCase{"yuv420_by16", Recipe(517, 333, 2, 2), 16, 0},
                                         ScaleCase{"yuv420_by32", Recipe(517, 333, 2, 2), 32, 0},
                                         ScaleCase{"yuv422_by2", Recipe(203, 99, 2, 1), 2, 1},
                                         ScaleCase{"yuv440_by4", Recipe(203, 99, 1, 2), 4, 2},
                                         ScaleCase{"yuv444_by2", Recipe(203, 99, 1, 1), 2, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// The photo asks for the colour type before it sets the divisor, so it may
// hand over 4:2:0 planes for a decode that libjpeg delivers as 4:4:4: the
// codec then fills the planes the caller has, each chroma sample the mean
// of the 2 x 2 it covers (the last real column and row repeated).
struct RelayoutCase {
  const char *name;
  const char *file;
  int divisor;
  int asked;
};

class Relayout : public testing::TestWithParam<RelayoutCase> {};

TEST_P(Relayout, FillsThePlaneLayoutTheCallerAllocated) {
  const RelayoutCase &c = GetParam();
  const std::string path = Picture(c.file);
  DecodeResult native = DecodeWhole(path, c.divisor);
  DecodeResult asked = DecodeWhole(path, c.divisor, c.asked);
  ASSERT_TRUE(native.ok && asked.ok);
  ASSERT_EQ(native.planes.type, kZrYuv444);
  EXPECT_EQ(native.planes.data[0], asked.planes.data[0]);
  const int w = native.planes.width, h = native.planes.height;
  const int dx = JpegLayoutOf(c.asked).divX, dy = JpegLayoutOf(c.asked).divY;
  for (int p = 1; p < 3; ++p) {
    for (int y = 0; y < asked.planes.rows[p]; ++y) {
      for (int x = 0; x < asked.planes.cols[p]; ++x) {
        int cx = std::min(x, (w - 1) / dx), cy = std::min(y, (h - 1) / dy);
        int sum = 0;
        for (int j = 0; j < dy; ++j) {
          for (int i = 0; i < dx; ++i) {
            sum += native.planes.At(p, std::min(cx * dx + i, w - 1), std::min(cy * dy + j, h - 1));
          }
        }
        int n = dx * dy;
        ASSERT_EQ(asked.planes.At(p, x, y), (sum + n / 2) / n) << p << " " << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, Relayout,
                         testing::Values(RelayoutCase{"yuv420_by2", "ycc420_641x479.jpg", 2, kZrYuv420},
                                         RelayoutCase{"yuv420_by8", "ycc420_17x13.jpg", 8, kZrYuv420},
                                         RelayoutCase{"yuv420_by4_as422", "ycc420_641x479.jpg", 4, kZrYuv422},
                                         RelayoutCase{"yuv420_by2_as440", "ycc420_641x479.jpg", 2, kZrYuv440}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- reports

struct ReportCase {
  const char *name;
  const char *file;
  int typeAt1, typeAt2, kind;
};

class Reports : public testing::TestWithParam<ReportCase> {};

TEST_P(Reports, ColourTypeAndDecodeKind) {
  const ReportCase &c = GetParam();
  DecoderHandle d;
  ASSERT_EQ(d.Open(Picture(c.file)), kZrOk);
  EXPECT_EQ(d.GetInt(kZrJpegDecodeKind), c.kind);
  EXPECT_EQ(d.GetInt(kZrJpegColourType), c.typeAt1);
  d.Set(kZrJpegScale, 2);
  EXPECT_EQ(d.GetInt(kZrJpegColourType), c.typeAt2);
  // Regions are decoded at full resolution whatever the divisor.
  d.Set(kZrJpegWholePicture, 0);
  EXPECT_EQ(d.GetInt(kZrJpegColourType), c.typeAt1);
}

INSTANTIATE_TEST_SUITE_P(Corpus, Reports,
                         testing::Values(ReportCase{"yuv420", "ycc420_641x479.jpg", 3, 0, 0},
                                         ReportCase{"yuv422", "ycc422_641x479.jpg", 1, 1, 0},
                                         ReportCase{"yuv440", "ycc440_641x479.jpg", 2, 2, 0},
                                         ReportCase{"yuv444", "ycc444_641x479.jpg", 0, 0, 0},
                                         ReportCase{"grey", "grey_641x479.jpg", 3, 3, 0},
                                         ReportCase{"cmyk", "cmyk_161x97.jpg", 34, 34, 0},
                                         ReportCase{"yuv411", "ycc411_641x479.jpg", 34, 34, 0},
                                         ReportCase{"arithmetic", "arith_420_641x479.jpg", 3, 0, 0},
                                         ReportCase{"progressive", "progressive_420_641x479.jpg", 3, 0, 1},
                                         ReportCase{"progressive_grey", "progressive_grey_161x97.jpg", 3, 3, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Reports, FullResolutionSize) {
  DecoderHandle d;
  ASSERT_EQ(d.Open(Picture("ycc411_17x13.jpg")), kZrOk);
  d.Set(kZrJpegScale, 4);
  EXPECT_EQ(d.GetInt(kZrJpegWidth), 17);
  EXPECT_EQ(d.GetInt(kZrJpegHeight), 13);
}

// ---------------------------------------------------------------- bands

// A sequential 100-row picture comes in bands of 16 rows of its 112-row
// planes: six "more rows" and a final 0; another call says no more data.
TEST(Bands, SequentialFileComesInBandsOf16Rows) {
  FixtureSpec recipe;
  recipe.height = 100;
  DecodeResult r = DecodeWhole(WriteFixture("rows100.jpg", recipe), 1);
  ASSERT_TRUE(r.ok);
  std::vector<ZRRESULT> expected(6, kZrMoreRows);
  expected.push_back(kZrOk);
  EXPECT_EQ(r.results, expected);

  DecoderHandle d;
  Planes planes;
  ASSERT_EQ(d.Open(WriteFixture("rows100.jpg", recipe)), kZrOk);
  d.GetInt(kZrJpegDecodeKind);
  planes.Allocate(64, 100, d.GetInt(kZrJpegColourType), true);
  ZRRESULT last = kZrMoreRows;
  while (last == kZrMoreRows) last = d.Get(kZrJpegPlanesParam, &planes.desc);
  EXPECT_EQ(d.Get(kZrJpegPlanesParam, &planes.desc), kZrNoMoreData);
}

TEST(Bands, ProgressiveFileComesInOneStep) {
  FixtureSpec recipe;
  recipe.height = 100;
  recipe.progressive = true;
  DecodeResult r = DecodeWhole(WriteFixture("progressive100.jpg", recipe), 1);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.results, std::vector<ZRRESULT>{kZrOk});
}

// Rows and columns past the picture repeat its last row and column, in
// every plane (17 x 13 in 32 x 16 planes, chroma 9 x 7 in 16 x 8).
TEST(Bands, PaddingRepeatsTheEdge) {
  DecodeResult r = DecodeWhole(Picture("ycc420_17x13.jpg"), 1);
  ASSERT_TRUE(r.ok);
  const Planes &p = r.planes;
  ASSERT_EQ(p.type, 3);
  const int realCols[3] = {17, 9, 9}, realRows[3] = {13, 7, 7};
  for (int k = 0; k < 3; ++k) {
    for (int y = 0; y < p.rows[k]; ++y) {
      for (int x = 0; x < p.cols[k]; ++x) {
        int sx = std::min(x, realCols[k] - 1), sy = std::min(y, realRows[k] - 1);
        ASSERT_EQ(p.At(k, x, y), p.At(k, sx, sy)) << "plane " << k << " at " << x << "," << y;
      }
    }
  }
}

// ---------------------------------------------------------------- Process

ZrInput InputFor(const std::u16string &path) {
  return ZrInput{path.c_str(), static_cast<uint32_t>(path.size() * 2)};
}

TEST(Process, ThumbnailModeDeliversTheEmbeddedThumbnail) {
  DecoderHandle d;
  const std::u16string path = CodecPath(Picture("exif_thumbnail_641x479.jpg"));
  d.Set(kZrJpegThumbnail, 1);
  d.Set(kZrJpegReset, 1);
  d.Set(kZrJpegPath, reinterpret_cast<uintptr_t>(path.c_str()));
  ZrInput in = InputFor(path);
  ZrJpegPlanes planes{};
  ZrJpegInfo info{};
  ASSERT_EQ(Codec().process(d.get(), &in, &planes, &info), kZrOk);
  EXPECT_EQ(info.width, 160);
  EXPECT_EQ(info.height, 120);
  ASSERT_NE(planes.plane[0], nullptr);
  EXPECT_GE(planes.stride[0], 160);
  // The thumbnail is the same scene: its mean luma is the picture's.
  DecodeResult full = DecodeWhole(Picture("exif_thumbnail_641x479.jpg"), 1);
  double a = 0, b = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) a += planes.plane[0][y * planes.stride[0] + x];
  }
  for (int y = 0; y < 479; ++y) {
    for (int x = 0; x < 641; ++x) b += full.planes.At(0, x, y);
  }
  EXPECT_NEAR(a / (160 * 120), b / (641 * 479), 4.0);
}

TEST(Process, ThumbnailModeWithoutThumbnailFails) {
  for (const char *file : {"ycc420_641x479.jpg", "exif_orientation1_241x161.jpg"}) {
    DecoderHandle d;
    const std::u16string path = CodecPath(Picture(file));
    d.Set(kZrJpegThumbnail, 1);
    ZrInput in = InputFor(path);
    ZrJpegPlanes planes{};
    ZrJpegInfo info{};
    EXPECT_NE(Codec().process(d.get(), &in, &planes, &info), kZrOk) << file;
  }
}

// With whole-picture mode set first (the photo's file-info path) Process
// reads the header only; without it (the image loader) it decodes the
// whole picture into planes of its own.
TEST(Process, HeaderOnlyOrWholePicture) {
  const std::string file = Picture("ycc422_641x479.jpg");
  const std::u16string path = CodecPath(file);
  ZrInput in = InputFor(path);
  {
    DecoderHandle d;
    d.Set(kZrJpegWholePicture, 1);
    d.Set(kZrJpegReset, 1);
    ZrJpegPlanes planes{};
    ZrJpegInfo info{};
    EXPECT_EQ(Codec().process(d.get(), &in, &planes, &info), kZrMoreRows);
    EXPECT_EQ(info.width, 641);
    EXPECT_EQ(info.height, 479);
    EXPECT_EQ(planes.plane[0], nullptr);
  }
  DecoderHandle d;
  d.Set(kZrJpegReset, 1);
  ZrJpegPlanes planes{};
  ZrJpegInfo info{};
  ASSERT_EQ(Codec().process(d.get(), &in, &planes, &info), kZrOk);
  EXPECT_EQ(info.width, 641);
  EXPECT_EQ(planes.colourType, kZrYuv422);
  DecodeResult whole = DecodeWhole(file, 1);
  ASSERT_EQ(planes.stride[0], whole.planes.cols[0]);
  EXPECT_EQ(0, std::memcmp(planes.plane[0], whole.planes.data[0].data(), whole.planes.data[0].size()));
  EXPECT_EQ(0, std::memcmp(planes.plane[1], whole.planes.data[1].data(), whole.planes.data[1].size()));
}

// ---------------------------------------------------------------- limits

// The memory bound limits libjpeg's coefficient buffers (what progressive
// files need); a sequential decode needs none.
TEST(Limits, MemoryBoundRefusesLargeCoefficientBuffers) {
  FixtureSpec recipe;
  recipe.width = recipe.height = 512;
  for (bool progressive : {false, true}) {
    recipe.progressive = progressive;
    const std::string path = WriteFixture(progressive ? "p512.jpg" : "s512.jpg", recipe);
    DecoderHandle d;
    ASSERT_EQ(d.Open(path), kZrOk);
    d.Set(kZrJpegMemory, 64 * 1024);
    Planes planes;
    planes.Allocate(512, 512, d.GetInt(kZrJpegColourType), true);
    ZRRESULT r = d.Get(kZrJpegPlanesParam, &planes.desc);
    EXPECT_EQ(r, progressive ? kZrOutOfMemory : kZrOk);
  }
}

// The working memory a whole-picture decode needs beyond its planes: a
// multi-scan file's coefficient buffers, the same at every divisor (libjpeg
// holds them at full resolution). A bound just below the figure refuses the
// decode; one that adds libjpeg's small tables to it lets the decode through.
TEST(Limits, WorkingMemoryIsWhatTheCoefficientBuffersTake) {
  struct Row {
    const char *name;
    int width, height, hSamp, vSamp;
    bool progressive;
    uint32_t bytes;
  };
  const Row rows[] = {
      // 64 x 64 luma blocks and 32 x 32 for each chroma, 128 bytes a block.
      {"p420_512x512.jpg", 512, 512, 2, 2, true, 786432},
      // Luma 13 blocks across rounded up to the MCU's 14, 7 down; chroma 7 x 7.
      {"p422_100x50.jpg", 100, 50, 2, 1, true, (14 * 7 + 2 * 7 * 7) * 128},
      {"s420_512x512.jpg", 512, 512, 2, 2, false, 0},
  };
  for (const Row &row : rows) {
    FixtureSpec recipe;
    recipe.width = row.width;
    recipe.height = row.height;
    recipe.hSamp = row.hSamp;
    recipe.vSamp = row.vSamp;
    recipe.progressive = row.progressive;
    const std::string path = WriteFixture(row.name, recipe);
    for (int divisor : {1, 4}) {
      DecoderHandle d;
      ASSERT_EQ(d.Open(path), kZrOk);
      d.Set(kZrJpegScale, static_cast<uintptr_t>(divisor));
      uint32_t working = 12345;
      ASSERT_EQ(d.Get(kZrJpegWorkingMemory, &working), kZrOk);
      EXPECT_EQ(working, row.bytes) << row.name << " at 1/" << divisor;
    }
    if (!row.progressive) continue;
    for (const auto &[bound, result] :
         {std::pair{row.bytes - 1, kZrOutOfMemory}, std::pair{row.bytes + (1u << 20), kZrOk}}) {
      DecoderHandle d;
      ASSERT_EQ(d.Open(path), kZrOk);
      d.Set(kZrJpegMemory, bound);
      Planes planes;
      planes.Allocate(row.width, row.height, d.GetInt(kZrJpegColourType), true);
      EXPECT_EQ(d.Get(kZrJpegPlanesParam, &planes.desc), result) << row.name << " within " << bound;
    }
  }
}

// A header that claims 16000 x 12000 over the data of a 64 x 48 picture:
// the size is reported (the photo's file info), and every decode fails
// at once instead of allocating for the claimed size or running long.
TEST(Limits, HugeHeaderOverLittleData) {
  for (bool progressive : {false, true}) {
    FixtureSpec recipe;
    recipe.progressive = progressive;
    const std::string small = WriteFixture(progressive ? "small_p.jpg" : "small_s.jpg", recipe);
    std::ifstream in(small, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t sof = 0;
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
      if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
        sof = i;
        break;
      }
    }
    ASSERT_NE(sof, 0u);
    bytes[sof + 5] = 12000 >> 8;
    bytes[sof + 6] = 12000 & 0xFF;
    bytes[sof + 7] = 16000 >> 8;
    bytes[sof + 8] = 16000 & 0xFF;
    const std::string path = small + ".huge.jpg";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    DecoderHandle d;
    ASSERT_EQ(d.Open(path), kZrOk);
    EXPECT_EQ(d.GetInt(kZrJpegWidth), 16000);
    EXPECT_EQ(d.GetInt(kZrJpegHeight), 12000);
    for (int divisor : {8, 32}) EXPECT_FALSE(DecodeWhole(path, divisor).ok) << progressive << " " << divisor;
    EXPECT_FALSE(DecodeRegion(path, RECT{15000, 11000, 15960, 11720}).ok);
  }
}

struct RefusalCase {
  const char *name;
  void (*run)(const DecoderHandle &d, Planes &planes);  // sets up a bad request
};

class Refusals : public testing::TestWithParam<RefusalCase> {};

// Wrong requests get a failure result and leave the decoder usable.
TEST_P(Refusals, FailWithoutHarm) {
  DecoderHandle d;
  ASSERT_EQ(d.Open(Picture("ycc420_641x479.jpg")), kZrOk);
  Planes planes;
  planes.Allocate(641, 479, 3, true);
  GetParam().run(d, planes);
  ZRRESULT r = d.Get(kZrJpegPlanesParam, &planes.desc);
  EXPECT_NE(r, kZrOk);
  EXPECT_NE(r, kZrMoreRows);
  EXPECT_NE(r, kZrNoMoreData);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, Refusals,
    testing::Values(
        RefusalCase{"StrideTooSmall", [](const DecoderHandle &, Planes &p) { p.desc.stride[1] = 100; }},
        RefusalCase{"NullPlane", [](const DecoderHandle &, Planes &p) { p.desc.plane[2] = nullptr; }},
        RefusalCase{"ColourPlanesForYuv", [](const DecoderHandle &, Planes &p) { p.desc.colourType = 34; }},
        RefusalCase{"UnknownColourType", [](const DecoderHandle &, Planes &p) { p.desc.colourType = 4; }},
        RefusalCase{"RegionOutside",
                    [](const DecoderHandle &d, Planes &) {
                      static RECT r{600, 0, 700, 100};
                      d.Set(kZrJpegWholePicture, 0);
                      d.Set(kZrJpegRegion, reinterpret_cast<uintptr_t>(&r));
                    }},
        RefusalCase{"EmptyRegion",
                    [](const DecoderHandle &d, Planes &) {
                      static RECT r{10, 10, 10, 20};
                      d.Set(kZrJpegWholePicture, 0);
                      d.Set(kZrJpegRegion, reinterpret_cast<uintptr_t>(&r));
                    }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Refusals, BadParameters) {
  DecoderHandle d;
  int32_t v = 0;
  EXPECT_NE(d.Get(kZrJpegWidth, &v), kZrOk);  // no file yet
  EXPECT_NE(d.Open(FixturePath("missing.jpg")), kZrOk);
  // A picture of another format under a JPEG name.
  const std::string png = FixturePath("a_png.jpg");
  ASSERT_TRUE(pictures::WritePng(png, pictures::Solid(3, 7, 0x808080)));
  EXPECT_NE(d.Open(png), kZrOk);
  EXPECT_NE(d.Set(kZrJpegScale, 3), kZrOk);
  EXPECT_NE(d.Set(kZrJpegScale, 0), kZrOk);
  EXPECT_NE(d.Set(0x12345, 1), kZrOk);
  EXPECT_NE(d.Get(0x12345, &v), kZrOk);
  EXPECT_NE(d.Get(kZrJpegWidth, nullptr), kZrOk);
  // Still usable afterwards.
  ASSERT_EQ(d.Open(Picture("grey_3x7.jpg")), kZrOk);
  EXPECT_EQ(d.GetInt(kZrJpegWidth), 3);
}

// A decoder decodes again after a finished decode, with new parameters.
TEST(Refusals, DecodesAgainAfterAFinishedDecode) {
  DecoderHandle d;
  ASSERT_EQ(d.Open(Picture("ycc420_641x479.jpg")), kZrOk);
  Planes a, b;
  a.Allocate(641, 479, 3, true);
  ASSERT_EQ(d.Get(kZrJpegPlanesParam, &a.desc), kZrOk);
  d.Set(kZrJpegScale, 4);
  b.Allocate(161, 120, d.GetInt(kZrJpegColourType), true);
  ASSERT_EQ(d.Get(kZrJpegPlanesParam, &b.desc), kZrOk);
  EXPECT_NEAR(a.At(0, 322, 242), b.At(0, 80, 60), 24);
}

}  // namespace
