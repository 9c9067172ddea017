// CImageFile on JPEG strips: the call sequence with the codec, the colour
// conversion by its own tables for every chroma layout (checked against
// the plain per-pixel rule), refusals, and one strip through the real
// codec plugin.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "formats/image_file.h"
#include "formats/ycbcr_convert.h"
#include "plat/host.h"
#include "strip_fixtures.h"

namespace {

// ------------------------------------------------------------ a fake codec
struct FakeJpeg {
  // colourType picks the chroma layout FakeProcess produces: 1 halves the width, 2 the height, 3
  // both. Other values give full-size chroma planes.
  int32_t width = 8, height = 2, colourType = 0;
  int32_t decodedWidth = -1;  // what Process reports, when not the header's
  ZRRESULT pathResult = kZrOk, processResult = kZrOk;
  uint8_t (*sample)(int plane, int x, int y) = nullptr;
  // Recorded.
  int live = 0, processCalls = 0;
  bool resetSet = false;
  // FakeProcess hands out pointers into these vectors, so they stay owned here and are valid only
  // until FakeUninit releases them.
  std::vector<uint8_t> planes[3];
};
// The codec entries are plain functions, so they share this one state. A test must arrange it
// before calling Load and reads the counters afterwards.
FakeJpeg g_fake;

// A repeatable pattern, so a test can recompute a sample after the planes are gone. For plane 1 at
// x 2, y 1 the sum is 146 + 151 + 29 + 14 = 340, which is stored as 84.
uint8_t RandomSample(int plane, int x, int y) { return uint8_t((x * 73 + y * 151 + plane * 29 + x * y * 7) & 0xFF); }

ZRRESULT FakeInit(ZRHANDLE *d) {
  *d = &g_fake;
  ++g_fake.live;
  return kZrOk;
}
ZRRESULT FakeUninit(ZRHANDLE) {
  --g_fake.live;
  // Swapping with an empty vector gives the memory back, while clear() would keep it. A read
  // through an old plane pointer after this then touches freed memory.
  for (auto &p : g_fake.planes) std::vector<uint8_t>().swap(p);
  return kZrOk;
}
ZRRESULT FakeSet(ZRHANDLE, uint32_t id, uintptr_t value) {
  if (id == kZrJpegReset && value == 1) g_fake.resetSet = true;
  // The result of setting the path can be arranged, so a load can be made to fail before
  // FakeProcess is reached.
  if (id == kZrJpegPath) return g_fake.pathResult;
  return kZrOk;
}
ZRRESULT FakeGet(ZRHANDLE, uint32_t id, void *out) {
  // The size reported here is the header's. It stays at width even when decodedWidth makes
  // FakeProcess deliver another one.
  if (id == kZrJpegWidth) *static_cast<int32_t *>(out) = g_fake.width;
  if (id == kZrJpegHeight) *static_cast<int32_t *>(out) = g_fake.height;
  return kZrOk;
}
// Planes of exactly the picture's size (chroma rounded up), so a read past
// them is caught by the sanitizers.
ZRRESULT FakeProcess(ZRHANDLE, ZrInput *, ZrJpegPlanes *planes, ZrJpegInfo *info) {
  ++g_fake.processCalls;
  if (g_fake.processResult != kZrOk) return g_fake.processResult;
  const int w = g_fake.decodedWidth > 0 ? g_fake.decodedWidth : g_fake.width, h = g_fake.height;
  const int ct = g_fake.colourType;
  // Halving rounds up: a 5 x 3 picture in layout 3 has 3 x 2 chroma planes, and the last chroma
  // column serves pixel column 4 alone.
  const int cw = (ct == 1 || ct == 3) ? (w + 1) / 2 : w, ch = (ct == 2 || ct == 3) ? (h + 1) / 2 : h;
  for (int p = 0; p < 3; ++p) {
    const int pw = p == 0 ? w : cw, ph = p == 0 ? h : ch;
    g_fake.planes[p].assign(size_t(pw) * size_t(ph), 0);
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw; ++x) g_fake.planes[p][size_t(y) * pw + x] = g_fake.sample(p, x, y);
    planes->plane[p] = g_fake.planes[p].data();
    // Rows are packed without padding, so the stride is the plane's own width and differs between
    // luma and halved chroma.
    planes->stride[p] = pw;
  }
  planes->colourType = ct;
  info->width = w;
  info->height = h;
  return kZrOk;
}

JpegCodecEntries FakeEntries() {
  JpegCodecEntries e;
  e.init = FakeInit;
  e.uninit = FakeUninit;
  e.setParameter = FakeSet;
  e.getParameter = FakeGet;
  e.process = FakeProcess;
  return e;
}

