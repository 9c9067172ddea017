// CJpegPhoto on the real codec plugin with a large progressive photograph
// made here by libjpeg's compressor (4224 x 3168, 4:2:2, as cameras write
// them), with and without an EXIF thumbnail. libjpeg holds a multi-scan
// file's coefficients for the whole picture at full resolution whatever the
// scale, 53.5 MB here: on a device with 32 or 64 MiB free that cannot fit,
// so the thumbnail is shown, or the load fails with the memory result.
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/jpeg_photo.h"
#include "lxviewer/lxviewer.h"
#include "plat/host.h"
#include "plat/platform.h"

namespace {

namespace fs = std::filesystem;
constexpr uint64_t kMiB = uint64_t(1) << 20;
constexpr int kWidth = 4224, kHeight = 3168;

bool PluginBuilt() { return fs::exists(fs::path(LX_BIN_DIR) / "Filters" / "zrJpegDec.so"); }

// A JPEG in memory: red rising from left to right, green from top to
// bottom, and an 8 x 8 checker in blue so that blocks differ.
std::vector<uint8_t> Compress(int width, int height, int hSamp, bool progressive) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char *out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 80, TRUE);
  c.comp_info[0].h_samp_factor = hSamp;
  c.comp_info[0].v_samp_factor = 1;
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(size_t(width) * 3);
  while (c.next_scanline < c.image_height) {
    const int y = int(c.next_scanline);
    for (int x = 0; x < width; ++x) {
      row[size_t(x) * 3] = uint8_t(x * 255 / (width - 1));
      row[size_t(x) * 3 + 1] = uint8_t(y * 255 / (height - 1));
      row[size_t(x) * 3 + 2] = ((x / 8 + y / 8) % 2) ? 200 : 60;
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

void Put16(std::vector<uint8_t> &v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t> &v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// The picture with an APP1 segment right after its start marker: "Exif",
// a little-endian TIFF header, an empty IFD0 and an IFD1 that points at
// the thumbnail's JPEG stream.
std::vector<uint8_t> WithExifThumbnail(const std::vector<uint8_t> &picture, const std::vector<uint8_t> &thumbnail) {
  std::vector<uint8_t> tiff = {'I', 'I', 42, 0};
  Put32(tiff, 8);   // IFD0
  Put16(tiff, 0);   // no entries
  Put32(tiff, 14);  // IFD1 follows
  Put16(tiff, 2);
  const uint32_t thumbAt = 14 + 2 + 2 * 12 + 4;
  for (const auto &[tag, value] : {std::pair{0x0201u, thumbAt}, std::pair{0x0202u, uint32_t(thumbnail.size())}}) {
    Put16(tiff, tag);
    Put16(tiff, 4);  // LONG
    Put32(tiff, 1);
    Put32(tiff, value);
  }
  Put32(tiff, 0);
  tiff.insert(tiff.end(), thumbnail.begin(), thumbnail.end());
  std::vector<uint8_t> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  const size_t length = segment.size() - 2;
  segment[2] = uint8_t(length >> 8);
  segment[3] = uint8_t(length);
  std::vector<uint8_t> file(picture.begin(), picture.begin() + 2);  // SOI
  file.insert(file.end(), segment.begin(), segment.end());
  file.insert(file.end(), picture.begin() + 2, picture.end());
  return file;
}

// A photo on the real plugin in a 240 x 320 view.
class Photo : public CJpegPhoto {
 public:
  explicit Photo(const std::string &file) : CJpegPhoto(nullptr) {
    const std::u16string device = plathost::ToDevicePath(file);
    std::copy(device.begin(), device.end(), path);
    path[device.size()] = 0;
  }

 protected:
  bool ClientSize(int *cw, int *ch) const override {
    *cw = 240;
    *ch = 320;
    return true;
  }
};

class LargeProgressive : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::path(testing::TempDir()) / ("lx_progressive_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    const std::vector<uint8_t> picture = Compress(kWidth, kHeight, 2, true);
    Write(Plain(), picture);
    Write(WithThumbnail(), WithExifThumbnail(picture, Compress(160, 120, 2, false)));
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  void SetUp() override {
    if (!PluginBuilt()) GTEST_SKIP() << "zrJpegDec plugin not built";
    plathost::InitScreen(240, 320, 16);
    plathost::SetModulePath(plathost::ToDevicePath((fs::path(LX_BIN_DIR) / "lxview").string()));
  }
  void TearDown() override {
    plathost::SetSimulatedMemory(0);
    plathost::SetModulePath(u"");
  }

  static void Write(const std::string &file, const std::vector<uint8_t> &bytes) {
    FILE *f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    ASSERT_EQ(std::fclose(f), 0);
  }
  static std::string Plain() { return (dir_ / "progressive.jpg").string(); }
  static std::string WithThumbnail() { return (dir_ / "progressive_exif.jpg").string(); }

  static fs::path dir_;
};
fs::path LargeProgressive::dir_;

// Red (the picture's x) at a display pixel of an RGB565 buffer.
int RedAt(const CJpegPhoto &p, int x, int y) {
  const uint8_t *row = p.displayBuffer.get() + size_t(y) * size_t(p.DisplayRowLength());
  return (row[2 * x] | row[2 * x + 1] << 8) >> 11;
}

TEST_F(LargeProgressive, BeyondMemoryShowsTheEmbeddedThumbnail) {
  for (uint64_t memory : {32 * kMiB, 64 * kMiB}) {
    plathost::SetSimulatedMemory(memory);
    Photo p(WithThumbnail());
    ASSERT_EQ(p.Decode(), LX_OK) << memory / kMiB << " MiB";
    EXPECT_TRUE(p.standIn);
    EXPECT_TRUE(p.IsReduced());
    EXPECT_EQ(p.width, 160u);
    EXPECT_EQ(p.GetWidth(), kWidth);
    EXPECT_EQ(p.GetHeight(), kHeight);
    // The thumbnail fills the window's width, red rising across it.
    ASSERT_EQ(p.bufferWidth, 240);
    const int middle = p.bufferHeight / 2;
    EXPECT_GT(RedAt(p, 236, middle), RedAt(p, 3, middle) + 16);
    // The full-resolution picture cannot be shown around the view either.
    EXPECT_EQ(p.ShowFullResolution(1), LX_E_MEMORY);
    EXPECT_FALSE(p.InDetailMode());
    EXPECT_EQ(p.Zoom(1), LX_OK);
  }
}

TEST_F(LargeProgressive, BeyondMemoryWithoutThumbnailFailsWithTheMemoryResult) {
  for (uint64_t memory : {32 * kMiB, 64 * kMiB}) {
    plathost::SetSimulatedMemory(memory);
    Photo p(Plain());
    EXPECT_EQ(p.Decode(), LX_E_MEMORY) << memory / kMiB << " MiB";
    EXPECT_TRUE(p.IsEmpty());
  }
}

// With 96 MiB free the coefficients (53.5 MB) and the planes at 1/4 fit
// beside the reserve, and the codec, bounded to what the photo counted,
// decodes the picture itself.
TEST_F(LargeProgressive, WithinMemoryDecodesAtTheDivisorThatFits) {
  plathost::SetSimulatedMemory(96 * kMiB);
  Photo p(Plain());
  ASSERT_EQ(p.Decode(), LX_OK);
  EXPECT_FALSE(p.standIn);
  EXPECT_EQ(p.scale, 4);
  EXPECT_EQ(p.width, uint32_t(kWidth / 4));
  const int middle = p.bufferHeight / 2;
  EXPECT_GT(RedAt(p, 236, middle), RedAt(p, 3, middle) + 16);
}

}  // namespace
