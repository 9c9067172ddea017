// The blend of a codec frame over grey 0x808080: the exact integer rule
// (weights / 256, truncated), colour keys, palette alpha, global alpha and
// pixels outside the frame, plus the record checks made before anything is
// copied.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/composite.h"

namespace {

// All three channels are equal, so the expected bytes do not depend on which end of the value
// holds red.
constexpr uint32_t kGrey = 0x808080;

// A small frame described field by field; pixels are given as stored
// (bottom row first), one byte per index for 8-bit frames.
struct Recipe {
  // The defaults describe a 1 x 1 8-bit frame with no key, no alpha plane and full global alpha,
  // so a test names only the fields it changes.
  int bits = 8;            // 8 paletted, 4 paletted, 1 paletted, 24 direct
  int frameW = 1, frameH = 1;
  std::vector<uint8_t> rows{};  // stored rows, already padded to 4 bytes
  std::vector<RGBQUAD> palette{};
  int transparentIndex = -1;
  uint32_t transparentColour = 0;
  // One byte per picture pixel, compositeW to a row without padding; empty means no alpha plane.
  std::vector<uint8_t> alpha{};
  uint8_t globalAlpha = 255;
  // A flag rather than an amount: when it is not 0, the rgbReserved byte of each palette entry
  // counts as that entry's alpha.
  uint8_t paletteAlpha = 0;
  int compositeW = 1, compositeH = 1;
};

// A frame ready for composite::Validate and Blend. The view only borrows: its pointers lead into
// the header and the recipe kept beside it, so both must live as long as the view is in use.
struct Built {
  BITMAPINFOHEADER header{};
  Recipe recipe;
  composite::FrameView view;
};

// Copies the recipe first and takes every pointer from that copy, so the caller's recipe may be a
// temporary. Later edits to the caller's recipe do not reach the result.
Built Make(const Recipe &r) {
  Built b;
  b.recipe = r;
  b.header.biSize = 40;
  b.header.biWidth = r.frameW;
  b.header.biHeight = r.frameH;
  b.header.biPlanes = 1;
  b.header.biBitCount = static_cast<WORD>(r.bits);
  b.header.biClrUsed = static_cast<DWORD>(r.bits == 24 ? 0 : r.palette.size());
  b.header.biSizeImage = static_cast<DWORD>(b.recipe.rows.size());
  b.view.header = &b.header;
  // An empty palette or alpha vector becomes a null pointer, which is how the view says that the
  // part is absent.
  b.view.colourTable = b.recipe.palette.empty() ? nullptr : b.recipe.palette.data();
  b.view.pixels = b.recipe.rows.data();
  // Counted in bytes, four to an RGBQUAD, while biClrUsed counts entries: a palette of 2 gives 8
  // here and 2 there.
  b.view.paletteLength = static_cast<int32_t>(b.recipe.palette.size() * 4);
  b.view.transparentIndex = r.transparentIndex;
  b.view.transparentColour = r.transparentColour;
  b.view.alpha = b.recipe.alpha.empty() ? nullptr : b.recipe.alpha.data();
  b.view.globalAlpha = r.globalAlpha;
  b.view.paletteAlpha = r.paletteAlpha;
  return b;
}

// RGBQUAD lists blue, green, red, reserved, which is why red has its 255 in the third place.
const RGBQUAD kWhite = {255, 255, 255, 0};
const RGBQUAD kBlack = {0, 0, 0, 0};
const RGBQUAD kRed = {0, 0, 255, 0};

// The starting point of most one-pixel cases: index 1 picks white, and the three zeros pad the
// stored row to 4 bytes. Entry 0 is black, so reading a wrong index changes the result.
Recipe WhitePixel() {
  Recipe r;
  r.rows = {1, 0, 0, 0};
  r.palette = {kBlack, kWhite};
  return r;
}

struct BlendRow {
  const char *name;
  Recipe recipe;
  std::vector<uint8_t> expected;  // blue, green, red of each pixel, first stored row first
};

class Blend : public ::testing::TestWithParam<BlendRow> {};

// Validates before blending, as a row with a bad record would otherwise test nothing useful. It
// then compares only the picture bytes of each row.
TEST_P(Blend, GivesTheExactBytes) {
  const BlendRow &row = GetParam();
  Built b = Make(row.recipe);
  ASSERT_EQ(composite::Validate(b.view, row.recipe.compositeW, row.recipe.compositeH), composite::Check::kOk);
  // The 0xEE fill makes a picture byte that Blend leaves unwritten show up as a mismatch.
  std::vector<uint8_t> out(composite::CompositeBytes(row.recipe.compositeW, row.recipe.compositeH), 0xEE);
  composite::Blend(b.view, row.recipe.compositeW, row.recipe.compositeH, kGrey, out.data());
  // Output rows are padded to 4 bytes: a width of 2 gives (48 + 31) / 32 = 2 words, so 8 bytes, of
  // which the loop below keeps 6. The padding is never compared.
  const size_t stride = ((24 * row.recipe.compositeW + 31) / 32) * 4;
  std::vector<uint8_t> got;
  for (int y = 0; y < row.recipe.compositeH; ++y)
    got.insert(got.end(), out.begin() + y * stride, out.begin() + y * stride + 3 * row.recipe.compositeW);
  EXPECT_EQ(got, row.expected);
}

// The alpha plane has a single entry, so this suits 1 x 1 pictures only. The default global alpha
// changes nothing: (255 x 256) / 256 = 255.
Recipe WithAlpha(uint8_t a, uint8_t global = 255) {
  Recipe r = WhitePixel();
  r.alpha = {a};
  r.globalAlpha = global;
  return r;
}

// Sets the alpha of entry 1, the one the white pixel uses, and switches palette alpha on. There is
// no alpha plane, so the entry's alpha alone decides the weight.
Recipe WithEntryAlpha(uint8_t a) {
  Recipe r = WhitePixel();
  r.palette[1].rgbReserved = a;
  r.paletteAlpha = 1;
  return r;
}

const uint8_t G = 0x80;

// Index 5 of the eight white entries is the colour key.
const Recipe kKeyIndex5 = {.frameW = 2,
                           .rows = {5, 1, 0, 0},
                           .palette = std::vector<RGBQUAD>(8, kWhite),
                           .transparentIndex = 5,
                           .compositeW = 2};

// The name of each row becomes the test's name, so it must be unique and made of letters, digits
// and underscores. Expected bytes leave out the row padding.
INSTANTIATE_TEST_SUITE_P(
    Table, Blend,
    ::testing::Values(
        BlendRow{"Alpha255KeepsTheColour", WithAlpha(255), {255, 255, 255}},
        // (128 x 127 + 255 x 128) / 256 = 191
        BlendRow{"Alpha128", WithAlpha(128), {191, 191, 191}},
        // (128 x 254 + 255 x 1) / 256 = 127 (truncated)
        BlendRow{"Alpha1", WithAlpha(1), {127, 127, 127}},
        BlendRow{"Alpha0IsGrey", WithAlpha(0), {G, G, G}},
        // a = (255 x 1) / 256 = 0
        BlendRow{"GlobalAlpha0IsGrey", WithAlpha(255, 0), {G, G, G}},
        // a = (255 x 129) / 256 = 128
        BlendRow{"GlobalAlpha128", WithAlpha(255, 128), {191, 191, 191}},
        BlendRow{"PaletteAlpha255", WithEntryAlpha(255), {255, 255, 255}},
        // a = (129 x 255) / 256 = 128
        BlendRow{"PaletteAlpha128", WithEntryAlpha(128), {191, 191, 191}},
        BlendRow{"PaletteAlpha0", WithEntryAlpha(0), {G, G, G}},
        BlendRow{"KeyIndexIsGreyOthersKept", kKeyIndex5, {G, G, G, 255, 255, 255}},
        BlendRow{"Direct24BitKeyColour",
                 Recipe{.bits = 24,
                        .frameW = 2,
                        .rows = {1, 2, 3, 9, 9, 9, 0, 0},
                        .transparentIndex = 0,  // the key applies only with an index
                        .transparentColour = 1 + 2 * 256 + 3 * 65536,
                        .compositeW = 2},
                 {G, G, G, 9, 9, 9}},
        // (128 x 127 + 10 x 128) / 256 = 68, then 73 and 78.
        BlendRow{"Direct24BitAlphaRow",
                 Recipe{.bits = 24,
                        .frameW = 4,
                        .rows = {255, 255, 255, 255, 255, 255, 10, 20, 30, 1, 2, 3},
                        .alpha = {0, 1, 128, 255},
                        .compositeW = 4},
                 {G, G, G, 127, 127, 127, 68, 73, 78, 1, 2, 3}},
        // Outside a 1 x 1 frame the index is the transparent one.
        BlendRow{"OutsideTheFrameWithKey",
                 Recipe{.rows = {1, 0, 0, 0},
                        .palette = {kBlack, kWhite},
                        .transparentIndex = 0,
                        .alpha = {255, 255, 255, 255},
                        .compositeW = 2,
                        .compositeH = 2},
                 {255, 255, 255, G, G, G, G, G, G, G, G, G}},
        // Without a key it is the first pixel byte (white here).
        BlendRow{"OutsideTheFrameWithoutKey",
                 Recipe{.rows = {1, 0, 0, 0}, .palette = {kBlack, kWhite}, .alpha = {255, 255}, .compositeW = 2},
                 {255, 255, 255, 255, 255, 255}},
        BlendRow{"IndexBeyondColoursUsedIsBlack",
                 Recipe{.rows = {7, 0, 0, 0}, .palette = {kWhite, kRed}, .alpha = {255}},
                 {0, 0, 0}},
        // Red at a = 128: blue and green (128 x 127) / 256 = 63, red 191.
        BlendRow{"FourBitIndices",
                 Recipe{.bits = 4,
                        .frameW = 3,
                        .rows = {0x12, 0x00, 0, 0},  // indices 1, 2, 0
                        .palette = {kBlack, kWhite, kRed},
                        .alpha = {255, 128, 0},
                        .compositeW = 3},
                 {255, 255, 255, 63, 63, 191, G, G, G}},
        BlendRow{"OneBitIndicesAcrossAByte",
                 Recipe{.bits = 1,
                        .frameW = 9,
                        .rows = {0x80, 0x80, 0, 0},  // pixel 0 and pixel 8 set
                        .palette = {kBlack, kWhite},
                        .transparentIndex = 0,
                        .compositeW = 9},
                 {255, 255, 255, G, G, G, G, G, G, G, G, G, G, G, G, G, G, G, G, G, G, G, G, G, 255, 255, 255}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- plain model

// The blend as the header states it, pixel by pixel, for 8-bit paletted
// and 24-bit frames: the kernels must give exactly these bytes.
std::vector<uint8_t> PlainBlend(const Recipe &r, uint32_t background) {
  // The top byte is blended with blue and the low byte with red, matching the stored order of px
  // below. With a grey background the order cannot be seen.
  const uint8_t bg[3] = {uint8_t(background >> 16), uint8_t(background >> 8), uint8_t(background)};
  // Stored rows are padded to 4 bytes: 17 pixels of 8 bits give (136 + 31) / 32 = 5 words, so 20
  // bytes.
  const size_t inStride = ((size_t(r.bits) * r.frameW + 31) / 32) * 4;
  std::vector<uint8_t> out;
  for (int y = 0; y < r.compositeH; ++y) {
    for (int x = 0; x < r.compositeW; ++x) {
      // The plane is indexed by the picture's width, not the frame's, so it also covers pixels
      // outside a smaller frame.
      unsigned a = r.alpha.empty() ? 255u : r.alpha[size_t(y) * r.compositeW + x];
      // Adding 1 lets a global alpha of 255 leave the value alone. With 90, an alpha of 255
      // becomes (255 x 91) / 256 = 90.
      a = (a * (r.globalAlpha + 1u)) >> 8;
      const bool inside = y < r.frameH && x < r.frameW;
      uint8_t px[3];
      bool key = false;
      if (r.bits == 8) {
        const int i = inside ? r.rows[y * inStride + x] : (r.transparentIndex >= 0 ? r.transparentIndex : r.rows[0]);
        // An index past the palette gives black with a reserved byte of 0. When palette alpha is
        // on, that makes the weight (1 x a) / 256 = 0, so the pixel ends as background instead of
        // black.
        const RGBQUAD c = size_t(i) < r.palette.size() ? r.palette[size_t(i)] : RGBQUAD{0, 0, 0, 0};
        px[0] = c.rgbBlue, px[1] = c.rgbGreen, px[2] = c.rgbRed;
        if (r.paletteAlpha) a = ((c.rgbReserved + 1u) * a) >> 8;
        key = r.transparentIndex >= 0 && i == r.transparentIndex;
      } else {
        // A 24-bit frame has no index to fall back on, so pixels outside it are plain background
        // whatever their alpha.
        if (!inside) {
          out.insert(out.end(), bg, bg + 3);
          continue;
        }
        const uint8_t *p = &r.rows[y * inStride + 3 * size_t(x)];
        px[0] = p[0], px[1] = p[1], px[2] = p[2];
        // The key is compared with blue as the lowest byte: stored 1, 2, 3 match 1 + 512 + 196608
        // = 197121.
        key = r.transparentIndex >= 0 && (p[0] + 256u * p[1] + 65536u * p[2]) == r.transparentColour;
      }
      for (int c = 0; c < 3; ++c) {
        // The weights add up to 255 but the sum is divided by 256, so the ends come out one low:
        // white at a = 255 would give 254, and grey 128 at a = 0 would give 127. The two selects
        // below restore the exact values. The background select comes last, so a key colour wins
        // even over full alpha.
        uint8_t v = uint8_t((bg[c] * (255 - a) + px[c] * a) >> 8);
        if (a >= 255) v = px[c];
        if (key || a == 0) v = bg[c];
        out.push_back(v);
      }
    }
  }
  return out;
}

// A random frame of the given kind, with every alpha value and runs of
// 0 and 255 (the selects), in widths that leave row tails of every length.
Recipe RandomFrame(uint32_t seed, int bits, int w, int h, bool smallerFrame) {
  // A fixed generator in wrapping 32-bit arithmetic: the same seed always builds the same frame,
  // so a failing width can be repeated.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return uint8_t(seed >> 16);
  };
  Recipe r;
  r.bits = bits;
  r.compositeW = w;
  r.compositeH = h;
  // Widths 1 and 2 give a frame as wide as the picture; from 3 on it is narrower (3 gives 2, 200
  // gives 101).
  r.frameW = smallerFrame ? w / 2 + 1 : w;
  r.frameH = smallerFrame ? h / 2 + 1 : h;
  const size_t stride = ((size_t(bits) * r.frameW + 31) / 32) * 4;
  r.rows.resize(stride * r.frameH);
  // Indices run to 19 while the palette below has 16 entries, so 16 to 19 exercise the lookup past
  // its end.
  for (uint8_t &b : r.rows) b = bits == 8 ? next() % 20 : next();
  if (bits == 8) {
    // A braced list is evaluated left to right, so the generator's values land in the same fields
    // on each compiler.
    for (int i = 0; i < 16; ++i) r.palette.push_back(RGBQUAD{next(), next(), next(), next()});
    r.transparentIndex = 3;
    r.paletteAlpha = 1;
  }
  r.alpha.resize(size_t(w) * h);
  for (uint8_t &a : r.alpha) {
    const uint8_t v = next();
    // Values below 40 and above 215 are turned into 0 and 255, which makes both ends common; the
    // rest draw a fresh byte, which may be any value.
    a = v < 40 ? 0 : v > 215 ? 255 : next();
  }
  return r;
}

class BlendModel : public ::testing::TestWithParam<composite::Kernels> {
 protected:
  // Puts kBest back even after a failed assertion, so the kernel choice of one case does not carry
  // over into later tests.
  void TearDown() override { composite::UseKernels(composite::Kernels::kBest); }
};

// The row kernel (24-bit with an alpha plane) and the general path
// (paletted with key and palette alpha, global alpha, frames smaller than
// the picture) against the plain model, with each kernel set.
TEST_P(BlendModel, MatchesThePlainModel) {
  composite::UseKernels(GetParam());
  struct Kind {
    int bits;
    bool smaller;
    uint8_t global;
  };
  for (const Kind k :
       {Kind{24, false, 255}, Kind{24, true, 255}, Kind{24, false, 200}, Kind{8, false, 255}, Kind{8, true, 90}}) {
    // Includes both sides of 16 and 32, along with very short and long rows.
    for (int w : {1, 2, 3, 15, 16, 17, 31, 32, 33, 67, 200}) {
      // The seed depends on width and depth only, so the two full-size 24-bit kinds blend
      // identical frames and differ in global alpha alone.
      Recipe r = RandomFrame(uint32_t(w * 31 + k.bits), k.bits, w, 3, k.smaller);
      // Must come before Make, which copies the value into the view.
      r.globalAlpha = k.global;
      Built b = Make(r);
      ASSERT_EQ(composite::Validate(b.view, w, 3), composite::Check::kOk);
      std::vector<uint8_t> out(composite::CompositeBytes(w, 3), 0xEE);
      composite::Blend(b.view, w, 3, kGrey, out.data());
      const size_t stride = ((24 * size_t(w) + 31) / 32) * 4;
      std::vector<uint8_t> got;
      for (int y = 0; y < 3; ++y) got.insert(got.end(), out.begin() + y * stride, out.begin() + y * stride + 3 * w);
      EXPECT_EQ(got, PlainBlend(r, kGrey)) << k.bits << " bits, width " << w << (k.smaller ? ", smaller frame" : "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, BlendModel,
                         ::testing::Values(composite::Kernels::kBest, composite::Kernels::kPortable),
                         [](const auto &info) {
                           // Anything but kBest is named Portable, so another kernel set in the
                           // list needs a name of its own here: gtest refuses duplicates.
                           return std::string(info.param == composite::Kernels::kBest ? "Best" : "Portable");
                         });

// Each case starts from the record that passes and spoils one thing, so the code returned belongs
// to that check alone.
TEST(CompositeCheck, RecordsAreValidatedBeforeUse) {
  Built ok = Make(WhitePixel());
  EXPECT_EQ(composite::Validate(ok.view, 1, 1), composite::Check::kOk);

  Built depth = Make(WhitePixel());
  depth.header.biBitCount = 2;
  EXPECT_EQ(composite::Validate(depth.view, 1, 1), composite::Check::kBadDepth);

  Built table = Make(WhitePixel());
  // Three entries would take 12 bytes, but paletteLength still says 8.
  table.header.biClrUsed = 3;  // the table holds 2 entries
  EXPECT_EQ(composite::Validate(table.view, 1, 1), composite::Check::kBadPalette);

  Built shortImage = Make(WhitePixel());
  shortImage.header.biHeight = 2;  // 2 rows of 4 bytes claimed, 4 bytes there
  EXPECT_EQ(composite::Validate(shortImage.view, 1, 1), composite::Check::kShortImage);

  Built negative = Make(WhitePixel());
  // In a DIB header a negative height means top-down rows; Validate is expected to refuse it as a
  // bad size.
  negative.header.biHeight = -1;
  EXPECT_EQ(composite::Validate(negative.view, 1, 1), composite::Check::kBadSize);

  Built noPixels = Make(WhitePixel());
  noPixels.view.pixels = nullptr;
  EXPECT_EQ(composite::Validate(noPixels.view, 1, 1), composite::Check::kNoPixels);

  composite::FrameView none;
  EXPECT_EQ(composite::Validate(none, 1, 1), composite::Check::kNoHeader);
}

// What counts is that an alpha plane, palette alpha or a key is present, not its value: even alpha
// 255, which changes no pixel, must rule out the pass-through.
TEST(CompositeCheck, PassThroughOnlyWithoutAnyTransparency) {
  Built plain = Make(WhitePixel());
  EXPECT_TRUE(composite::IsPassThrough(plain.view));
  EXPECT_FALSE(composite::IsPassThrough(Make(WithAlpha(255)).view));
  EXPECT_FALSE(composite::IsPassThrough(Make(WithEntryAlpha(255)).view));
  EXPECT_FALSE(composite::IsPassThrough(Make(kKeyIndex5).view));
}

// Row bytes rounded up to 4, times the height: 70 pixels take 210 bytes, rounded to 212, while
// 1000 pixels take exactly 3000. A width of 0 gives 0 bytes.
TEST(CompositeCheck, SizesOfOddShapes) {
  EXPECT_EQ(composite::CompositeBytes(1, 1), 4u);
  EXPECT_EQ(composite::CompositeBytes(70, 1000), 212u * 1000u);
  EXPECT_EQ(composite::CompositeBytes(1000, 1), 3000u);
  EXPECT_EQ(composite::CompositeBytes(0, 5), 0u);
}

}  // namespace
