// The shared corpus through the codec: every valid JPEG decodes to its
// reference picture, every broken one fails cleanly.
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "jpeg_test_support.h"

namespace {

std::vector<std::string> CorpusJpegs(const std::string &folder, const std::string &prefix) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto &e : std::filesystem::directory_iterator(CorpusFile(folder), ec)) {
    std::string n = e.path().filename().string();
    if (n.rfind(prefix, 0) == 0 && n.size() > 4 && n.substr(n.size() - 4) == ".jpg") names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string TestName(const testing::TestParamInfo<std::string> &info) {
  std::string s = info.param.substr(0, info.param.size() - 4);
  for (char &c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return s;
}

// Files that are well formed but need what the viewer leaves out.
bool IsUnsupported(const std::string &name) { return name.find("12bit") != std::string::npos; }

class ValidJpeg : public testing::TestWithParam<std::string> {};

// Decodes the way the photo does and compares with the independent
// reference after a plain BT.601 conversion. The references use smooth
// chroma upsampling and ours repeats chroma, so edges differ a little:
// the mean error stays small and large errors stay rare.
TEST_P(ValidJpeg, MatchesReference) {
  const std::string name = GetParam();
  DecodeResult r = DecodeWhole(CorpusFile("jpeg/" + name), 1);
  ASSERT_TRUE(r.ok) << "result " << std::hex << r.failure;
  ASSERT_GT(r.fullWidth, 0);
  int rw = 0, rh = 0;
  std::vector<uint8_t> ref;
  if (!ReadPngRgb(CorpusFile("ref/jpeg/" + name + ".png"), &rw, &rh, &ref)) {
    GTEST_SKIP() << "no reference picture for " << name;
  }
  ASSERT_EQ(rw, r.fullWidth);
  ASSERT_EQ(rh, r.fullHeight);
  std::vector<uint8_t> rgb = PlanesToRgb(r.planes, rw, rh);
  double sum = 0;
  size_t large = 0;
  for (size_t i = 0; i < rgb.size(); ++i) {
    int d = std::abs(int{rgb[i]} - int{ref[i]});
    sum += d;
    if (d > 32) ++large;
  }
  double mean = sum / static_cast<double>(rgb.size());
  double largeShare = static_cast<double>(large) / static_cast<double>(rgb.size());
  RecordProperty("mean_error", std::to_string(mean));
  RecordProperty("large_share", std::to_string(largeShare));
  EXPECT_LT(mean, 4.0) << name;
  EXPECT_LT(largeShare, 0.02) << name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, ValidJpeg, testing::ValuesIn([] {
                           std::vector<std::string> v;
                           for (const std::string &n : CorpusJpegs("jpeg", "")) {
                             if (!IsUnsupported(n)) v.push_back(n);
                           }
                           return v;
                         }()),
                         TestName);

class BrokenJpeg : public testing::TestWithParam<std::string> {};

// A broken file is refused when its path is set or fails its decode; it
// never ends in a result the photo takes for success.
TEST_P(BrokenJpeg, FailsCleanly) {
  const std::string name = GetParam();
  std::string path = CorpusFile((IsUnsupported(name) ? "jpeg/" : "bad/") + name);
  for (int divisor : {1, 8}) {
    DecodeResult r = DecodeWhole(path, divisor);
    EXPECT_FALSE(r.ok) << name << " at divisor " << divisor;
    EXPECT_NE(r.failure, kZrMoreRows);
  }
  // A region over the whole picture reaches the damage too (a region
  // above it may legitimately decode).
  DecoderHandle d;
  if (d.Open(path) == kZrOk) {
    DecodeResult region = DecodeRegion(path, RECT{0, 0, d.GetInt(kZrJpegWidth), d.GetInt(kZrJpegHeight)});
    EXPECT_FALSE(region.ok) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, BrokenJpeg, testing::ValuesIn([] {
                           std::vector<std::string> v = CorpusJpegs("bad", "jpeg_");
                           for (const std::string &n : CorpusJpegs("jpeg", "")) {
                             if (IsUnsupported(n)) v.push_back(n);
                           }
                           return v;
                         }()),
                         TestName);

}  // namespace
