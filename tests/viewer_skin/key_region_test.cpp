// CreateRegion: the shape of frame 0 without its key colour, checked
// against the plain way of building it (one rectangle region per run,
// joined one by one) on hand-drawn frames and on random strips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "formats/image_file.h"
#include "plat/host.h"
#include "strip_fixtures.h"

namespace {

// The plain twin: every pixel's value as the loader compares it, every
// maximal run of other values one CreateRectRgn joined with RGN_OR.
HRGN PlainRegion(const CImageFile &img, COLORREF key) {
  const uint8_t *frame = img.FrameBuffer(0);
  if (!frame || img.GetHeight() == 0) return nullptr;
  const int bpp = img.GetBytesPerPixel();
  const int w = img.GetFrameWidth();
  const size_t row = (size_t(w) * bpp + 3) & ~size_t(3);
  const uint8_t *table = reinterpret_cast<const uint8_t *>(img.Header()) + 40;
  HRGN region = nullptr;
  for (int y = 0; y < img.GetHeight(); ++y) {
    int x0 = -1;
    for (int x = 0; x <= w; ++x) {
      bool other = false;
      if (x < w) {
        const uint8_t *p = frame + size_t(y) * row + size_t(x) * bpp;
        uint32_t value = 0;
        if (bpp >= 3) {
          value = p[0] * 65536u + p[1] * 256u + p[2];
        } else if (bpp == 1) {
          const uint8_t *e = table + 4 * p[0];
          value = e[0] | (e[1] << 8) | (e[2] << 16) | (uint32_t(e[3]) << 24);
        }
        other = value != key;
      }
      if (other && x0 < 0) x0 = x;
      if (!other && x0 >= 0) {
        HRGN run = CreateRectRgn(x0, y, x, y + 1);
        if (!region) {
          region = run;
        } else {
          CombineRgn(region, region, run, RGN_OR);
          DeleteObject(AsGdiObj(run));
        }
        x0 = -1;
      }
    }
  }
  return region;
}

class KeyRegionTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(plathost::InitScreen(64, 64, 16)); }
  strip::ScratchDir dir;
};

// A frame drawn as text: 'K' the key colour, 'o' another colour. The strip
// has a second frame of other colours, which must not count.
struct DrawnCase {
  const char *name;
  int bitsPerPixel;
  std::vector<std::string> rows;
  int regionType;  // NULLREGION: none
  RECT box;
};

class DrawnRegionTest : public KeyRegionTest, public testing::WithParamInterface<DrawnCase> {};

constexpr uint32_t kMagenta = 0xFF00FF;  // the default key, the same in either byte order
constexpr uint32_t kGreen = 0x00C000;

TEST_P(DrawnRegionTest, LeavesOutTheKeyColour) {
  const DrawnCase &c = GetParam();
  const int h = int(c.rows.size()), w = int(c.rows[0].size());
  std::vector<uint32_t> values;
  std::vector<uint32_t> palette;
  if (c.bitsPerPixel == 8) palette = {kMagenta, kGreen, 0x123456};
  for (const std::string &r : c.rows) {
    for (char ch : r) values.push_back(c.bitsPerPixel == 8 ? (ch == 'K' ? 0 : 1) : (ch == 'K' ? kMagenta : kGreen));
    for (int x = 0; x < w; ++x) values.push_back(c.bitsPerPixel == 8 ? 2 : 0x123456);
  }
  // Rows were pushed frame 0 then frame 1: a picture 2w wide.
  const std::u16string path = dir.Write("drawn.BMP", strip::ValuesBmp(2 * w, h, c.bitsPerPixel, values, palette));
  CImageFile img;
  ASSERT_EQ(img.Load(path.c_str(), -1, 2), 1);
  HRGN rgn = img.CreateRegion(kMagenta);
  if (c.regionType == NULLREGION) {
    EXPECT_EQ(rgn, nullptr);
    return;
  }
  ASSERT_NE(rgn, nullptr);
  RECT box{};
  EXPECT_EQ(GetRgnBox(rgn, &box), c.regionType);
  EXPECT_TRUE(EqualRect(&box, &c.box)) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) EXPECT_EQ(PtInRegion(rgn, x, y) != FALSE, c.rows[y][x] != 'K') << x << "," << y;
  HRGN plain = PlainRegion(img, kMagenta);
  EXPECT_TRUE(EqualRgn(rgn, plain));
  DeleteObject(AsGdiObj(rgn));
  DeleteObject(AsGdiObj(plain));
}

const DrawnCase kDrawn[] = {
    {"RunsOfARoundButton", 24, {"KooK", "oooo", "oKKo", "KooK"}, COMPLEXREGION, {0, 0, 4, 4}},
    {"AllKeyGivesNoRegion", 24, {"KKK", "KKK"}, NULLREGION, {}},
    {"NoKeyGivesTheWholeFrame", 24, {"ooo", "ooo"}, SIMPLEREGION, {0, 0, 3, 2}},
    {"KeyOnlyAroundLeavesTheMiddle", 24, {"KKKK", "KooK", "KooK", "KKKK"}, SIMPLEREGION, {1, 1, 3, 3}},
    {"EightBitRuns", 8, {"KooK", "oooo", "oKKo", "KooK"}, COMPLEXREGION, {0, 0, 4, 4}},
    {"EightBitAllKey", 8, {"KK", "KK"}, NULLREGION, {}},
    {"EightBitNoKey", 8, {"oo", "oo"}, SIMPLEREGION, {0, 0, 2, 2}},
    {"ThirtyTwoBitRuns", 32, {"oKo", "KoK"}, COMPLEXREGION, {0, 0, 3, 2}},
};

