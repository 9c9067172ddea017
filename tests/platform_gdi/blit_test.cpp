// BitBlt: conversions between all depths with exact pixels, and clipping.
#include "gdi_fixture.h"

namespace gditest {
namespace {

// Draws between small DIB sections and compares raw pixel values with results worked out another
// way. Three table-driven suites come first: one copies a single pixel for each pair of formats,
// one compares a long row with the same row copied pixel by pixel, and one checks clipping against
// a per-pixel reference. Single tests for overlap, fills without a source, a refused raster
// operation and the clip region follow. Each test builds its own bitmaps, but the choice of row
// kernels outlives a call, so the test that changes it also sets it back.
const Format k555 = Fmt(16);
const Format k565 = Fields(16, 0xF800, 0x07E0, 0x001F);
// The same layout as k555, stated through masks instead of the 16-bit default, so both must yield
// 0x7E02 for the sample colour.
const Format k555Fields = Fields(16, 0x7C00, 0x03E0, 0x001F);
const Format k24 = Fmt(24);
const Format k32 = Fmt(32);
const Format k32Fields = Fields(32, 0xFF0000, 0x00FF00, 0x0000FF);
const Format k32Swapped = Fields(32, 0x0000FF, 0x00FF00, 0xFF0000);  // red in the low byte
// Colour tables; entry 3 is the colour r=0xFF, g=0x80, b=0x10 used below.
const Format k8 = Paletted(8, {0x000000, 0xFFFFFF, 0x00FF00, 0xFF8010, 0x0000FF});
// Disagrees with k8 on purpose: entry 3 is 0x0F0F0F here, and by distance the sample colour
// 0xFF8010 is nearest to entry 1. A result of 3 therefore proves that equal depths copy the index
// and do not match colours.
const Format k8Other = Paletted(8, {0x123456, 0x654321, 0xABCDEF, 0x0F0F0F, 0xF0F0F0, 0x111111, 0x222222, 0x333333});
const Format k4 = Paletted(4, {0x000000, 0x0000FF, 0x00FF00, 0xFF8010, 0xFFFFFF, 0x808080});
// Works like k8Other: grey 0x808080 from k4 entry 5 is nearest to entry 1 here (0x777777), while a
// copied index stays 5.
const Format k4Other = Paletted(4, {0xFFFFFF, 0x777777, 0x555555, 0x333333, 0x111111, 0x999999});
const Format k1 = Paletted(1, {0x000000, 0xFF8010});

struct ConversionCase {
  const char *name;
  Format src;
  uint32_t srcPixel;  // raw value at source pixel (1, 0)
  Format dst;
  // Channels are cut, not rounded: 0x07030F to 565 gives 7>>3 = 0, 3>>2 = 0 and 15>>3 = 1, so
  // 0x0001. For indexed targets this is an index.
  uint32_t expected;  // raw value written at destination pixel (0, 0)
};

// The source pixel sits at x = 1 so that sub-byte formats also read at an
// offset inside a byte.
class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, ExactPixel) {
  const ConversionCase &c = GetParam();
  Dib src(c.src, 3, 1);
  Dib dst(c.dst, 2, -1);
  ASSERT_TRUE(src.ok() && dst.ok());
  src.Set(1, 0, c.srcPixel);
  // The sentinel has to fit the depth: 0x5A5A needs 16 bits, and 1 fits even a 1-bit pixel. At 1
  // and 4 bits the neighbour shares a byte with the written pixel, so storing a whole byte would
  // show up.
  dst.Set(1, 0, c.dst.bpp >= 16 ? 0x5A5A : 1);
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 1, 0, SRCCOPY));
  EXPECT_EQ(dst.Get(0, 0), c.expected) << std::hex << dst.Get(0, 0);
  // The neighbour is untouched.
  EXPECT_EQ(dst.Get(1, 0), c.dst.bpp >= 16 ? 0x5A5Au : 1u);
}

