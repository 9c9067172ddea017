// What the TIFF reader says is left to do for a page's Orientation tag:
// the page as delivered, turned by that, must be the picture the tag
// describes, for all eight values and for a missing or out-of-range tag.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/orientation.h"
#include "tiff_reader.h"

namespace {

constexpr int kW = 5, kH = 3;

// Sample (x, y) of the stored raster: a value that says where it is.
uint8_t Stored(int x, int y) { return uint8_t(16 * y + x); }

// An RGB page of kW x kH whose red channel is Stored(x, y), with the given
// Orientation tag (0: none).
std::vector<uint8_t> PageWithTag(int tag) {
  const std::string path = testing::TempDir() + "/orient_" + std::to_string(tag) + ".tif";
  TIFF *t = TIFFOpen(path.c_str(), "w");
  if (!t) return {};
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kW);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, kH);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kH);
  if (tag) TIFFSetField(t, TIFFTAG_ORIENTATION, tag);
  for (int y = 0; y < kH; ++y) {
    uint8_t row[kW * 3] = {};
    for (int x = 0; x < kW; ++x) row[3 * x] = Stored(x, y);
    TIFFWriteScanline(t, row, uint32_t(y), 0);
  }
  TIFFClose(t);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return bytes;
}

TEST(TiffOrientation, DeliveredPageTurnedByWhatIsLeftIsTheTaggedPicture) {
  for (int tag = 0; tag <= 8; ++tag) {
    SCOPED_TRACE("tag " + std::to_string(tag));
    const std::vector<uint8_t> bytes = PageWithTag(tag);
    ASSERT_FALSE(bytes.empty());
    ZrMemorySource src(bytes.data(), bytes.size());
    zrtiff::Page page;
    ASSERT_EQ(zrtiff::ReadPage(src, 0, &page), zrtiff::Status::kOk);
    int left = 0;
    ZrMemorySource again(bytes.data(), bytes.size());
    ASSERT_EQ(zrtiff::ReadPageOrientation(again, 0, &left), zrtiff::Status::kOk);
    // The picture the tag describes, from the stored raster, and the
    // delivered page turned by what is left: the same, pixel for pixel.
    const orient::Map want = orient::MapOf(tag), rest = orient::MapOf(left);
    int32_t uw = 0, uh = 0;
    orient::UprightSize(tag, kW, kH, &uw, &uh);
    int32_t rw = 0, rh = 0;
    orient::UprightSize(left, page.width, page.height, &rw, &rh);
    ASSERT_EQ(rw, uw);
    ASSERT_EQ(rh, uh);
    const size_t stride = ((24u * page.width + 31) / 32) * 4;
    for (int v = 0; v < uh; ++v)
      for (int u = 0; u < uw; ++u) {
        const int a = want.transpose ? v : u, b = want.transpose ? u : v;
        const int x = want.flipX ? kW - 1 - a : a, y = want.flipY ? kH - 1 - b : b;
        const int c = rest.transpose ? v : u, d = rest.transpose ? u : v;
        const int px = rest.flipX ? page.width - 1 - c : c, py = rest.flipY ? page.height - 1 - d : d;
        // Delivered rows are blue, green, red.
        EXPECT_EQ(page.pixels[size_t(py) * stride + size_t(px) * 3 + 2], Stored(x, y)) << u << "," << v;
      }
  }
}

TEST(TiffOrientation, PagesThatAreNotThereSayNothing) {
  const std::vector<uint8_t> bytes = PageWithTag(6);
  int left = -1;
  ZrMemorySource src(bytes.data(), bytes.size());
  EXPECT_EQ(zrtiff::ReadPageOrientation(src, 1, &left), zrtiff::Status::kNoPage);
  EXPECT_EQ(left, 1);
  const std::vector<uint8_t> junk(64, 0x42);
  ZrMemorySource bad(junk.data(), junk.size());
  EXPECT_NE(zrtiff::ReadPageOrientation(bad, 0, &left), zrtiff::Status::kOk);
}

}  // namespace
