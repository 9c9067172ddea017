// The BMP reader and CBmpPhoto on the shared corpus: every valid file
// shows its reference picture, read directly and as a thumbnail at its
// own size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp_decode.h"
#include "formats/bmp_photo.h"
#include "picture_support.h"
#include "plat/host.h"

namespace {

using bmp_decode::Decode;
using bmp_decode::Decoded;
using bmp_decode::Shown;

std::u16string Device(const std::string &posix) { return plathost::ToDevicePath(posix); }

// The simulated memory limit is shared state of the host layer, so TearDown puts it back to 0
// rather than let it carry over into later tests.
class BmpPhotoTest : public testing::Test {
 protected:
  void SetUp() override {
    plathost::InitScreen(240, 320, 16);
    plathost::SetSimulatedMemory(64u << 20);  // a handheld with 64 MiB free
  }
  void TearDown() override { plathost::SetSimulatedMemory(0); }
};

// These cases decode from bytes in memory and create no photo object, so they do without the
// screen and memory setup of BmpPhotoTest.
class CorpusBmp : public testing::TestWithParam<picture::ManifestRow> {};

TEST_P(CorpusBmp, ShowsItsReferencePictureWithinRgb565Rounding) {
  const picture::ManifestRow row = GetParam();
  const Decoded d = Decode(picture::ReadAll(picture::CorpusDir() + "/" + row.file));
  // This must stop the test on failure: Shown reads the header and pixel blocks, which Decode
  // leaves empty when an earlier step fails.
  ASSERT_EQ(d.status, BmpStatus::kOk) << BmpStatusName(d.status);
  EXPECT_EQ(d.layout.width, row.width);
  EXPECT_EQ(d.layout.height, row.height);
  picture::Rgb ref;
  ASSERT_TRUE(picture::LoadPng(picture::CorpusDir() + "/ref/" + row.file + ".png", &ref));
  // A difference of one 5/6-bit level stays for channels the reference
  // expanded or blended with its own rounding.
  EXPECT_LE(picture::MaxRgb565Difference(Shown(d), ref), 1);
}

std::vector<picture::ManifestRow> ValidBmps() {
  std::vector<picture::ManifestRow> v;
  for (const auto &r : picture::Manifest())
    if (r.format == "bmp" && r.kind == "valid") v.push_back(r);
  return v;
}

// gtest accepts only letters, digits and underscores here, and names must be unique. "a/b-1.bmp"
// becomes "b_1_bmp"; without a slash, find gives npos, npos + 1 wraps to 0 and the whole name is
// kept.
std::string RowName(const testing::TestParamInfo<picture::ManifestRow> &i) {
  std::string n = i.param.file.substr(i.param.file.find('/') + 1);
  for (char &c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Valid, CorpusBmp, testing::ValuesIn(ValidBmps()), RowName);

// A manifest with missing rows would just generate fewer parameterised cases and still pass, so
// the count is checked separately.
TEST(CorpusBmpList, HasTheValidFiles) { EXPECT_GE(ValidBmps().size(), 25u); }


class CorpusThumbnail : public BmpPhotoTest, public testing::WithParamInterface<picture::ManifestRow> {};

TEST_P(CorpusThumbnail, AtItsOwnSizeIsTheReferencePicture) {
  const picture::ManifestRow row = GetParam();
  CBmpPhoto p(nullptr);
  // Asking for the picture's own size lets the result be compared with the reference pixel by
  // pixel.
  HBITMAP bmp = p.GetThumbNail(Device(picture::CorpusDir() + "/" + row.file).c_str(), row.width, row.height);
  ASSERT_NE(bmp, nullptr);
  picture::Rgb got, ref;
  ASSERT_TRUE(plathost::ReadBitmapRgb(bmp, &got.width, &got.height, &got.rgb));
  // The test owns the returned bitmap and frees it once its pixels are copied.
  DeleteObject(AsGdiObj(bmp));
  ASSERT_TRUE(picture::LoadPng(picture::CorpusDir() + "/ref/" + row.file + ".png", &ref));
  EXPECT_LE(picture::MaxRgb565Difference(got, ref), 1);
  EXPECT_TRUE(p.IsEmpty());  // Close ran
}

INSTANTIATE_TEST_SUITE_P(Valid, CorpusThumbnail, testing::ValuesIn(ValidBmps()),
                         [](const testing::TestParamInfo<picture::ManifestRow> &i) {
                           std::string n = i.param.file.substr(i.param.file.find('/') + 1);
                           for (char &c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
