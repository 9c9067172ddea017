// The GIF decoder on animations the test writes itself: every frame is
// the screen the format's rules compose (offsets, local tables,
// transparency, the three disposal methods, interlacing), a cut copy
// keeps its complete frames, and broken or hostile files are refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "corpus_support.h"
#include "gif_decoder.h"
#include "gif_rules.h"
#include "gif_writer.h"
#include "memory_file.h"

namespace {

using pictures::GifAnimation;
using pictures::GifFrame;

// Colours that survive RGB565, so the comparison below is about the
// composition and not the rounding.
const std::vector<uint32_t> kGlobal = {0x000000, 0xF80000, 0x00FC00, 0x0000F8, 0xF8F800, 0x00FCF8, 0xF800F8, 0xF8F8F8};
const std::vector<uint32_t> kLocal = {0x402000, 0x804000, 0xC06000, 0xF88000};

using gif_rules::Pattern;

struct AnimationRow {
  const char *name;
  GifAnimation animation;
};

GifAnimation Screen(int w, int h, std::vector<GifFrame> frames) {
  GifAnimation a;
  a.width = w, a.height = h;
  a.globalPalette = kGlobal;
  a.frames = std::move(frames);
  return a;
}

GifFrame WithLocalTable(GifFrame f) {
  f.localPalette = kLocal;
  for (uint8_t &i : f.indices) i %= 4;
  return f;
}

GifFrame Interlaced(GifFrame f) {
  f.interlaced = true;
  return f;
}

std::vector<AnimationRow> AnimationRows() {
  return {
      {"OneFullFrame", Screen(17, 13, {Pattern(0, 0, 17, 13, 8, 0)})},
      {"OffsetsAndKeep", Screen(32, 24, {Pattern(0, 0, 32, 24, 8, 1), Pattern(4, 3, 10, 8, 8, 1),
                                         WithLocalTable(Pattern(20, 10, 12, 14, 8, 1))})},
      {"DisposeToBackground", Screen(32, 24, {Pattern(2, 2, 20, 16, 8, 2), Pattern(10, 8, 20, 16, 8, 2),
                                              Pattern(0, 0, 8, 8, 8, 0)})},
      {"DisposeToPrevious", Screen(32, 24, {Pattern(0, 0, 32, 24, 8, 1), Pattern(6, 4, 12, 10, 8, 3),
                                            Pattern(14, 8, 12, 10, 8, 3), Pattern(1, 1, 4, 4, 8, 1)})},
      {"TransparentPixelsShowEarlierFrames", Screen(24, 16, {Pattern(0, 0, 24, 16, 8, 1, 5),
                                                             Pattern(0, 0, 24, 16, 8, 1, 0),
                                                             Pattern(3, 3, 18, 10, 8, 2, 7)})},
      {"InterlacedFrames", Screen(20, 21, {Interlaced(Pattern(0, 0, 20, 21, 8, 1)),
                                           Interlaced(Pattern(5, 2, 9, 17, 8, 0))})},
      // A frame reaching past the screen is cut at its edge.
      {"FramePastTheScreen", Screen(16, 12, {Pattern(0, 0, 16, 12, 8, 1), Pattern(10, 8, 12, 9, 8, 1)})},
  };
}

class GifComposition : public ::testing::TestWithParam<AnimationRow> {};

// Two rounds: after the last frame the sequence starts again from a clear
// screen. Delays are the file's centiseconds times ten.
TEST_P(GifComposition, EveryFrameIsTheScreenTheRulesGive) {
  const GifAnimation &a = GetParam().animation;
  MemoryFile file{pictures::EncodeGif(a)};
  ASSERT_FALSE(file.bytes.empty());
  const std::vector<corpus::Rgb> expected = gif_rules::Compose(a);
  zrgif::Decoder dec = MakeDecoder<zrgif::Decoder>(file);
  ZrGifPictureRecord pic{};
  ZrInput in = file.Input();
  ASSERT_EQ(dec.GetParameter(in, &pic, 0), kZrOk);
  ASSERT_EQ(pic.frameCount, int(a.frames.size()));
  EXPECT_EQ(pic.width, a.width);
  EXPECT_EQ(pic.height, a.height);
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < a.frames.size(); ++i) {
      ZrFrameRecord rec{};
      ASSERT_EQ(dec.Process(in, &rec, nullptr), kZrOk) << "frame " << i;
      composite::FrameView f = composite::FromRecord(rec);
      ASSERT_EQ(composite::Validate(f, a.width, a.height), composite::Check::kOk);
      EXPECT_EQ(rec.delayMs, a.frames[i].delayCs * 10);
      EXPECT_EQ(corpus::MaxRgb565Difference(corpus::FromFrame(f, a.width, a.height), expected[i]), 0)
          << "round " << round << " frame " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, GifComposition, ::testing::ValuesIn(AnimationRows()),
                         [](const auto &info) { return std::string(info.param.name); });

// A copy cut to two thirds keeps the frames that are complete, each the
// same as in the whole file; the damaged tail ends the sequence.
TEST(GifCodec, CutFileKeepsItsCompleteFrames) {
  GifAnimation a = Screen(32, 24, {});
  for (int i = 0; i < 6; ++i) a.frames.push_back(Pattern(i * 2, i, 20, 16, 8, i % 2 ? 3 : 1));
  const std::vector<corpus::Rgb> expected = gif_rules::Compose(a);
  MemoryFile file{pictures::EncodeGif(a)};
  file.bytes.resize(file.bytes.size() * 2 / 3);
  zrgif::Decoder dec = MakeDecoder<zrgif::Decoder>(file);
  ZrGifPictureRecord pic{};
  ZrInput in = file.Input();
  ASSERT_EQ(dec.GetParameter(in, &pic, 0), kZrOk);
  EXPECT_GE(pic.frameCount, 1);
  EXPECT_LT(pic.frameCount, 6);
  for (int i = 0; i < pic.frameCount; ++i) {
    ZrFrameRecord rec{};
    ASSERT_EQ(dec.Process(in, &rec, nullptr), kZrOk);
    EXPECT_EQ(corpus::MaxRgb565Difference(corpus::FromFrame(composite::FromRecord(rec), pic.width, pic.height),
                                          expected[size_t(i)]),
              0)
        << "frame " << i;
  }
}

struct BrokenRow {
  const char *name;
  std::function<std::vector<uint8_t>(std::vector<uint8_t>)> damage;  // applied to a valid one-frame file
};

class BrokenGif : public ::testing::TestWithParam<BrokenRow> {};

TEST_P(BrokenGif, IsRefused) {
  MemoryFile file{GetParam().damage(pictures::EncodeGif(Screen(64, 48, {Pattern(0, 0, 64, 48, 8, 0)})))};
  zrgif::Decoder dec = MakeDecoder<zrgif::Decoder>(file);
  ZrGifPictureRecord pic{};
  ZrInput in = file.Input();
  EXPECT_EQ(dec.GetParameter(in, &pic, 0), kZrFailed);
  EXPECT_EQ(pic.frameCount, 0);
  ZrFrameRecord rec{};
  EXPECT_EQ(dec.Process(in, &rec, nullptr), kZrFailed);
  EXPECT_EQ(rec.pixels, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenGif,
    ::testing::Values(BrokenRow{"NotGifSignature",
                                [](std::vector<uint8_t> b) {
                                  b[2] = 'X';
                                  return b;
                                }},
                      // Signature and screen descriptor: no table, frame or trailer.
                      BrokenRow{"HeaderOnly", [](std::vector<uint8_t> b) { return std::vector<uint8_t>(b.begin(), b.begin() + 13); }},
                      BrokenRow{"CutInsideTheOnlyFrame",
                                [](std::vector<uint8_t> b) {
                                  b.resize(b.size() * 6 / 10);
                                  return b;
                                }},
                      BrokenRow{"Empty", [](std::vector<uint8_t>) { return std::vector<uint8_t>{}; }}),
    [](const auto &info) { return std::string(info.param.name); });

// A legal but hostile logical screen is refused even for the size request,
// before anything is allocated for it.
TEST(GifCodec, AbsurdScreenIsRefusedEvenForTheSizeRequest) {
  MemoryFile file{pictures::EncodeGif(Screen(65535, 65535, {Pattern(0, 0, 32, 24, 8, 0)}))};
  ASSERT_FALSE(file.bytes.empty());
  zrgif::Decoder dec = MakeDecoder<zrgif::Decoder>(file);
  ZrGifPictureRecord pic{};
  ZrInput in = file.Input();
  EXPECT_EQ(dec.GetParameter(in, &pic, 1), kZrFailed);
  EXPECT_EQ(pic.width, 0);
}

// Files the fuzzer found: each must decode or fail without touching
// memory it should not (the sanitizer builds check).
TEST(GifCodec, FuzzFindingsRunCleanly) {
  const std::string dir = std::string(LX_SOURCE_DIR) + "/tests/codec_gif_png_tiff/crashes";
  // A frame lying wholly outside the logical screen (an empty rectangle).
  MemoryFile file{corpus::ReadAll(dir + "/gif_frame_outside_screen.gif")};
  ASSERT_FALSE(file.bytes.empty());
  zrgif::Decoder dec = MakeDecoder<zrgif::Decoder>(file);
  ZrGifPictureRecord pic{};
  ZrInput in = file.Input();
  if (dec.GetParameter(in, &pic, 0) == kZrOk) {
    for (int i = 0; i < 2 * pic.frameCount; ++i) {
      ZrFrameRecord rec{};
      ASSERT_EQ(dec.Process(in, &rec, nullptr), kZrOk);
      EXPECT_EQ(composite::Validate(composite::FromRecord(rec), pic.width, pic.height), composite::Check::kOk);
    }
  }
}

}  // namespace
