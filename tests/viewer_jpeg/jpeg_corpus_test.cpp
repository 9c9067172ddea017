// CJpegPhoto on the real codec plugin and the shared corpus: every valid
// JPEG shows its reference picture (within the colour rules), every broken
// one fails cleanly, and detail mode shows exactly the pixels of a full
// decode.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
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

bool PluginBuilt() { return fs::exists(fs::path(LX_BIN_DIR) / "Filters" / "zrJpegDec.so"); }

struct RgbImage {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
};

bool ReadPng(const fs::path &file, RgbImage *out) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out->w = int(image.width);
  out->h = int(image.height);
  out->rgb.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

// A photo on the real plugin whose view has a fixed client size.
class CorpusPhoto : public CJpegPhoto {
 public:
  CorpusPhoto(const fs::path &file, int cw, int ch) : CJpegPhoto(nullptr), cw_(cw), ch_(ch) {
    const std::u16string device = plathost::ToDevicePath(file.string());
    std::copy(device.begin(), device.end(), path);
    path[device.size()] = 0;
  }

 protected:
  bool ClientSize(int *cw, int *ch) const override {
    *cw = cw_;
    *ch = ch_;
    return true;
  }

 private:
  int cw_, ch_;
};

class JpegCorpus : public testing::Test {
 protected:
  void SetUp() override {
    if (!PluginBuilt()) GTEST_SKIP() << "zrJpegDec plugin not built";
    // The plugin is found in the Filters folder beside the "executable".
    plathost::SetModulePath(plathost::ToDevicePath((fs::path(LX_BIN_DIR) / "lxview").string()));
    plathost::SetSimulatedMemory(64 * kMiB);
  }
  void TearDown() override {
    plathost::SetSimulatedMemory(0);
    plathost::SetModulePath(u"");
  }
};

// Channel errors on the 5/6-bit scale after the video-range clamp.
struct ColourError {
  double mean = 0;
  double withinTolerance = 0;  // share of pixels whose largest error is small
};

int Clamp(int v, int lo, int hi) { return std::min(hi, std::max(lo, v)); }

ColourError Compare(const CJpegPhoto &p, const RgbImage &ref) {
  const int bw = p.bufferWidth, bh = p.bufferHeight;
  const int row = int(zr::DibRowBytes(p.bitsPerPixel, bw));
  const uint8_t *buf = p.displayBuffer.get();
  double sum = 0;
  int64_t good = 0, n = 0;
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x) {
      // The picture is enlarged, so each display pixel shows one decoded
      // pixel (the point-sampling rule of the resampler).
      const int sx = std::min(int(x * (double(p.width) / bw)), ref.w - 1);
      const int sy = std::min(int(y * (double(p.height) / bh)), ref.h - 1);
      const uint8_t *r = &ref.rgb[(size_t(sy) * ref.w + sx) * 3];
      int e = 0, es = 0;
      if (p.bitsPerPixel == 16) {
        const uint16_t v = uint16_t(buf[size_t(y) * row + 2 * x] | buf[size_t(y) * row + 2 * x + 1] << 8);
        const int er = std::abs(int(v >> 11) - (Clamp(r[0], 16, 235) >> 3));
        const int eg = std::abs(int((v >> 5) & 63) - (Clamp(r[1], 16, 235) >> 2)) / 2;
        const int eb = std::abs(int(v & 31) - (Clamp(r[2], 16, 235) >> 3));
        e = std::max({er, eg, eb});
        es = er + eg + eb;
      } else {
        const uint8_t *px = buf + size_t(y) * row + 3 * x;
        const int er = std::abs(px[2] - r[0]) >> 3, eg = std::abs(px[1] - r[1]) >> 3, eb = std::abs(px[0] - r[2]) >> 3;
        e = std::max({er, eg, eb});
        es = er + eg + eb;
      }
      sum += es / 3.0;
      good += e <= 3 ? 1 : 0;
      ++n;
    }
  return ColourError{n ? sum / n : 0, n ? double(good) / n : 0};
}