// The plain rule, pixel by pixel: each product truncated toward zero.
uint32_t PlainBgr(int yv, int cb, int cr) {
  auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  // The cast drops the fraction toward zero: luma 0 gives -18.624 and so -18, not -19. Truncating
  // each product before adding can differ by a step from truncating the sum, so the order matters
  // here.
  const int y = int((yv - 16) * 1.164);
  const int b = clamp(y + int((cb - 128) * 2.017));
  const int g = clamp(y - int((cb - 128) * 0.382) - int((cr - 128) * 0.813));
  const int r = clamp(y + int((cr - 128) * 1.596));
  // Blue goes into the low byte, the same packing FrameBgr uses, so the two results compare
  // directly.
  return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16);
}

uint32_t FrameBgr(const CImageFile &img, int k, int x, int y) {
  // Frame rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a row of 16.
  const uint64_t row = (uint64_t(img.GetFrameWidth()) * 3 + 3) & ~uint64_t(3);
  const uint8_t *p = img.FrameBuffer(k) + uint64_t(y) * row + uint64_t(x) * 3;
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}

class JpegStripTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plathost::InitScreen(64, 64, 16));
    // g_fake outlives a single test, so counters and settings of the one before must be dropped
    // here.
    g_fake = FakeJpeg{};
    g_fake.sample = RandomSample;
  }
  void TearDown() override { EXPECT_EQ(g_fake.live, 0) << "a decoder was left open"; }
};

struct LayoutCase {
  const char *name;
  int colourType, width, height, frames;
};

class JpegLayoutTest : public JpegStripTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(JpegLayoutTest, ConvertsEveryPixelByTheTables) {
  const LayoutCase &c = GetParam();
  g_fake.colourType = c.colourType;
  g_fake.width = c.width;
  g_fake.height = c.height;
  CImageFile img(FakeEntries());
  // The path need not exist, since the fake codec never opens it. The frame width is left as -1
  // and follows from the frame count.
  ASSERT_EQ(img.Load(u"\\x\\strip.jpg", -1, c.frames), 1);
  EXPECT_TRUE(g_fake.resetSet);
  EXPECT_EQ(g_fake.live, 0);  // the decoder lives only during the load
  EXPECT_EQ(img.GetBytesPerPixel(), 3);
  // The division drops a remainder: 21 columns in 4 frames give 5 each, and the last column
  // belongs to no frame.
  const int fw = c.width / c.frames;
  ASSERT_EQ(img.GetFrameWidth(), fw);
  const bool halfW = c.colourType == 1 || c.colourType == 3, halfH = c.colourType == 2 || c.colourType == 3;
  for (int k = 0; k < c.frames; ++k)
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < fw; ++x) {
        // Chroma is looked up by the column in the whole strip, not in the frame. With 5-pixel
        // frames, frame 1 starts at column 5 and shares chroma column 2 with the last pixel of
        // frame 0.
        const int px = k * fw + x, cx = halfW ? px / 2 : px, cy = halfH ? y / 2 : y;
        ASSERT_EQ(FrameBgr(img, k, x, y), PlainBgr(RandomSample(0, px, y), RandomSample(1, cx, cy), RandomSample(2, cx, cy)))
            << "frame " << k << " at " << x << "," << y;
      }
}

const LayoutCase kLayouts[] = {
    {"FullChroma", 0, 12, 3, 4},
    {"HalfWidthOddWidth", 1, 5, 3, 1},
    {"HalfHeightOddHeight", 2, 6, 5, 2},
    {"HalfBothOddWidth", 3, 5, 3, 1},
    {"HalfBothStrip", 3, 21, 7, 4},
};

INSTANTIATE_TEST_SUITE_P(Layouts, JpegLayoutTest, testing::ValuesIn(kLayouts),
                         [](const auto &info) { return std::string(info.param.name); });

struct GreyCase {
  int luma;
  uint8_t expected;  // in all three channels, chroma neutral
};

TEST(YCbCrTables, NeutralChromaGivesGreys) {
  // Worked by the plain rule: 235 gives 219 * 1.164 = 254.9, so 254; 255 gives 278 and is clamped
  // to 255; 0 gives -18 and is clamped to 0.
  const GreyCase cases[] = {{16, 0}, {235, 254}, {255, 255}, {0, 0}, {128, 130}};
  const uint8_t neutral[2] = {128, 128};
  for (const GreyCase &c : cases) {
    const uint8_t y[2] = {uint8_t(c.luma), uint8_t(c.luma)};
    uint8_t bgr[6] = {};
    YCbCrRowToBgr(y, neutral, neutral, 2, true, bgr);
    for (uint8_t v : bgr) EXPECT_EQ(v, c.expected) << "luma " << c.luma;
  }
}

