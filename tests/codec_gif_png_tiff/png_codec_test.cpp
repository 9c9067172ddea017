// The PNG decoder on files the test writes itself: each colour type, bit
// depth and kind of transparency arrives in the form the viewer keeps or
// blends, with the written pixels; broken files and hostile headers are
// refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "corpus_support.h"
#include "damaged_files.h"
#include "memory_file.h"
#include "png_decoder.h"
#include "png_writer.h"

namespace {

using pictures::Image;
using Kind = pictures::PngOptions::Kind;

// A 23 x 17 picture whose colours the given depth holds exactly:
// `levels` grey or colour levels, and alpha 255, 128 or 0 where asked.
Image Source(int levels, bool grey, bool translucent) {
  Image im(23, 17);
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      auto level = [&](int k) { return uint8_t((k % levels) * 255 / (levels - 1)); };
      const uint8_t r = level(x + y), g = grey ? r : level(2 * x + 3 * y + 1), b = grey ? r : level(5 * y + 2);
      const uint8_t a = !translucent ? 255 : (x + 2 * y) % 3 == 0 ? 0 : (x + 2 * y) % 3 == 1 ? 128 : 255;
      im.Set(x, y, (uint32_t(r) << 16) | (uint32_t(g) << 8) | b, a);
    }
  return im;
}

// The picture over grey 0x808080, with `key` (0xRRGGBB, or -1) fully
// transparent: what the viewer shows.
corpus::Rgb OverGrey(const Image &im, int64_t key) {
  corpus::Rgb out;
  out.width = im.width, out.height = im.height;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const uint8_t *p = im.At(x, y);
      const int a = int64_t(im.Rgb(x, y)) == key ? 0 : p[3];
      for (int c = 0; c < 3; ++c) out.rgb.push_back(uint8_t((0x80 * (255 - a) + p[c] * a) / 255));
    }
  return out;
}

struct KindRow {
  const char *name;
  Kind kind;
  int depth;
  int levels;  // colour levels of the source the depth holds exactly
  bool greySource;
  bool translucent;
  int64_t key;
  // What arrives: the depth of the pixels, an alpha plane, alpha in the
  // colour table.
  int bits;
  bool alphaPlane;
  bool paletteAlpha;
};

class PngKinds : public ::testing::TestWithParam<KindRow> {};

TEST_P(PngKinds, ArriveInTheirFormWithTheWrittenPixels) {
  const KindRow &row = GetParam();
  const bool grey = row.kind == Kind::kGrey || row.kind == Kind::kGreyAlpha;
  const Image source = Source(row.levels, row.greySource, row.translucent);
  pictures::PngOptions options;
  options.kind = row.kind;
  options.bitDepth = row.depth;
  options.colourKey = row.key;
  for (bool interlaced : {false, true}) {
    options.interlaced = interlaced;
    MemoryFile file{pictures::EncodePng(source, options)};
    ASSERT_FALSE(file.bytes.empty());
    zrpng::Decoder dec = MakeDecoder<zrpng::Decoder>(file);
    ZrInput in = file.Input();
    ZrPictureRecord rec{};
    ZrPngInfo info{};
    ASSERT_EQ(dec.Process(in, &rec, &info), kZrOk);
    EXPECT_EQ(info.width, source.width);
    EXPECT_EQ(info.height, source.height);
    EXPECT_EQ(rec.header->biBitCount, row.bits);
    EXPECT_EQ(rec.alpha != nullptr, row.alphaPlane);
    EXPECT_EQ(rec.paletteAlpha != 0, row.paletteAlpha);
    EXPECT_EQ(rec.transparentIndex, -1);
    composite::FrameView f = composite::FromRecord(rec);
    ASSERT_EQ(composite::Validate(f, info.width, info.height), composite::Check::kOk);
    const int64_t key = row.key < 0 ? -1 : grey ? row.key * 0x010101 : row.key;
    EXPECT_LE(corpus::MaxRgb565Difference(corpus::FromFrame(f, info.width, info.height), OverGrey(source, key)), 1)
        << (interlaced ? "interlaced" : "progressive rows");
  }
}