// r=0xFF g=0x80 b=0x10: 565 = 31<<11 | 32<<5 | 2 = 0xFC02; 555 = 31<<10 |
// 16<<5 | 2 = 0x7E02. Expansion by plain shifts gives r=0xF8 g=0x80 b=0x10.
const ConversionCase kConversions[] = {
    {"Bgr24To565", k24, 0xFF8010, k565, 0xFC02},
    {"Bgr24To555", k24, 0xFF8010, k555, 0x7E02},
    {"Bgr24To555Fields", k24, 0xFF8010, k555Fields, 0x7E02},
    {"Bgr24To565TruncatesLowBits", k24, 0x07030F, k565, 0x0001},
    {"Xrgb32To565", k32, 0xAAFF8010, k565, 0xFC02},
    {"Fields32To565", k32Fields, 0xFF8010, k565, 0xFC02},
    {"Swapped32To24", k32Swapped, 0x1080FF, k24, 0xFF8010},
    {"Bgr24ToSwapped32", k24, 0xFF8010, k32Swapped, 0x1080FF},
    {"Rgb565To24", k565, 0xFC02, k24, 0xF88010},
    {"Rgb555To24", k555, 0x7E02, k24, 0xF88010},
    {"Rgb565To32", k565, 0xFFFF, k32, 0xF8FCF8},
    {"Rgb555To565WidensGreen", k555, 0x7E02, k565, 0xFC02},
    {"Rgb565To555DropsGreenLowBit", k565, 0x07E1, k555, 0x03E1},
    {"Rgb555ToFields555", k555, 0x1234, k555Fields, 0x1234},
    {"Rgb565To565", k565, 0xBEEF, k565, 0xBEEF},
    {"Bgr24To32", k24, 0xFF8010, k32, 0xFF8010},
    {"Xrgb32To24DropsTopByte", k32, 0x77FF8010, k24, 0xFF8010},
    {"Index8To565", k8, 3, k565, 0xFC02},
    {"Index8To555", k8, 3, k555, 0x7E02},
    {"Index8To24", k8, 3, k24, 0xFF8010},
    {"Index8To32", k8, 3, k32, 0xFF8010},
    {"Index4To565", k4, 3, k565, 0xFC02},
    {"Index4To24", k4, 5, k24, 0x808080},
    {"Index1To24", k1, 1, k24, 0xFF8010},
    {"Index1To565", k1, 1, k565, 0xFC02},
    {"Index8To8CopiesIndex", k8, 3, k8Other, 3},
    {"Index4To4CopiesIndex", k4, 5, k4Other, 5},
    {"Index1To1CopiesIndex", k1, 1, Paletted(1, {0xFFFFFF, 0x000000}), 1},
    {"Bgr24ToIndex8Nearest", k24, 0x0000F0, k8, 4},
    {"Rgb565ToIndex4Nearest", k565, 0x07E0, k4, 2},
    {"Index4ToIndex8ByColour", k4, 1, k8, 4},
    {"Bgr24ToIndex1Nearest", k24, 0xF08020, k1, 1},
};

// The table's names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllDepths, Conversion, ::testing::ValuesIn(kConversions),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Long rows run the vectorised bodies of the row kernels; single
// pixels run their scalar tails. Both must give the same pixels.
struct KernelPair {
  const char *name;
  Format src, dst;
};

class RowKernel : public ::testing::TestWithParam<KernelPair> {};
void CheckLongRows(const KernelPair &c);

// Unsigned arithmetic wraps, so the pattern is the same on each run. Scramble(0) is 0x5BD1E995,
// which a mask of 3 turns into index 1.
uint32_t Scramble(uint32_t i) { return (i * 2654435761u) ^ (i >> 3) ^ 0x5BD1E995u; }

// A long row goes through the vectorised body of a kernel, a single pixel
// through its tail; both kernel sets (the processor's best and the
// portable one) are checked.
TEST_P(RowKernel, LongRowsMatchSinglePixels) {
  for (bool portableOnly : {true, false}) {
    SCOPED_TRACE(portableOnly ? "portable kernels" : "best kernels");
    plathost::UsePortableRowKernels(portableOnly);
    CheckLongRows(GetParam());
  }
  // Later tests get the best kernels again. A failed ASSERT in CheckLongRows leaves only that
  // helper, so this line is still reached.
  plathost::UsePortableRowKernels(false);
}