TEST_F(JpegCorpus, ValidFilesShowTheirReferencePicture) {
  const fs::path dir = fs::path(LX_CORPUS_DIR) / "jpeg";
  int checked = 0;
  for (const auto &entry : fs::directory_iterator(dir)) {
    const fs::path file = entry.path();
    const fs::path refFile = fs::path(LX_CORPUS_DIR) / "ref" / "jpeg" / (file.filename().string() + ".png");
    RgbImage ref;
    if (!fs::exists(refFile) || !ReadPng(refFile, &ref)) continue;
    // Small enough to be shown enlarged in a screen-sized view, so the
    // comparison sees every decoded pixel.
    if (ref.w > 1024 || ref.h > 1024) continue;
    const int cw = CJpegPhoto::ReducedSize(ref.w, 1) + 8, ch = CJpegPhoto::ReducedSize(ref.h, 1) + 8;
    CorpusPhoto p(file, cw, ch);
    ASSERT_EQ(p.Decode(), LX_OK) << file;
    EXPECT_EQ(p.GetWidth(), ref.w) << file;
    EXPECT_EQ(p.GetHeight(), ref.h) << file;
    const ColourError err = Compare(p, ref);
    // Chroma upsampling (the reference interpolates, the resampler picks)
    // and the dither leave small differences; a wrong plane, layout or
    // colour type leaves large ones everywhere.
    const bool colourPlanes = p.bitsPerPixel == 24;
    EXPECT_LT(err.mean, colourPlanes ? 3.0 : 1.5) << file;
    EXPECT_GT(err.withinTolerance, colourPlanes ? 0.7 : 0.97) << file;
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

TEST_F(JpegCorpus, BrokenFilesFailCleanly) {
  int checked = 0;
  for (const auto &entry : fs::directory_iterator(fs::path(LX_CORPUS_DIR) / "bad")) {
    const fs::path file = entry.path();
    if (file.filename().string().rfind("jpeg_", 0) != 0) continue;
    CorpusPhoto p(file, 240, 320);
    const uint32_t r = p.Decode();
    if (r != LX_OK) {
      EXPECT_TRUE(p.IsEmpty()) << file;
    }
    // A truncated file may still show its head; nothing else may pass.
    const bool mayShowHead = file.filename().string().find("truncated_midscan") != std::string::npos ||
                             file.filename().string().find("corrupt_entropy") != std::string::npos;
    if (!mayShowHead) {
      EXPECT_NE(r, LX_OK) << file;
    }
    p.Close();
    ++checked;
  }
  CorpusPhoto p(fs::path(LX_CORPUS_DIR) / "jpeg" / "sof1_12bit_grey_64x48.jpg", 240, 320);
  EXPECT_NE(p.Decode(), LX_OK);
  EXPECT_GT(checked, 5);
}

TEST_F(JpegCorpus, DetailModeShowsTheFullDecodesPixels) {
  const fs::path file = fs::path(LX_CORPUS_DIR) / "jpeg" / "photo_original_4224x3168.jpg";
  if (!fs::exists(file)) GTEST_SKIP();
  // A progressive camera picture: the codec's working memory (its whole
  // coefficient buffer, 53.5 MB) and the planes at half size (30.1 MB by
  // the estimate) must fit beside the 24 MiB reserve. 112 MiB gives both.
  plathost::SetSimulatedMemory(112 * kMiB);
  CorpusPhoto reduced(file, 240, 320);
  ASSERT_EQ(reduced.Decode(), LX_OK);
  ASSERT_EQ(reduced.scale, 2);
  ASSERT_EQ(reduced.ShowFullResolution(1), LX_OK);
  // The same picture decoded whole at full size.
  plathost::SetSimulatedMemory(1024 * kMiB);
  CorpusPhoto full(file, 240, 320);
  ASSERT_EQ(full.Decode(), LX_OK);
  ASSERT_EQ(full.scale, 1);
  for (auto [dx, dy] : {std::pair{0, 0}, std::pair{700, 0}, std::pair{0, 900}, std::pair{-1500, -1000}}) {
    if (dx || dy) {
      ASSERT_EQ(reduced.PanDetail(dx, dy), LX_OK);
    }
    full.zoom = 1.0;
    full.sourceX = reduced.sourceX;
    full.sourceY = reduced.sourceY;
    full.bufferWidth = reduced.bufferWidth;
    full.bufferHeight = reduced.bufferHeight;
    ASSERT_TRUE(full.PrepareBuffer());
    ASSERT_EQ(full.Render(), 1);
    ASSERT_EQ(full.sourceX, reduced.sourceX);
    ASSERT_EQ(full.displayBuffer.size(), reduced.displayBuffer.size());
    EXPECT_EQ(0, std::memcmp(full.displayBuffer.get(), reduced.displayBuffer.get(), full.displayBuffer.size()))
        << "at source " << reduced.sourceX << "," << reduced.sourceY;
  }
  EXPECT_GE(reduced.regionRect.left, 0);
}

}  // namespace
