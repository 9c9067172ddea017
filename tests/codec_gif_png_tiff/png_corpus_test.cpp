// The PNG decoder against the shared corpus: every valid file, blended
// over grey where it has transparency, matches its reference; every
// invalid file fails.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

TEST(PngCodec, OneDecoderReadsPicturesInTurn) {
  // A decoder keeps its blocks for the next picture. Every picture of the
  // corpus read in turn by one decoder (larger after smaller, opaque after
  // alpha, interlaced after not, and after a failed file) comes out as a
  // fresh decoder reads it.
  std::vector<std::string> files;
  for (const std::string &name : corpus::ListFiles("png", ".png")) files.push_back("/png/" + name);
  if (files.empty()) GTEST_SKIP() << "no picture corpus at " << corpus::Dir();
  files.insert(files.begin() + files.size() / 2, "/bad/png_bad_signature.png");
  MemoryFile shared;
  zrpng::Decoder one = MakeDecoder<zrpng::Decoder>(shared);
  for (const std::string &name : files) {
    shared.bytes = corpus::ReadAll(corpus::Dir() + name);
    MemoryFile own{shared.bytes};
    zrpng::Decoder fresh = MakeDecoder<zrpng::Decoder>(own);
    ZrInput in = own.Input();
    ZrPictureRecord a{}, b{};
    const ZRRESULT ra = one.Process(in, &a, nullptr), rb = fresh.Process(in, &b, nullptr);
    ASSERT_EQ(ra, rb) << name;
    if (rb != kZrOk) continue;
    const BITMAPINFOHEADER &h = *b.header;
    ASSERT_EQ(a.paletteLength, b.paletteLength) << name;
    EXPECT_EQ(0, std::memcmp(a.bitmapInfo, b.bitmapInfo, sizeof h + size_t(b.paletteLength))) << name;
    EXPECT_EQ(0, std::memcmp(a.pixels, b.pixels, h.biSizeImage)) << name;
    ASSERT_EQ(a.alpha != nullptr, b.alpha != nullptr) << name;
    if (b.alpha) {
      EXPECT_EQ(0, std::memcmp(a.alpha, b.alpha, size_t(h.biWidth) * h.biHeight)) << name;
    }
  }
}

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
