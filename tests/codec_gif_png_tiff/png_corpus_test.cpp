// The PNG decoder against the shared corpus: every valid file, blended
// over grey where it has transparency, matches its reference; every
// invalid file fails.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "corpus_support.h"
#include "memory_file.h"
#include "png_decoder.h"

namespace {

std::string TestName(const ::testing::TestParamInfo<std::string> &info) {
  std::string n = info.param;
  for (char &c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

class PngCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(PngCorpus, MatchesItsReference) {
  MemoryFile file{corpus::ReadAll(corpus::Dir() + "/png/" + GetParam())};
  zrpng::Decoder dec = MakeDecoder<zrpng::Decoder>(file);
  ZrInput in = file.Input();
  ZrPngInfo size{};
  ASSERT_EQ(dec.GetParameter(in, &size), kZrOk);
  ZrPictureRecord rec{};
  ZrPngInfo info{};
  ASSERT_EQ(dec.Process(in, &rec, &info), kZrOk);
  EXPECT_EQ(info.width, size.width);
  EXPECT_EQ(info.height, size.height);
  composite::FrameView f = composite::FromRecord(rec);
  ASSERT_EQ(composite::Validate(f, info.width, info.height), composite::Check::kOk);
  corpus::Rgb ref;
  ASSERT_TRUE(corpus::LoadReferencePng(corpus::Dir() + "/ref/png/" + GetParam() + ".png", &ref));
  EXPECT_LE(corpus::MaxRgb565Difference(corpus::FromFrame(f, info.width, info.height), ref), 1);
}

INSTANTIATE_TEST_SUITE_P(Valid, PngCorpus, ::testing::ValuesIn(corpus::ListFiles("png", ".png")), TestName);

TEST(PngCodec, InvalidFilesFail) {
  for (const std::string &name : corpus::ListFiles("bad", ".png")) {
    MemoryFile file{corpus::ReadAll(corpus::Dir() + "/bad/" + name)};
    zrpng::Decoder dec = MakeDecoder<zrpng::Decoder>(file);
    ZrInput in = file.Input();
    ZrPictureRecord rec{};
    EXPECT_EQ(dec.Process(in, &rec, nullptr), kZrFailed) << name;
    EXPECT_EQ(rec.pixels, nullptr) << name;
  }
}

}  // namespace
