// CTiffPhoto told to honour the page's Orientation tag, with the real
// plugin: the page shown, its thumbnail and the file information are the
// upright picture's for all eight values, each page by its own tag, and the
// turned copy of a page counts against the page's share of memory.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture_writers.h"
#include "formats/orientation.h"
#include "formats/tiff_photo.h"
#include "lxviewer/lxviewer.h"
#include "plat/host.h"

namespace {

// A stored pixel that says where it is stored, and survives RGB565: red
// 8 x, green 4 y.
struct Page {
  int w, h, tag;  // tag 0: none
};

bool WriteTiff(const std::string &path, const std::vector<Page> &pages) {
  TIFF *t = TIFFOpen(path.c_str(), "w");
  if (!t) return false;
  for (const Page &p : pages) {
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, p.w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, p.h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, p.h);
    if (p.tag) TIFFSetField(t, TIFFTAG_ORIENTATION, p.tag);
    std::vector<uint8_t> row(size_t(p.w) * 3);
    for (int y = 0; y < p.h; ++y) {
      for (int x = 0; x < p.w; ++x) {
        row[3 * size_t(x)] = uint8_t(8 * (x % 32));
        row[3 * size_t(x) + 1] = uint8_t(4 * (y % 64));
        row[3 * size_t(x) + 2] = 128;
      }
      TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
    }
    TIFFWriteDirectory(t);
  }
  TIFFClose(t);
  return true;
}

class Sized : public CTiffPhoto {
 public:
  explicit Sized(bool honour) : CTiffPhoto(nullptr) { SetHonourOrientation(honour); }
  bool ClientSize(int *cw, int *ch) const override {
    *cw = 240;
    *ch = 320;
    return true;
  }
  uint32_t Load(const std::u16string &file) {
    std::memcpy(path, file.c_str(), (file.size() + 1) * sizeof(char16_t));
    return Decode();
  }
};

class TiffOrientation : public testing::Test {
 protected:
  void SetUp() override { plathost::SetSimulatedMemory(64u << 20); }
  void TearDown() override { plathost::SetSimulatedMemory(0); }
  std::u16string File(const std::string &name, const std::vector<Page> &pages) {
    const std::string path = fixtures::TempDir() + "/" + name;
    EXPECT_TRUE(WriteTiff(path, pages));
    return plathost::ToDevicePath(path);
  }
};

TEST_F(TiffOrientation, EveryTagShowsTheUprightPicture) {
  const int w = 24, h = 16;
  for (int tag = 0; tag <= 8; ++tag) {
    SCOPED_TRACE("tag " + std::to_string(tag));
    const std::u16string file = File("tag" + std::to_string(tag) + ".tif", {{w, h, tag}});
    int32_t uw = 0, uh = 0;
    orient::UprightSize(tag, w, h, &uw, &uh);
    Sized photo(true);
    int fw = 0, fh = 0;
    EXPECT_EQ(photo.GetFileInfo(file.c_str(), &fw, &fh), LX_OK);
    EXPECT_EQ(fw, uw);
    EXPECT_EQ(fh, uh);
    ASSERT_EQ(photo.Load(file), LX_OK);
    EXPECT_EQ(photo.GetWidth(), uw);
    EXPECT_EQ(photo.GetHeight(), uh);
    // At its own size the thumbnail is the page pixel for pixel.
    HBITMAP thumb = photo.GetThumbNail(file.c_str(), uw, uh);
    ASSERT_NE(thumb, nullptr);
    int tw = 0, th = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(plathost::ReadBitmapRgb(thumb, &tw, &th, &rgb));
    DeleteObject(AsGdiObj(thumb));
    const orient::Map m = orient::MapOf(tag);
    for (int v = 0; v < uh; ++v)
      for (int u = 0; u < uw; ++u) {
        const int a = m.transpose ? v : u, b = m.transpose ? u : v;
        const int x = m.flipX ? w - 1 - a : a, y = m.flipY ? h - 1 - b : b;
        const uint8_t *px = &rgb[(size_t(v) * tw + u) * 3];
        ASSERT_EQ(px[0] >> 3, x) << u << "," << v;
        ASSERT_EQ(px[1] >> 2, y) << u << "," << v;
      }
  }
}

TEST_F(TiffOrientation, NotHonouredTheSizeIsTheStoredOne) {
  const std::u16string file = File("right.tif", {{24, 16, 6}});
  Sized photo(false);
  int fw = 0, fh = 0;
  EXPECT_EQ(photo.GetFileInfo(file.c_str(), &fw, &fh), LX_OK);
  EXPECT_EQ(fw, 24);
  EXPECT_EQ(fh, 16);
  ASSERT_EQ(photo.Load(file), LX_OK);
  EXPECT_EQ(photo.GetWidth(), 24);
}

TEST_F(TiffOrientation, EachPageByItsOwnTagAndRotationFromUpright) {
  const std::u16string file = File("pages.tif", {{24, 16, 8}, {30, 10, 1}});
  Sized photo(true);
  ASSERT_EQ(photo.Load(file), LX_OK);
  EXPECT_EQ(photo.GetWidth(), 16);
  EXPECT_EQ(photo.GetHeight(), 24);
  EXPECT_EQ(photo.NextFrame(), 1);
  EXPECT_EQ(photo.GetWidth(), 30);
  EXPECT_EQ(photo.GetHeight(), 10);
  EXPECT_EQ(photo.NextFrame(), 0);
  // A quarter turn of the upright last page lays out 10 x 30.
  ASSERT_EQ(photo.Rotate(90), LX_OK);
  RECT rc;
  photo.GetImageRect(&rc);
  EXPECT_GT(rc.bottom - rc.top, rc.right - rc.left);
}

TEST_F(TiffOrientation, TheTurnedCopyCountsLikeAPage) {
  // 1000 x 1001 stored: rows of 3000 bytes, 3,003,000 in all; turned,
  // 1001 x 1000 has rows of 3004 bytes, 3,004,000 in all. With exactly
  // five times the page free the page fits its fifth and the copy does not.
  const std::u16string file = File("tall.tif", {{1000, 1001, 6}});
  plathost::SetSimulatedMemory(5 * 3003000);
  Sized plain(false), turned(true);
  EXPECT_EQ(plain.Load(file), LX_OK);
  EXPECT_EQ(turned.Load(file), LX_E_OUTOFMEMORY);
  EXPECT_TRUE(turned.IsEmpty());
  plathost::SetSimulatedMemory(5 * 3004000);
  Sized enough(true);
  EXPECT_EQ(enough.Load(file), LX_OK);
  EXPECT_EQ(enough.GetWidth(), 1001);
}

}  // namespace
