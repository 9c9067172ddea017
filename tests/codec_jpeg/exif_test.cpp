// The EXIF reader: the orientation of IFD0 in both byte orders, and what
// it makes of hostile blocks (offsets outside the segment, counts that run
// past it, wrong types, values out of range, IFDs that point back); and
// the decoder's orientation parameter on files made here.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "exif_block.h"
#include "exif_thumbnail.h"
#include "jpeg_decoder.h"
#include "jpeg_test_support.h"

namespace {

using exif_block::Entry;
using exif_block::Recipe;

TEST(ExifOrientation, EveryValueInBothByteOrders) {
  for (bool little : {true, false})
    for (uint16_t v = 1; v <= 8; ++v) {
      const std::vector<uint8_t> b = exif_block::Orientation(v, little);
      EXPECT_EQ(zrjpeg::ReadExifOrientation(b.data(), b.size()), v) << (little ? "II " : "MM ") << v;
    }
}

struct HostileCase {
  const char *name;
  Recipe recipe;
  int orientation;
};
class HostileExif : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileExif, ReadsAsStoredOrWhatIsThere) {
  const std::vector<uint8_t> b = exif_block::Make(GetParam().recipe);
  EXPECT_EQ(zrjpeg::ReadExifOrientation(b.data(), b.size()), GetParam().orientation);
  // Neither reader leaves the block, whatever it claims.
  const uint8_t *thumb = nullptr;
  size_t size = 0;
  if (zrjpeg::FindExifThumbnail(b.data(), b.size(), &thumb, &size)) {
    EXPECT_GE(thumb, b.data());
    EXPECT_LE(thumb + size, b.data() + b.size());
  }
}

Recipe With(std::vector<Entry> entries) {
  Recipe r;
  r.entries = std::move(entries);
  return r;
}
Recipe Changed(Recipe r, void (*change)(Recipe &)) {
  change(r);
  return r;
}
const Entry kSix{exif_block::kTagOrientation, exif_block::kShort, 1, 6};
const Entry kMake{0x010F, 2, 4, 0};

