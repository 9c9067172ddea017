// The GIF decoder against the corpus: every frame of every valid file,
// composed and (where needed) blended over grey, matches its reference;
// invalid files are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "corpus_support.h"
#include "gif_decoder.h"

namespace {

struct MemoryFile {
  std::vector<uint8_t> bytes;
  std::u16string name = u"\\test.gif";
  ZrInput Input() const { return {name.c_str(), uint32_t(name.size() * 2 + 2)}; }
};

zrgif::Decoder MakeDecoder(const MemoryFile &file) {
  return zrgif::Decoder([&file](const ZrInput &) -> std::unique_ptr<ZrByteSource> {
    if (file.bytes.empty()) return nullptr;
    return std::make_unique<ZrMemorySource>(file.bytes.data(), file.bytes.size());
  });
}

std::string FrameRef(const std::string &name, int frames, int i) {
  if (frames == 1) return corpus::Dir() + "/ref/gif/" + name + ".png";
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".f%03d.png", i);
  return corpus::Dir() + "/ref/gif/" + name + suffix;
}

class GifCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(GifCorpus, EveryFrameMatchesItsReference) {
  MemoryFile file{corpus::ReadAll(corpus::Dir() + "/gif/" + GetParam())};
  ASSERT_FALSE(file.bytes.empty());
  zrgif::Decoder dec = MakeDecoder(file);
  ZrGifPictureRecord pic{};
  ZrInput in = file.Input();
  ASSERT_EQ(dec.GetParameter(in, &pic, 0), kZrOk);
  ASSERT_GE(pic.frameCount, 1);
  // Two rounds: after the last frame the sequence starts again.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < pic.frameCount; ++i) {
      ZrFrameRecord rec{};
      ZrGifInfoBlock info{};
      ASSERT_EQ(dec.Process(in, &rec, &info), kZrOk) << "frame " << i;
      composite::FrameView f = composite::FromRecord(rec);
      ASSERT_EQ(composite::Validate(f, pic.width, pic.height), composite::Check::kOk);
      EXPECT_EQ(rec.header->biWidth, pic.width);
      EXPECT_EQ(rec.header->biHeight, pic.height);
      corpus::Rgb ref;
      ASSERT_TRUE(corpus::LoadReferencePng(FrameRef(GetParam(), pic.frameCount, i), &ref));
      corpus::Rgb got = corpus::FromFrame(f, pic.width, pic.height);
      EXPECT_LE(corpus::MaxRgb565Difference(got, ref), 1) << GetParam() << " frame " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Valid, GifCorpus, ::testing::ValuesIn(corpus::ListFiles("gif", ".gif")),
                         [](const auto &info) {
                           std::string n = info.param;
                           for (char &c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(GifCodec, InvalidFilesAreRefused) {
  for (const std::string &name : corpus::ListFiles("bad", ".gif")) {
    MemoryFile file{corpus::ReadAll(corpus::Dir() + "/bad/" + name)};
    zrgif::Decoder dec = MakeDecoder(file);
    ZrGifPictureRecord pic{};
    ZrInput in = file.Input();
    EXPECT_EQ(dec.GetParameter(in, &pic, 0), kZrFailed) << name;
    EXPECT_EQ(pic.frameCount, 0) << name;
    ZrFrameRecord rec{};
    EXPECT_EQ(dec.Process(in, &rec, nullptr), kZrFailed) << name;
    EXPECT_EQ(rec.pixels, nullptr) << name;
  }
}

// A copy cut to two thirds keeps the frames that are complete, each the
// same as in the whole file; the damaged tail ends the sequence.
TEST(GifCodec, CutFileKeepsItsCompleteFrames) {
  const std::string name = "anim_dispose_previous.gif";
  MemoryFile file{corpus::ReadAll(corpus::Dir() + "/gif/" + name)};
  file.bytes.resize(file.bytes.size() * 2 / 3);
  zrgif::Decoder dec = MakeDecoder(file);
  ZrGifPictureRecord pic{};
  ZrInput in = file.Input();
  ASSERT_EQ(dec.GetParameter(in, &pic, 0), kZrOk);
  EXPECT_GE(pic.frameCount, 1);
  EXPECT_LT(pic.frameCount, 6);
  for (int i = 0; i < pic.frameCount; ++i) {
    ZrFrameRecord rec{};
    ASSERT_EQ(dec.Process(in, &rec, nullptr), kZrOk);
    corpus::Rgb ref;
    ASSERT_TRUE(corpus::LoadReferencePng(FrameRef(name, 6, i), &ref));
    EXPECT_LE(corpus::MaxRgb565Difference(corpus::FromFrame(composite::FromRecord(rec), pic.width, pic.height), ref), 1);
  }
}

// Files the fuzzer found: each must decode or fail without touching
// memory it should not (the sanitizer builds check).
TEST(GifCodec, FuzzFindingsRunCleanly) {
  const std::string dir = std::string(LX_SOURCE_DIR) + "/tests/codec_gif_png_tiff/crashes";
  // A frame lying wholly outside the logical screen (an empty rectangle).
  MemoryFile file{corpus::ReadAll(dir + "/gif_frame_outside_screen.gif")};
  ASSERT_FALSE(file.bytes.empty());
  zrgif::Decoder dec = MakeDecoder(file);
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

TEST(GifCodec, AbsurdScreenIsRefusedEvenForTheSizeRequest) {
  MemoryFile file{corpus::ReadAll(corpus::Dir() + "/bad/gif_absurd_screen_65535x65535.gif")};
  zrgif::Decoder dec = MakeDecoder(file);
  ZrGifPictureRecord pic{};
  ZrInput in = file.Input();
  EXPECT_EQ(dec.GetParameter(in, &pic, 1), kZrFailed);
  EXPECT_EQ(pic.width, 0);
}

TEST(GifCodec, DelaysAreCentisecondsTimesTen) {
  MemoryFile file{corpus::ReadAll(corpus::Dir() + "/gif/anim_dispose_none.gif")};
  zrgif::Decoder dec = MakeDecoder(file);
  ZrGifPictureRecord pic{};
  ZrInput in = file.Input();
  ASSERT_EQ(dec.GetParameter(in, &pic, 0), kZrOk);
  for (int i = 0; i < pic.frameCount; ++i) {
    ZrFrameRecord rec{};
    ASSERT_EQ(dec.Process(in, &rec, nullptr), kZrOk);
    EXPECT_EQ(rec.delayMs, dec.animation().frames[i].delayMs);
    EXPECT_EQ(rec.delayMs % 10, 0);
  }
}

}  // namespace