INSTANTIATE_TEST_SUITE_P(Frames, DrawnRegionTest, testing::ValuesIn(kDrawn),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(KeyRegionTest, EightBitStripsCompareTheTableEntryWithRedAndBlueSwapped) {
  // Pixel 0 is pure red (table entry 0x00FF0000 read as a word), pixel 1
  // pure blue. The key 0x0000FF (red as a platform colour) leaves out the
  // blue pixel, the key 0xFF0000 (blue) the red one.
  const std::vector<uint8_t> file = strip::ValuesBmp(2, 1, 8, {0, 1}, {0xFF0000, 0x0000FF});
  CImageFile img;
  ASSERT_EQ(img.Load(dir.Write("rb.BMP", file).c_str(), -1, 1), 1);
  HRGN redKey = img.CreateRegion(RGB(255, 0, 0)), blueKey = img.CreateRegion(RGB(0, 0, 255));
  EXPECT_TRUE(PtInRegion(redKey, 0, 0));
  EXPECT_FALSE(PtInRegion(redKey, 1, 0));
  EXPECT_FALSE(PtInRegion(blueKey, 0, 0));
  EXPECT_TRUE(PtInRegion(blueKey, 1, 0));
  DeleteObject(AsGdiObj(redKey));
  DeleteObject(AsGdiObj(blueKey));
  // 24-bit strips compare the platform colour value itself.
  CImageFile rgb;
  ASSERT_EQ(rgb.Load(dir.Write("rb24.BMP", strip::ValuesBmp(2, 1, 24, {0xFF0000, 0x0000FF}, {})).c_str(), -1, 1), 1);
  HRGN red24 = rgb.CreateRegion(RGB(255, 0, 0));
  EXPECT_FALSE(PtInRegion(red24, 0, 0));
  EXPECT_TRUE(PtInRegion(red24, 1, 0));
  DeleteObject(AsGdiObj(red24));
}

TEST_F(KeyRegionTest, SixteenBitPixelsReadAsZero) {
  CImageFile img;
  ASSERT_EQ(img.Load(dir.Write("s16.BMP", strip::PatternBmp(4, 2, 16)).c_str(), -1, 1), 1);
  EXPECT_EQ(img.CreateRegion(0), nullptr);
  HRGN all = img.CreateRegion(kMagenta);
  RECT box{};
  EXPECT_EQ(GetRgnBox(all, &box), SIMPLEREGION);
  DeleteObject(AsGdiObj(all));
  CImageFile none;
  EXPECT_EQ(none.CreateRegion(kMagenta), nullptr);
}

TEST_F(KeyRegionTest, RandomStripsMatchThePlainRegion) {
  std::srand(7);
  for (int round = 0; round < 40; ++round) {
    constexpr int kDepths[] = {8, 24, 32};
    const int bpp = kDepths[round % 3];
    const int frames = 1 + std::rand() % 4, fw = 1 + std::rand() % 23, h = 1 + std::rand() % 17;
    // Few colours, so runs are short and long, and rows often repeat.
    const uint32_t colours[] = {kMagenta, kGreen, 0xFF00FE, 0x010203};
    std::vector<uint32_t> values;
    std::vector<uint32_t> row;
    for (int y = 0; y < h; ++y) {
      if (row.empty() || std::rand() % 3 != 0) {
        row.clear();
        for (int x = 0; x < frames * fw; ++x) row.push_back(uint32_t(std::rand() % 4));
      }
      for (uint32_t i : row) values.push_back(bpp == 8 ? i : colours[i]);
    }
    const std::vector<uint32_t> palette = {kMagenta, kGreen, 0xFF00FE, 0x010203};
    CImageFile img;
    const std::u16string path = dir.Write("r" + std::to_string(round) + ".BMP",
                                          strip::ValuesBmp(frames * fw, h, bpp, values, bpp == 8 ? palette : std::vector<uint32_t>{}));
    ASSERT_EQ(img.Load(path.c_str(), -1, frames), 1);
    HRGN fast = img.CreateRegion(kMagenta), plain = PlainRegion(img, kMagenta);
    ASSERT_EQ(fast == nullptr, plain == nullptr) << "round " << round;
    if (fast) {
      EXPECT_TRUE(EqualRgn(fast, plain)) << "round " << round;
      RECT a{}, b{};
      EXPECT_EQ(GetRgnBox(fast, &a), GetRgnBox(plain, &b)) << "round " << round;
    }
    DeleteObject(AsGdiObj(fast));
    DeleteObject(AsGdiObj(plain));
  }
}

}  // namespace