TEST_F(JpegStripTest, RefusesWhatItCannotConvertAndEndsTheDecoder) {
  struct Refusal {
    const char *name;
    // Lambdas without captures convert to this pointer type, which works because they change only
    // the global g_fake.
    void (*arrange)();
    int decodes;  // Process calls expected
  } refusals[] = {
      {"ColourPlanesType", [] { g_fake.colourType = 34; }, 1},
      {"ProcessFails", [] { g_fake.processResult = 0xFFFFFFFFu; }, 1},
      {"PathRefused", [] { g_fake.pathResult = kZrUnsupported; }, 0},
      // A picture beyond the limit is never decoded at all.
      {"LargerThanAStripMay", [] { g_fake.width = g_fake.height = 5000; }, 0},
      {"DecodedNarrowerThanTheFrames", [] { g_fake.decodedWidth = 3; }, 1},
  };
  for (const Refusal &r : refusals) {
    // SetUp runs once for the whole test, so each case needs its own reset, or the decode count
    // and settings of the previous one would carry over.
    g_fake = FakeJpeg{};
    g_fake.sample = RandomSample;
    r.arrange();
    CImageFile img(FakeEntries());
    // Four frames are asked for. In the last case the header's 8 columns are enough, but the
    // decoded 3 are not, so the refusal can come only after decoding.
    EXPECT_EQ(img.Load(u"\\x\\bad.jpeg", -1, 4), 0) << r.name;
    EXPECT_EQ(img.GetFrameBitmap(0), nullptr) << r.name;
    EXPECT_EQ(g_fake.live, 0) << r.name;
    EXPECT_EQ(g_fake.processCalls, r.decodes) << r.name;
  }
  CImageFile noCodec{JpegCodecEntries{}};
  EXPECT_EQ(noCodec.Load(u"\\x\\a.JPG", -1, 4), 0);
}

// A small JPEG written with libjpeg: four frames of flat colours, 4:4:4.
bool WriteFlatStrip(const std::string &path, int fw, int h, const uint8_t (*rgb)[3], int frames) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // The error handler must be in place before jpeg_create_compress. The standard one exits the
  // process on a fatal error, so such an error does not come back as false.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = JDIMENSION(fw * frames);
  c.image_height = JDIMENSION(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  // jpeg_set_defaults chooses subsampled chroma for colour pictures, so this has to follow it.
  // Full chroma keeps the colours of neighbouring frames apart.
  for (int i = 0; i < 3; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(size_t(fw) * frames * 3);
  // The colour depends on the column only, so one row serves for the whole height.
  for (int x = 0; x < fw * frames; ++x)
    for (int i = 0; i < 3; ++i) row[size_t(x) * 3 + i] = rgb[x / fw][i];
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // Closing flushes the last bytes, so a failed write at this point also counts as a failure.
  return std::fclose(f) == 0;
}

TEST(JpegStripPlugin, LoadsAStripThroughTheCodecLibrary) {
  ASSERT_TRUE(plathost::InitScreen(64, 64, 16));
  plathost::SetModulePath(plathost::ToDevicePath(std::string(LX_BIN_DIR) + "/lxview"));
  strip::ScratchDir dir;
  const uint8_t colours[4][3] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {128, 128, 128}};
  ASSERT_TRUE(WriteFlatStrip(dir.Posix("flat.jpg"), 16, 16, colours, 4));
  {
    CImageFile img;
    ASSERT_EQ(img.Load(dir.Device("flat.jpg").c_str(), -1, 4), 1);
    EXPECT_EQ(img.GetFrameWidth(), 16);
    EXPECT_EQ(img.GetHeight(), 16);
    for (int k = 0; k < 4; ++k) {
      // The file holds the colour as full-range YCbCr; the loader's tables
      // read it with the 16..235 luma range, as skins made for it expect.
      const double r = colours[k][0], g = colours[k][1], b = colours[k][2];
      const int y = int(0.299 * r + 0.587 * g + 0.114 * b + 0.5);
      const int cb = int(128 - 0.168736 * r - 0.331264 * g + 0.5 * b + 0.5);
      const int cr = int(128 + 0.5 * r - 0.418688 * g - 0.081312 * b + 0.5);
      const uint32_t want = PlainBgr(y, cb, cr), got = FrameBgr(img, k, 8, 8);  // a frame's centre
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(int(got >> (8 * i)) & 0xFF, int(want >> (8 * i)) & 0xFF, 4) << "frame " << k << " byte " << i;
    }
    // The library stays bound for the next load of another file.
    ASSERT_TRUE(WriteFlatStrip(dir.Posix("two.JPEG"), 8, 8, colours, 2));
    // Here the frame width is given and the count left as -1: 16 columns at 4 each make 4 frames,
    // though the file was written as two colours.
    EXPECT_EQ(img.Load(dir.Device("two.JPEG").c_str(), 4, -1), 1);
    EXPECT_EQ(img.GetFrameCount(), 4);
  }
  plathost::SetModulePath(u"");
}

}  // namespace