// Paletted and grey pictures without transparency are kept as delivered
// (8-bit indices); everything else is 24-bit, with an alpha plane when any
// pixel can be transparent.
INSTANTIATE_TEST_SUITE_P(
    Table, PngKinds,
    ::testing::Values(KindRow{"Palette2Bits", Kind::kPalette, 2, 4, true, false, -1, 8, false, false},
                      KindRow{"Grey1Bit", Kind::kGrey, 1, 2, true, false, -1, 8, false, false},
                      KindRow{"Grey4Bits", Kind::kGrey, 4, 16, true, false, -1, 8, false, false},
                      KindRow{"Grey16Bits", Kind::kGrey, 16, 256, true, false, -1, 8, false, false},
                      KindRow{"Rgb8Bits", Kind::kRgb, 8, 256, false, false, -1, 24, false, false},
                      KindRow{"Rgb16Bits", Kind::kRgb, 16, 256, false, false, -1, 24, false, false},
                      KindRow{"PaletteWithAlpha", Kind::kPalette, 8, 3, false, true, -1, 8, false, true},
                      KindRow{"GreyColourKey", Kind::kGrey, 8, 5, true, false, 0x3F, 24, true, false},
                      KindRow{"RgbColourKey", Kind::kRgb, 8, 3, false, false, 0x7F00FF, 24, true, false},
                      KindRow{"GreyAlpha8Bits", Kind::kGreyAlpha, 8, 256, true, true, -1, 24, true, false},
                      KindRow{"Rgba8Bits", Kind::kRgba, 8, 256, false, true, -1, 24, true, false},
                      KindRow{"Rgba16Bits", Kind::kRgba, 16, 256, false, true, -1, 24, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

std::vector<uint8_t> SmallRgb() { return pictures::EncodePng(Source(256, false, false), {Kind::kRgb, 8}); }

// A header claiming 100000 x 100000 over the data of a tiny picture.
std::vector<uint8_t> Absurd() { return damaged::PngWithSize(SmallRgb(), 100000, 100000); }

TEST(PngCodec, SizeRequestResults) {
  MemoryFile missing;
  zrpng::Decoder a = MakeDecoder<zrpng::Decoder>(missing);
  ZrInput in = missing.Input();
  ZrPngInfo info{7, 7, 0};
  EXPECT_EQ(a.GetParameter(in, &info), zrpng::kCannotOpen);
  MemoryFile absurd{Absurd()};
  zrpng::Decoder b = MakeDecoder<zrpng::Decoder>(absurd);
  in = absurd.Input();
  EXPECT_EQ(b.GetParameter(in, &info), zrpng::kNotValid);
  EXPECT_EQ(info.width, 7);  // untouched on failure
  MemoryFile good{SmallRgb()};
  zrpng::Decoder c = MakeDecoder<zrpng::Decoder>(good);
  in = good.Input();
  EXPECT_EQ(c.GetParameter(in, &info), kZrOk);
  EXPECT_EQ(info.width, 23);
  EXPECT_EQ(info.height, 17);
}

struct BrokenRow {
  const char *name;
  std::function<std::vector<uint8_t>()> file;
};

class BrokenPng : public ::testing::TestWithParam<BrokenRow> {};

TEST_P(BrokenPng, FailsAndDeliversNothing) {
  MemoryFile file{GetParam().file()};
  zrpng::Decoder dec = MakeDecoder<zrpng::Decoder>(file);
  ZrInput in = file.Input();
  ZrPictureRecord rec{};
  EXPECT_EQ(dec.Process(in, &rec, nullptr), kZrFailed);
  EXPECT_EQ(rec.pixels, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenPng,
    ::testing::Values(
        // CR LF swapped, as a text-mode copy damages it.
        BrokenRow{"SignatureDamaged", [] { return damaged::PngSignatureDamaged(SmallRgb()); }},
        BrokenRow{"HeaderCrcWrong",
                  [] {
                    auto b = SmallRgb();
                    b[29] ^= 0xFF;
                    return b;
                  }},
        BrokenRow{"PixelDataCrcWrong",
                  [] {
                    auto b = SmallRgb();
                    b[b.size() - 13] ^= 0xFF;  // the last byte of the IDAT CRC, before IEND
                    return b;
                  }},
        BrokenRow{"BitDepth3", [] { return damaged::PngWithDepth(SmallRgb(), 3); }},
        BrokenRow{"ZeroWidth", [] { return damaged::PngWithSize(SmallRgb(), 0, 17); }},
        BrokenRow{"CutInsideThePixelData", [] { return damaged::Cut(SmallRgb(), 50); }},
        BrokenRow{"AbsurdSize", Absurd}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
