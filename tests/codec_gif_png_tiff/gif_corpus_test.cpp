// The GIF decoder against the shared corpus: every frame of every valid
// file, composed and (where needed) blended over grey, matches its
// reference; every invalid file is refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "corpus_support.h"
#include "gif_decoder.h"
#include "memory_file.h"

namespace {

// `name` keeps its extension and frames count from 0: frame 7 of several in a.gif is
// ref/gif/a.gif.f007.png, while a single frame has no number.
std::string FrameRef(const std::string &name, int frames, int i) {
  if (frames == 1) return corpus::Dir() + "/ref/gif/" + name + ".png";
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".f%03d.png", i);
  return corpus::Dir() + "/ref/gif/" + name + suffix;
}

class GifCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(GifCorpus, EveryFrameMatchesItsReference) {
  MemoryFile file{corpus::ReadAll(corpus::Dir() + "/gif/" + GetParam())};
  // ReadAll gives no bytes for an unreadable file, so that case stops here and is not mistaken for
  // a decoder failure.
  ASSERT_FALSE(file.bytes.empty());
  zrgif::Decoder dec = MakeDecoder<zrgif::Decoder>(file);
  ZrGifPictureRecord pic{};
  ZrInput in = file.Input();
  // Supplies the frame count that bounds the loops and the picture size used to check each record.
  ASSERT_EQ(dec.GetParameter(in, &pic, 0), kZrOk);
  ASSERT_GE(pic.frameCount, 1);
  // Two rounds: after the last frame the sequence starts again.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < pic.frameCount; ++i) {
      ZrFrameRecord rec{};
      ZrGifInfoBlock info{};
      ASSERT_EQ(dec.Process(in, &rec, &info), kZrOk) << "frame " << i;
      composite::FrameView f = composite::FromRecord(rec);
      // Has to pass before FromFrame, which follows the view's pixel, header and colour table
      // pointers without checks of its own.
      ASSERT_EQ(composite::Validate(f, pic.width, pic.height), composite::Check::kOk);
      EXPECT_EQ(rec.header->biWidth, pic.width);
      EXPECT_EQ(rec.header->biHeight, pic.height);
      corpus::Rgb ref;
      ASSERT_TRUE(corpus::LoadReferencePng(FrameRef(GetParam(), pic.frameCount, i), &ref));
      corpus::Rgb got = corpus::FromFrame(f, pic.width, pic.height);
      // One level of slack absorbs rounding at a quantising step: red 0x87 and 0x88 differ by 1
      // but fall on levels 16 and 17.
      EXPECT_LE(corpus::MaxRgb565Difference(got, ref), 1) << GetParam() << " frame " << i;
    }
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, so a-b.gif becomes
// a_b_gif. Names must also stay unique, so two files may not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Valid, GifCorpus, ::testing::ValuesIn(corpus::ListFiles("gif", ".gif")),
                         [](const auto &info) {
                           std::string n = info.param;
                           for (char &c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(GifCodec, InvalidFilesAreRefused) {
  // The checks are EXPECTs, so one wrongly accepted file does not hide the results for the rest.
  for (const std::string &name : corpus::ListFiles("bad", ".gif")) {
    MemoryFile file{corpus::ReadAll(corpus::Dir() + "/bad/" + name)};
    zrgif::Decoder dec = MakeDecoder<zrgif::Decoder>(file);
    ZrGifPictureRecord pic{};
    ZrInput in = file.Input();
    EXPECT_EQ(dec.GetParameter(in, &pic, 0), kZrFailed) << name;
    EXPECT_EQ(pic.frameCount, 0) << name;
    ZrFrameRecord rec{};
    // Asking for a frame after the refused GetParameter must fail too and leave the record without
    // pixels.
    EXPECT_EQ(dec.Process(in, &rec, nullptr), kZrFailed) << name;
    EXPECT_EQ(rec.pixels, nullptr) << name;
  }
}

}  // namespace
