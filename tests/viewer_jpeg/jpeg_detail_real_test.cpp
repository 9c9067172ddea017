// Detail mode on the real plugin: a JPEG opened reduced and then shown one
// to one must show the same pixels as the whole picture decoded at full
// size and rendered with the same geometry, wherever the decoded region
// begins. A camera's portrait photo (4032 x 3024 stored with EXIF
// orientation 6, turn right to stand upright) must show its upright
// pixels: the full decode turned by a quarter.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/jpeg_photo.h"
#include "jpeg_writer.h"
#include "lxviewer/lxviewer.h"
#include "plat/host.h"
#include "plat/platform.h"

namespace {

namespace fs = std::filesystem;
constexpr uint64_t kMiB = uint64_t(1) << 20;
constexpr int kW = 4032, kH = 3024;

bool PluginBuilt() { return fs::exists(fs::path(LX_BIN_DIR) / "Filters" / "zrJpegDec.so"); }

// A photo on the real plugin whose view has a fixed client size.
class Photo : public CJpegPhoto {
 public:
  Photo(const std::u16string &file, bool honour) : CJpegPhoto(nullptr) {
    std::copy(file.begin(), file.end(), path);
    path[file.size()] = 0;
    SetHonourOrientation(honour);
  }

 protected:
  bool ClientSize(int *cw, int *ch) const override {
    *cw = 240;
    *ch = 320;
    return true;
  }
};

// Renders `full`, the whole picture decoded at full size, with the
// geometry `shown` has in detail mode: both must hold the same buffer.
void ExpectSameBuffer(Photo &full, const Photo &shown) {
  full.zoom = 1.0;
  full.sourceX = shown.sourceX;
  full.sourceY = shown.sourceY;
  full.bufferWidth = shown.bufferWidth;
  full.bufferHeight = shown.bufferHeight;
  ASSERT_TRUE(full.PrepareBuffer());
  ASSERT_EQ(full.Render(), 1);
  ASSERT_EQ(full.sourceX, shown.sourceX);
  ASSERT_EQ(full.sourceY, shown.sourceY);
  ASSERT_EQ(full.displayBuffer.size(), shown.displayBuffer.size());
  EXPECT_EQ(0, std::memcmp(full.displayBuffer.get(), shown.displayBuffer.get(), full.displayBuffer.size()))
      << "at source " << shown.sourceX << "," << shown.sourceY << ", region from " << shown.regionRect.left << ","
      << shown.regionRect.top;
}

class RealDetail : public testing::Test {
 protected:
  void SetUp() override {
    if (!PluginBuilt()) GTEST_SKIP() << "zrJpegDec plugin not built";
    plathost::SetModulePath(plathost::ToDevicePath((fs::path(LX_BIN_DIR) / "lxview").string()));
  }
  void TearDown() override {
    plathost::SetSimulatedMemory(0);
    plathost::SetModulePath(u"");
  }
};

TEST_F(RealDetail, DetailModeShowsTheUprightFullResolutionPixels) {
  const fs::path file = fs::path(testing::TempDir()) / "portrait_orientation6.jpg";
  pictures::JpegOptions options;
  options.quality = 85;
  options.exifOrientation = 6;
  ASSERT_TRUE(pictures::WriteJpeg(file.string(), pictures::PhotoScene(kW, kH), options));
  const std::u16string device = plathost::ToDevicePath(file.string());

  // The portrait opened at 32 MiB: a quarter of each side, upright.
  plathost::SetSimulatedMemory(32 * kMiB);
  Photo reduced(device, true);
  ASSERT_EQ(reduced.Decode(), LX_OK);
  ASSERT_EQ(reduced.scale, 4);
  EXPECT_EQ(reduced.width, uint32_t(kH / 4));
  EXPECT_EQ(reduced.height, uint32_t(kW / 4));
  EXPECT_EQ(reduced.GetWidth(), kH);
  EXPECT_EQ(reduced.GetHeight(), kW);
  // One to one: the upright picture's centre at the view's centre.
  ASSERT_EQ(reduced.ShowFullResolution(1), LX_OK);
  EXPECT_EQ(reduced.zoom, 1.0);
  EXPECT_EQ(reduced.sourceX + 120, kH / 2);
  EXPECT_EQ(reduced.sourceY + 160, kW / 2);

  // The stored picture decoded whole at full size, as stored.
  plathost::SetSimulatedMemory(1024 * kMiB);
  Photo full(device, false);
  ASSERT_EQ(full.Decode(), LX_OK);
  ASSERT_EQ(full.scale, 1);
  ASSERT_EQ(full.picturePlanes.colourType, 3);
  // ... turned a quarter to the right, sample by sample: upright (u, v) is
  // stored (v, H - 1 - u), and the 4:2:0 chroma likewise on its own grid.
  const ZrJpegPlanes &s = full.picturePlanes;
  std::vector<uint8_t> turned[3];
  ZrJpegPlanes upright = {};
  for (int p = 0; p < 3; ++p) {
    const int cols = p ? kH / 2 : kH, rows = p ? kW / 2 : kW, storedRows = p ? kH / 2 : kH;
    turned[p].assign(size_t(cols) * (rows + 1), 0);
    for (int v = 0; v < rows; ++v)
      for (int u = 0; u < cols; ++u)
        turned[p][size_t(v) * cols + u] = s.plane[p][size_t(storedRows - 1 - u) * s.stride[p] + v];
    upright.plane[p] = turned[p].data();
    upright.stride[p] = cols;
  }
  upright.colourType = 3;
  // Shown with the detail view's geometry, it must give the same buffer.
  auto expectSame = [&](const char *step) {
    SCOPED_TRACE(step);
    full.picturePlanes = upright;
    full.width = kH;
    full.height = kW;
    ExpectSameBuffer(full, reduced);
  };
  expectSame("entered");
  // A drag out of the region: the next region is upright too.
  plathost::SetSimulatedMemory(32 * kMiB);
  ASSERT_EQ(reduced.PanDetail(-1000, 1200), LX_OK);
  expectSame("dragged");
  full.picturePlanes = ZrJpegPlanes{};
  fs::remove(file);
}

// A picture as stored, in each chroma layout and with even and odd sides,
// panned so that the source point (and so the region chosen around it)
// lands on odd and even columns and rows, and onto the far edges: the
// region's chroma must stay in step with the picture's.
TEST_F(RealDetail, DetailModeKeepsTheChromaInStepWhereverTheRegionBegins) {
  const struct {
    const char *name;
    int width, height, hSamp, vSamp;
  } layouts[] = {{"4:2:0", 2000, 1500, 2, 2}, {"4:2:2", 2000, 1500, 2, 1}, {"4:4:0", 2000, 1500, 1, 2},
                 {"4:2:0, odd sides", 2001, 1501, 2, 2}};
  // Long pans leave the region held before, so a new one is decoded
  // around an odd or even point; short ones move inside it (and inside the
  // buffer's margin) by odd and even steps.
  const struct {
    int dx, dy;
  } pans[] = {{361, 483}, {0, -1}, {3, 5}, {-67, 0}, {-67, 0}, {-67, 0}, {-67, 0}, {-67, 0},
              {-67, 0}, {-1201, -901}, {1441, 1287}, {-7, -9}, {-67, 0}, {-67, 0}, {-67, 0},
              {3000, 3000}, {-1, -1}, {-3000, -3000}};
  for (const auto &layout : layouts) {
    SCOPED_TRACE(layout.name);
    const fs::path file = fs::path(testing::TempDir()) / "detail_chroma.jpg";
    pictures::JpegOptions options;
    options.hSamp = layout.hSamp;
    options.vSamp = layout.vSamp;
    ASSERT_TRUE(pictures::WriteJpeg(file.string(), pictures::PhotoScene(layout.width, layout.height), options));
    const std::u16string device = plathost::ToDevicePath(file.string());

    plathost::SetSimulatedMemory(1024 * kMiB);
    Photo full(device, false);
    ASSERT_EQ(full.Decode(), LX_OK);
    ASSERT_EQ(full.scale, 1);

    plathost::SetSimulatedMemory(4 * kMiB);
    Photo reduced(device, false);
    ASSERT_EQ(reduced.Decode(), LX_OK);
    ASSERT_GT(reduced.scale, 1);
    ASSERT_EQ(reduced.ShowFullResolution(1), LX_OK);
    for (const auto &pan : pans) {
      ASSERT_EQ(reduced.PanDetail(pan.dx, pan.dy), LX_OK);
      ExpectSameBuffer(full, reduced);
    }
    fs::remove(file);
  }
}

}  // namespace