INSTANTIATE_TEST_SUITE_P(
    Exif, HostileExif,
    testing::Values(
        HostileCase{"NoOrientationTag", With({kMake}), 1}, HostileCase{"NoEntries", With({}), 1},
        HostileCase{"ValueZero", With({Entry{exif_block::kTagOrientation, exif_block::kShort, 1, 0}}), 1},
        HostileCase{"ValueNine", With({Entry{exif_block::kTagOrientation, exif_block::kShort, 1, 9}}), 1},
        HostileCase{"ValueAllOnes", With({Entry{exif_block::kTagOrientation, exif_block::kShort, 1, 0xFFFF}}), 1},
        HostileCase{"LongInsteadOfShort", With({Entry{exif_block::kTagOrientation, exif_block::kLong, 1, 6}}), 1},
        HostileCase{"TwoValues", With({Entry{exif_block::kTagOrientation, exif_block::kShort, 2, 6}}), 1},
        HostileCase{"FirstOfTwoTagsCounts", With({kSix, Entry{exif_block::kTagOrientation, 3, 1, 3}}), 6},
        HostileCase{"HugeIfdOffset", Changed(With({kSix}), [](Recipe &r) { r.ifd0 = 0xFFFFFFF0; }), 1},
        HostileCase{"IfdInsideTheHeader", Changed(With({kSix}), [](Recipe &r) { r.ifd0 = 4; }), 1},
        HostileCase{"IfdAtTheLastByte", Changed(With({kSix}), [](Recipe &r) { r.ifd0 = 8 + 2 + 12 + 4 - 1; }), 1},
        // A count of 65535 over two real entries: the search ends at the
        // segment's edge, having found the tag or not.
        HostileCase{"CountPastTheEnd", Changed(With({kMake, kSix}), [](Recipe &r) { r.entryCount = 0xFFFF; }), 6},
        HostileCase{"CountPastTheEndWithoutTag",
                    Changed(With({kMake, kMake}), [](Recipe &r) { r.entryCount = 0xFFFF; }), 1},
        HostileCase{"EntryCutInItsValue", Changed(With({kSix}), [](Recipe &r) { r.cutTo = 6 + 8 + 2 + 9; }), 1},
        HostileCase{"OnlyTheHeader", Changed(With({kSix}), [](Recipe &r) { r.cutTo = 6 + 8; }), 1},
        HostileCase{"NotATiffHeader", Changed(With({kSix}), [](Recipe &r) { r.cutTo = 9; }), 1},
        // IFD1 pointing back at IFD0, or far outside: no thumbnail, and the
        // orientation of IFD0 still read.
        HostileCase{"NextIfdLoopsBack", Changed(With({kSix}), [](Recipe &r) { r.next = 8; }), 6},
        HostileCase{"NextIfdFarAway", Changed(With({kSix}), [](Recipe &r) { r.next = 0x7FFFFFFF; }), 6},
        HostileCase{"BigEndianSix", Changed(With({kSix}), [](Recipe &r) { r.little = false; }), 6}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ExifOrientation, NoBlockOrAWrongByteOrderMark) {
  EXPECT_EQ(zrjpeg::ReadExifOrientation(nullptr, 100), 1);
  std::vector<uint8_t> b = exif_block::Orientation(6);
  EXPECT_EQ(zrjpeg::ReadExifOrientation(b.data(), 5), 1);
  b[6] = 'M';  // "MI"
  EXPECT_EQ(zrjpeg::ReadExifOrientation(b.data(), b.size()), 1);
  b = exif_block::Orientation(6);
  b[8] = 43;  // not the TIFF magic number
  EXPECT_EQ(zrjpeg::ReadExifOrientation(b.data(), b.size()), 1);
}

// ------------------------------------------------ the decoder parameter

std::vector<uint8_t> ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A decoder over a file held in memory.
struct MemoryDecoder {
  explicit MemoryDecoder(std::vector<uint8_t> file)
      : bytes(std::move(file)),
        d([this](const char16_t *) { return std::make_unique<ZrMemorySource>(bytes.data(), bytes.size()); }) {}
  int32_t Orientation() {
    int32_t v = -1;
    return d.GetParameter(kZrJpegOrientation, &v) == kZrOk ? v : -1;
  }
  std::vector<uint8_t> bytes;
  zrjpeg::Decoder d;
};

const char16_t kPath[] = u"x.jpg";

TEST(ExifOrientation, TheDecoderReportsTheFilesValue) {
  const std::vector<uint8_t> plain = ReadAll(WriteFixture("orient_plain.jpg", FixtureSpec{}));
  ASSERT_GT(plain.size(), 100u);
  {
    MemoryDecoder m(plain);
    EXPECT_EQ(m.Orientation(), -1) << "no file yet: refused";
    ASSERT_EQ(m.d.SetParameter(kZrJpegPath, reinterpret_cast<uintptr_t>(kPath)), kZrOk);
    EXPECT_EQ(m.Orientation(), 1) << "no EXIF block: as stored";
  }
  for (uint16_t v : {3, 6, 8}) {
    MemoryDecoder m(exif_block::WithApp1(plain, exif_block::Orientation(v, v != 6)));
    ASSERT_EQ(m.d.SetParameter(kZrJpegPath, reinterpret_cast<uintptr_t>(kPath)), kZrOk);
    EXPECT_EQ(m.Orientation(), v);
    // Still known after a whole decode has run (libjpeg frees the block).
    int32_t w = 0, h = 0, type = 0;
    m.d.GetParameter(kZrJpegWidth, &w);
    m.d.GetParameter(kZrJpegHeight, &h);
    m.d.GetParameter(kZrJpegColourType, &type);
    Planes planes;
    planes.Allocate(w, h, type, true);
    m.d.SetParameter(kZrJpegPlanesParam, reinterpret_cast<uintptr_t>(&planes.desc));
    EXPECT_EQ(m.d.GetParameter(kZrJpegPlanesParam, &planes.desc), kZrOk);
    EXPECT_EQ(m.Orientation(), v);
    // And after the header-only Process of file information.
    m.d.SetParameter(kZrJpegWholePicture, 1);
    ZrInput in{kPath, sizeof kPath - 2};
    ZrJpegInfo info{};
    ZrJpegPlanes none{};
    EXPECT_EQ(m.d.Process(&in, &none, &info), kZrMoreRows);
    EXPECT_EQ(m.Orientation(), v);
  }
  // A hostile block changes nothing about the picture.
  Recipe r = With({kSix});
  r.ifd0 = 0xFFFFFFF0;
  MemoryDecoder m(exif_block::WithApp1(plain, exif_block::Make(r)));
  ASSERT_EQ(m.d.SetParameter(kZrJpegPath, reinterpret_cast<uintptr_t>(kPath)), kZrOk);
  EXPECT_EQ(m.Orientation(), 1);
}

}  // namespace