void CheckLongRows(const KernelPair &c) {
  // The long copy covers 66 pixels, which leaves 2 over after groups of 4, 8, 16, 32 or 64, so
  // there is work for both body and tail.
  constexpr int kWidth = 67;
  Dib src(c.src, kWidth, -2);
  // Three spare columns: the copy fills 2 to 67, and 0, 1, 68 and 69 must stay as they were. A
  // long row that writes too far then differs from the single pixels.
  Dib row(c.dst, kWidth + 3, -1), single(c.dst, kWidth + 3, -1);
  ASSERT_TRUE(src.ok() && row.ok() && single.ok());
  // Shifting a 32-bit value by 32 is undefined, hence the separate case for full-width pixels.
  uint32_t mask = c.src.bpp == 32 ? 0xFFFFFFFFu : (1u << c.src.bpp) - 1;
  if (c.src.bpp == 8) mask = 3;  // stay inside the colour table
  // Both rows get the same pattern, because Scramble sees only x. The shrink below samples row 1
  // yet is compared with pixels copied from row 0, and relies on this.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < kWidth; ++x) src.Set(x, y, Scramble(uint32_t(x)) & mask);
  // Starting at source column 1 and target column 2 makes the row begin off the start of the
  // memory, and inside a byte for 4-bit sources.
  ASSERT_TRUE(BitBlt(row.dc(), 2, 0, kWidth - 1, 1, src.dc(), 1, 0, SRCCOPY));
  for (int x = 1; x < kWidth; ++x) ASSERT_TRUE(BitBlt(single.dc(), x + 1, 0, 1, 1, src.dc(), x, 0, SRCCOPY));
  for (int x = 0; x < kWidth + 3; ++x) ASSERT_EQ(row.Get(x, 0), single.Get(x, 0)) << "at " << x;

  // A 3:1 shrink samples columns 1, 4, 7, ... (and row 1) through the
  // gather kernels.
  Info info = MakeInfo(c.src, kWidth, -2);
  Dib shrunk(c.dst, kWidth / 3, -1);
  // Reads the memory of src directly and not through its DC, so info must repeat the format, width
  // and top-down order src was made with. Only 66 of the 67 columns are used, which makes the
  // ratio exactly 3:1.
  ASSERT_EQ(StretchDIBits(shrunk.dc(), 0, 0, kWidth / 3, 1, 0, 0, kWidth / 3 * 3, 2, src.bits(), info.get(),
                          DIB_RGB_COLORS, SRCCOPY),
            1);
  // Target x samples source column 3x + 1, which the single copies placed one further right. For x
  // = 21 that is source column 64, found in single at 65.
  for (int x = 0; x < kWidth / 3; ++x) ASSERT_EQ(shrunk.Get(x, 0), single.Get(3 * x + 2, 0)) << "at " << x;
}

// Each target holds packed colour, so no pair here needs a nearest-entry search.
const KernelPair kKernelPairs[] = {
    {"Bgr24To565", k24, k565},       {"Bgr24To555", k24, k555},       {"Xrgb32To565", k32, k565},
    {"Xrgb32To555", k32, k555},      {"Rgb555To565", k555, k565},     {"Rgb565To555", k565, k555},
    {"Rgb565To24", k565, k24},       {"Rgb565To32", k565, k32},       {"Bgr24To32", k24, k32},
    {"Xrgb32To24", k32, k24},        {"Index8To565", k8, k565},       {"Index8To32", k8, k32},
    {"Rgb565To565", k565, k565},     {"Bgr24To24", k24, k24},         {"Index4To565", k4, k565},
    {"Fields32To24", k32Swapped, k24},
};

