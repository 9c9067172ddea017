// The PNG decoder against the corpus: every valid file, blended over grey
// where it has transparency, matches its reference; invalid files fail.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "corpus_support.h"
#include "png_decoder.h"

namespace {

struct MemoryFile {
  std::vector<uint8_t> bytes;
  std::u16string name = u"\\test.png";
  ZrInput Input() const { return {name.c_str(), uint32_t(name.size() * 2 + 2)}; }
};

zrpng::Decoder MakeDecoder(const MemoryFile &file) {
  return zrpng::Decoder([&file](const ZrInput &) -> std::unique_ptr<ZrByteSource> {
    if (file.bytes.empty()) return nullptr;
    return std::make_unique<ZrMemorySource>(file.bytes.data(), file.bytes.size());
  });
}

std::string TestName(const ::testing::TestParamInfo<std::string> &info) {
  std::string n = info.param;
  for (char &c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

class PngCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(PngCorpus, MatchesItsReference) {
  MemoryFile file{corpus::ReadAll(corpus::Dir() + "/png/" + GetParam())};
  zrpng::Decoder dec = MakeDecoder(file);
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

// What each kind of picture is delivered as: the viewer keeps paletted and
// grey pictures without transparency as delivered, and blends the rest.
struct KindRow {
  const char *file;
  int bits;
  bool alphaPlane;
  bool paletteAlpha;
};

class PngKinds : public ::testing::TestWithParam<KindRow> {};

TEST_P(PngKinds, DeliveredForm) {
  const KindRow &row = GetParam();
  MemoryFile file{corpus::ReadAll(corpus::Dir() + "/png/" + row.file)};
  zrpng::Decoder dec = MakeDecoder(file);
  ZrInput in = file.Input();
  ZrPictureRecord rec{};
  ASSERT_EQ(dec.Process(in, &rec, nullptr), kZrOk);
  EXPECT_EQ(rec.header->biBitCount, row.bits);
  EXPECT_EQ(rec.alpha != nullptr, row.alphaPlane);
  EXPECT_EQ(rec.paletteAlpha != 0, row.paletteAlpha);
  EXPECT_EQ(rec.transparentIndex, -1);
}

INSTANTIATE_TEST_SUITE_P(Table, PngKinds,
                         ::testing::Values(KindRow{"pal2_161x97.png", 8, false, false},
                                           KindRow{"grey1_161x97.png", 8, false, false},
                                           KindRow{"grey16_161x97.png", 8, false, false},
                                           KindRow{"rgb16_161x97.png", 24, false, false},
                                           KindRow{"trns_pal8_161x97.png", 8, false, true},
                                           KindRow{"trns_grey8_161x97.png", 24, true, false},
                                           KindRow{"trns_rgb8_161x97.png", 24, true, false},
                                           KindRow{"greyalpha8_161x97.png", 24, true, false},
                                           KindRow{"rgba16_161x97.png", 24, true, false}));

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
  zrpng::Decoder one = MakeDecoder(shared);
  for (const std::string &name : files) {
    shared.bytes = corpus::ReadAll(corpus::Dir() + name);
    MemoryFile own{shared.bytes};
    zrpng::Decoder fresh = MakeDecoder(own);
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
    zrpng::Decoder dec = MakeDecoder(file);
    ZrInput in = file.Input();
    ZrPictureRecord rec{};
    EXPECT_EQ(dec.Process(in, &rec, nullptr), kZrFailed) << name;
    EXPECT_EQ(rec.pixels, nullptr) << name;
  }
}

TEST(PngCodec, SizeRequestResults) {
  MemoryFile missing;
  zrpng::Decoder a = MakeDecoder(missing);
  ZrInput in = missing.Input();
  ZrPngInfo info{7, 7, 0};
  EXPECT_EQ(a.GetParameter(in, &info), zrpng::kCannotOpen);
  MemoryFile absurd{corpus::ReadAll(corpus::Dir() + "/bad/png_absurd_100000x100000.png")};
  zrpng::Decoder b = MakeDecoder(absurd);
  in = absurd.Input();
  EXPECT_EQ(b.GetParameter(in, &info), zrpng::kNotValid);
  EXPECT_EQ(info.width, 7);  // untouched on failure
}

}  // namespace