INSTANTIATE_TEST_SUITE_P(Kernels, RowKernel, ::testing::ValuesIn(kKernelPairs),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Clipping: a 4 x 4 source of distinct colours onto a 6 x 5 target
// filled with a sentinel; every target pixel is compared with a reference
// that writes only pixels inside the target whose source lies inside the
// source.
struct ClipCase {
  const char *name;
  // Target corner, block size and source corner, in the order BitBlt takes them.
  int x, y, cx, cy, sx, sy;
};

class BlitClipping : public ::testing::TestWithParam<ClipCase> {};

// Must differ from every source colour after conversion. Its red field is 2, while the source
// columns give 1, 6, 11 and 16.
constexpr uint32_t kSentinel = 0x1234;

// Red encodes the column and green the row, and both stay distinct after the cut to 565. Pixel (1,
// 2) is 0x327818, which As565 turns into 0x33C3.
uint32_t SourceColour(int x, int y) { return uint32_t((x * 40 + 10) << 16 | (y * 50 + 20) << 8 | (x + y) * 8); }
uint32_t As565(uint32_t c) { return ((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F); }

TEST_P(BlitClipping, WritesOnlyInsideBoth) {
  const ClipCase &c = GetParam();
  // The source is stored bottom-up and the target top-down, so a copy that ignores row order puts
  // the wrong green values in place.
  Dib src(k24, 4, 4);
  Dib dst(k565, 6, -5);
  ASSERT_TRUE(src.ok() && dst.ok());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.Set(x, y, SourceColour(x, y));
  dst.Fill(kSentinel);
  // Success is expected for every case, including empty, negative and wholly clipped blocks, which
  // simply write nothing.
  ASSERT_TRUE(BitBlt(dst.dc(), c.x, c.y, c.cx, c.cy, src.dc(), c.sx, c.sy, SRCCOPY));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      // Maps a target pixel back to its source. With x = -2 and sx = 0, target column 0 shows
      // source column 2.
      int u = x - c.x + c.sx, v = y - c.y + c.sy;
      // The sum needs 64 bits: 2147483000 + 1000 does not fit an int. A negative size makes the
      // range empty.
      bool inBlock = x >= c.x && x < int64_t{c.x} + c.cx && y >= c.y && y < int64_t{c.y} + c.cy;
      bool inSource = u >= 0 && u < 4 && v >= 0 && v < 4;
      uint32_t expected = inBlock && inSource ? As565(SourceColour(u, v)) : kSentinel;
      ASSERT_EQ(dst.Get(x, y), expected) << "at " << x << "," << y;
    }
}

const ClipCase kClipCases[] = {
    {"Inside", 1, 1, 3, 2, 0, 1},
    {"PastLeftEdge", -2, 0, 4, 4, 0, 0},
    {"PastTopEdge", 0, -3, 4, 4, 0, 0},
    {"PastRightEdge", 4, 0, 4, 4, 0, 0},
    {"PastBottomEdge", 0, 3, 4, 4, 0, 0},
    {"SourceLeftOfBitmap", 0, 0, 4, 4, -2, 0},
    {"SourceAboveBitmap", 0, 0, 4, 4, 0, -1},
    {"SourceRightOfBitmap", 0, 0, 6, 4, 2, 0},
    {"SourceBelowBitmap", 0, 0, 4, 5, 0, 2},
    {"BlockLargerThanBoth", -1, -1, 10, 10, -1, -1},
    {"WhollyOutsideSource", 0, 0, 3, 3, 4, 0},
    {"WhollyOutsideTarget", 6, 5, 3, 3, 0, 0},
    {"EmptyWidth", 0, 0, 0, 3, 0, 0},
    {"NegativeHeight", 0, 0, 3, -3, 0, 0},
    {"HugeCoordinates", 2147483000, 0, 1000, 2, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(EveryEdge, BlitClipping, ::testing::ValuesIn(kClipCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The block moves one pixel right onto itself. Copying left to right in place would spread the
// first pixel and give 1, 1, 1, 1, 1.
TEST(BitBlt, OverlappingCopyWithinOneBitmapReadsTheOriginal) {
  Dib bmp(k24, 5, -1);
  ASSERT_TRUE(bmp.ok());
  for (int x = 0; x < 5; ++x) bmp.Set(x, 0, uint32_t(x + 1));
  ASSERT_TRUE(BitBlt(bmp.dc(), 1, 0, 4, 1, bmp.dc(), 0, 0, SRCCOPY));
  const uint32_t expected[] = {1, 1, 2, 3, 4};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(bmp.Get(x, 0), expected[x]);
}

TEST(BitBlt, BlacknessAndWhitenessFillWithoutSource) {
  Dib rgb(k565, 2, -1);
  Dib indexed(k4, 2, -1);
  ASSERT_TRUE(rgb.ok() && indexed.ok());
  EXPECT_TRUE(BitBlt(rgb.dc(), 0, 0, 1, 1, nullptr, 0, 0, WHITENESS));
  EXPECT_TRUE(BitBlt(rgb.dc(), 1, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
  EXPECT_EQ(rgb.Get(0, 0), 0xFFFFu);
  EXPECT_EQ(rgb.Get(1, 0), 0u);
  // A non-zero start makes BLACKNESS prove that it writes.
  indexed.Fill(7);
  EXPECT_TRUE(BitBlt(indexed.dc(), 0, 0, 1, 1, nullptr, 0, 0, WHITENESS));
  EXPECT_TRUE(BitBlt(indexed.dc(), 1, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
  // WHITENESS sets all bits of the pixel rather than looking for white, which is entry 4 in this
  // table.
  EXPECT_EQ(indexed.Get(0, 0), 15u);
  EXPECT_EQ(indexed.Get(1, 0), 0u);
}

TEST(BitBlt, UnsupportedRasterOperationFails) {
  Dib a(k24, 2, 2), b(k24, 2, 2);
  EXPECT_FALSE(BitBlt(a.dc(), 0, 0, 2, 2, b.dc(), 0, 0, 0x00EE0086 /* SRCPAINT */));
}

TEST(BitBlt, ClipRegionOfTheDestinationApplies) {
  Dib src(k24, 4, 4), dst(k24, 4, -4);
  src.Fill(0xFFFFFF);
  // Right and bottom are exclusive, so the region holds just the pixels (1, 1) and (2, 1).
  HRGN rgn = CreateRectRgn(1, 1, 3, 2);
  EXPECT_EQ(SelectClipRgn(dst.dc(), rgn), SIMPLEREGION);
  DeleteObject(AsGdiObj(rgn));  // the DC keeps its own copy
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, SRCCOPY));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.Get(x, y), (x >= 1 && x < 3 && y == 1) ? 0xFFFFFFu : 0u);
  // A null region removes the clip, and the next copy reaches (0, 0) again.
  EXPECT_EQ(SelectClipRgn(dst.dc(), nullptr), SIMPLEREGION);
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(dst.Get(0, 0), 0xFFFFFFu);
}

}  // namespace
}  // namespace gditest
