// The GIF, PNG and TIFF photo classes with the real plugins, on pictures
// the tests write themselves: animation and paging steps, memory limits,
// file information, thumbnails, odd shapes and broken files. The photos
// run without a window (a stand-in client size), their operations called
// directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "corpus_support.h"
#include "damaged_files.h"
#include "fixture_writers.h"
#include "formats/gif_photo.h"
#include "formats/png_photo.h"
#include "formats/tiff_photo.h"
#include "gif_rules.h"
#include "gif_writer.h"
#include "lxviewer/lxviewer.h"
#include "photo_support.h"
#include "plat/host.h"
#include "png_writer.h"
#include "tiff_writer.h"

namespace {

using photo_test::Device;
using photo_test::DisplayRgb;
using photo_test::FirstPixel;
using photo_test::Sized;

const auto *const kEnv = ::testing::AddGlobalTestEnvironment(new photo_test::PhotoEnv);

class PhotoTest : public ::testing::Test {
 protected:
  void SetUp() override { plathost::SetSimulatedMemory(64u << 20); }
  void TearDown() override { plathost::SetSimulatedMemory(0); }
};

// Writes bytes into this run's folder and returns the file's device path.
std::u16string Written(const std::string &name, const std::vector<uint8_t> &bytes) {
  const std::string path = fixtures::TempDir() + "/" + name;
  EXPECT_TRUE(pictures::WriteFile(path, bytes)) << name;
  return Device(path);
}

// A six-frame 160 x 120 animation that restores the screen after the odd
// frames (disposal "previous"), with transparent pixels in each.
pictures::GifAnimation SixFrames() {
  pictures::GifAnimation a;
  a.width = 160, a.height = 120;
  a.globalPalette = {0x000000, 0xF80000, 0x00FC00, 0x0000F8, 0xF8F800, 0x00FCF8, 0xF800F8, 0xF8F8F8};
  a.frames.push_back(gif_rules::Pattern(0, 0, 160, 120, 8, 1));
  for (int i = 1; i < 6; ++i) a.frames.push_back(gif_rules::Pattern(i * 20, i * 10, 60, 50, 8, i % 2 ? 3 : 1, 4));
  for (auto &f : a.frames) f.delayCs = 10;
  return a;
}

pictures::Image Pattern(int w, int h) { return pictures::Scene(w, h); }

std::vector<uint8_t> Png(const pictures::Image &im, pictures::PngOptions::Kind kind, int depth = 8) {
  pictures::PngOptions o;
  o.kind = kind;
  o.bitDepth = depth;
  return pictures::EncodePng(im, o);
}

std::vector<uint8_t> OneFrameGif(int w, int h, int transparent) {
  pictures::GifAnimation a;
  a.width = w, a.height = h;
  a.globalPalette = {0x000000, 0xF80000, 0x00FC00, 0x0000F8};
  a.frames.push_back(gif_rules::Pattern(0, 0, w, h, 4, 0, transparent));
  return pictures::EncodeGif(a);
}

pictures::TiffPage TiffOf(int w, int h) {
  pictures::TiffPage p;
  p.image = pictures::Scene(w, h);
  return p;
}

// ---------------------------------------------------------------- broken

TEST_F(PhotoTest, InvalidFilesFailWithTheirCodes) {
  const std::vector<uint8_t> gif = OneFrameGif(64, 48, -1);
  std::vector<uint8_t> notGif = gif;
  notGif[2] = 'X';
  for (const auto &[name, bytes] : {std::pair{"not_gif.gif", notGif}, std::pair{"header_only.gif", std::vector<uint8_t>(gif.begin(), gif.begin() + 13)},
                                    std::pair{"cut.gif", damaged::Cut(gif, 60)}}) {
    Sized<CGifPhoto> photo;
    EXPECT_EQ(photo.Load(Written(name, bytes)), LX_E_FAIL) << name;
    EXPECT_TRUE(photo.IsEmpty()) << name;
  }
  const std::vector<uint8_t> png = Png(Pattern(23, 17), pictures::PngOptions::Kind::kRgb);
  for (const auto &[name, bytes] : {std::pair{"signature.png", damaged::PngSignatureDamaged(png)},
                                    std::pair{"depth3.png", damaged::PngWithDepth(png, 3)},
                                    std::pair{"cut.png", damaged::Cut(png, 50)}}) {
    Sized<CPngPhoto> photo;
    EXPECT_EQ(photo.Load(Written(name, bytes)), LX_E_FAIL) << name;
    EXPECT_TRUE(photo.IsEmpty()) << name;
  }
  const std::vector<uint8_t> two = damaged::EncodeTiff({TiffOf(20, 10), TiffOf(10, 20)});
  const std::vector<uint8_t> one = damaged::EncodeTiff({damaged::OneStripPage(20, 10)});
  const struct {
    const char *file;
    std::vector<uint8_t> bytes;
    uint32_t code;
  } tiffs[] = {
      // Needs more than a fifth of the memory.
      {"absurd.tif", damaged::TiffWithSize(one, 1000000, 1000000), LX_E_OUTOFMEMORY},
      // The page count reports nothing.
      {"bad_version.tif", damaged::TiffBadVersion(two), LX_E_FAIL},
      {"loop.tif", damaged::TiffChainLoops(two), LX_E_FAIL},  // the chain loops: damaged
      // The page cannot be read.
      {"strip_past_end.tif", damaged::TiffStripPastTheEnd(one), LX_E_OUTOFMEMORY},
  };
  for (const auto &t : tiffs) {
    Sized<CTiffPhoto> tiff;
    EXPECT_EQ(tiff.Load(Written(t.file, t.bytes)), t.code) << t.file;
  }
}

// ---------------------------------------------------------------- GIF

TEST_F(PhotoTest, GifFramesStepOnceAndStopOnTheLast) {
  // 160 x 120 in a client of the same size: fitted at exactly one to one.
  Sized<CGifPhoto> gif(160, 120);
  const pictures::GifAnimation animation = SixFrames();
  const std::vector<corpus::Rgb> expected = gif_rules::Compose(animation);
  ASSERT_EQ(gif.Load(Written("six.gif", pictures::EncodeGif(animation))), LX_OK);
  ASSERT_EQ(gif.FrameCount(), 6);
  EXPECT_FALSE(gif.CycleDone());
  EXPECT_GT(gif.GetFrameDelay(), 0);
  EXPECT_EQ(gif.Rotate(90), LX_E_BUSY);  // the sequence has not ended yet
  for (int i = 0; i < 6; ++i) {
    if (i > 0) {
      EXPECT_EQ(gif.NextFrame(), 1) << i;
    }
    EXPECT_EQ(gif.FrameIndex(), i + 1);
    EXPECT_LE(corpus::MaxRgb565Difference(DisplayRgb(gif), expected[size_t(i)]), 1) << "frame " << i;
  }
  EXPECT_TRUE(gif.CycleDone());
  // After the last frame nothing is decoded: frame, size and depth stay.
  const int depth = gif.bitsPerPixel;
  EXPECT_EQ(gif.NextFrame(), 0);
  EXPECT_EQ(gif.FrameIndex(), 6);
  EXPECT_EQ(gif.bitsPerPixel, depth);
  EXPECT_EQ(gif.Rotate(90), LX_OK);
  EXPECT_EQ(gif.rotation, 90);
}

TEST_F(PhotoTest, GifSequenceKinds) {
  const std::string dir = fixtures::TempDir();
  ASSERT_TRUE(fixtures::WriteSolidGif(dir + "/three.gif", 8, 8, {{255, 0, 0, 10}, {0, 255, 0, 50}, {0, 0, 255, 50}}));
  ASSERT_TRUE(fixtures::WriteSolidGif(dir + "/zero.gif", 8, 8, {{255, 0, 0, 0}, {0, 255, 0, 0}}));
  ASSERT_TRUE(fixtures::WriteSolidGif(dir + "/one.gif", 8, 8, {{255, 0, 0, 20}}));
  {
    // Every step uses the first frame's delay.
    Sized<CGifPhoto> gif;
    ASSERT_EQ(gif.Load(Device(dir + "/three.gif")), LX_OK);
    EXPECT_EQ(gif.GetFrameDelay(), 100);
    EXPECT_EQ(FirstPixel(gif), 0xFF0000u);
    EXPECT_EQ(gif.NextFrame(), 1);
    EXPECT_EQ(FirstPixel(gif), 0x00FF00u);
    EXPECT_EQ(gif.GetFrameDelay(), 100);
  }
  {
    // No timer will ever run: the sequence counts as ended at once.
    Sized<CGifPhoto> gif;
    ASSERT_EQ(gif.Load(Device(dir + "/zero.gif")), LX_OK);
    EXPECT_EQ(gif.GetFrameDelay(), 0);
    EXPECT_TRUE(gif.CycleDone());
    EXPECT_EQ(gif.Rotate(270), LX_OK);
  }
  {
    Sized<CGifPhoto> gif;
    ASSERT_EQ(gif.Load(Device(dir + "/one.gif")), LX_OK);
    EXPECT_EQ(gif.GetFrameDelay(), -1);
    EXPECT_TRUE(gif.CycleDone());
  }
}

TEST_F(PhotoTest, GifDepthFollowsWhatIsHeld) {
  // A frame without transparency keeps its 8-bit depth and colour table;
  // a transparent one is blended into 24 bits and turns correctly.
  Sized<CGifPhoto> plain;
  ASSERT_EQ(plain.Load(Written("plain.gif", OneFrameGif(64, 48, -1))), LX_OK);
  EXPECT_EQ(plain.bitsPerPixel, 8);
  EXPECT_EQ(plain.Header()->biBitCount, 8);
  Sized<CGifPhoto> keyed;
  ASSERT_EQ(keyed.Load(Written("keyed.gif", OneFrameGif(64, 48, 2))), LX_OK);
  EXPECT_EQ(keyed.bitsPerPixel, 24);
  EXPECT_EQ(keyed.Rotate(90), LX_OK);
  EXPECT_EQ(keyed.Header()->biBitCount, 24);
}

TEST_F(PhotoTest, GifFileInfoReturnsTheFrameCount) {
  CGifPhoto gif(nullptr);
  int w = -1, h = -1;
  EXPECT_EQ(gif.GetFileInfo(Written("six_info.gif", pictures::EncodeGif(SixFrames())).c_str(), &w, &h), 6u);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 120);
  CGifPhoto missing(nullptr);
  w = h = -7;
  EXPECT_EQ(missing.GetFileInfo(Device(fixtures::TempDir() + "/nothing_here.gif").c_str(), &w, &h), LX_E_FAIL);
  EXPECT_EQ(w, -7);
  pictures::GifAnimation huge;
  huge.width = huge.height = 65535;
  huge.globalPalette = {0x000000, 0xF8F8F8};
  huge.frames.push_back(gif_rules::Pattern(0, 0, 32, 24, 2, 0));
  CGifPhoto absurd(nullptr);
  EXPECT_EQ(absurd.GetFileInfo(Written("absurd.gif", pictures::EncodeGif(huge)).c_str(), &w, &h), LX_E_FAIL);
}

// ---------------------------------------------------------------- PNG

TEST_F(PhotoTest, PngKeepsOrBlends) {
  using Kind = pictures::PngOptions::Kind;
  Sized<CPngPhoto> pal;
  ASSERT_EQ(pal.Load(Written("pal8.png", Png(pictures::Posterise(Pattern(161, 97), 4), Kind::kPalette))), LX_OK);
  EXPECT_EQ(pal.bitsPerPixel, 8);
  pictures::Image translucent = Pattern(161, 97);
  for (size_t i = 3; i < translucent.rgba.size(); i += 4) translucent.rgba[i] = uint8_t(i);
  Sized<CPngPhoto> alpha;
  ASSERT_EQ(alpha.Load(Written("rgba8.png", Png(translucent, Kind::kRgba))), LX_OK);
  EXPECT_EQ(alpha.bitsPerPixel, 24);
  EXPECT_EQ(alpha.Rotate(180), LX_OK);
  // A fully transparent picture shows grey.
  const std::string dir = fixtures::TempDir();
  ASSERT_TRUE(fixtures::WriteSolidPng(dir + "/clear.png", 4, 4, 255, 0, 0, 0));
  Sized<CPngPhoto> clear;
  ASSERT_EQ(clear.Load(Device(dir + "/clear.png")), LX_OK);
  EXPECT_EQ(FirstPixel(clear), 0x808080u);
}

TEST_F(PhotoTest, PngFileInfo) {
  const std::vector<uint8_t> rgb = Png(Pattern(161, 97), pictures::PngOptions::Kind::kRgb);
  CPngPhoto png(nullptr);
  int w = -1, h = -1;
  EXPECT_EQ(png.GetFileInfo(Written("rgb8.png", rgb).c_str(), &w, &h), LX_OK);
  EXPECT_EQ(w, 161);
  EXPECT_EQ(h, 97);
  w = h = -7;
  EXPECT_EQ(png.GetFileInfo(Device(fixtures::TempDir() + "/nothing_here.png").c_str(), &w, &h), LX_E_CANNOT_OPEN);
  EXPECT_EQ(png.GetFileInfo(Written("signature.png", damaged::PngSignatureDamaged(rgb)).c_str(), &w, &h),
            LX_E_UNSUPPORTED);
  EXPECT_EQ(w, -7);
}

// ---------------------------------------------------------------- TIFF

// Three pages of 320 x 240, 161 x 97 and 64 x 48.
std::vector<pictures::TiffPage> ThreePages() { return {TiffOf(320, 240), TiffOf(161, 97), TiffOf(64, 48)}; }

TEST_F(PhotoTest, TiffPagesStepForwardOnceAndStay) {
  Sized<CTiffPhoto> tiff(320, 240);
  ASSERT_EQ(tiff.Load(Written("pages3.tif", damaged::EncodeTiff(ThreePages()))), LX_OK);
  EXPECT_EQ(tiff.PageCount(), 3);
  EXPECT_EQ(tiff.GetFrameDelay(), 200);
  EXPECT_EQ(tiff.GetWidth(), 320);
  EXPECT_FALSE(tiff.CycleDone());
  EXPECT_EQ(tiff.Rotate(90), LX_E_BUSY);
  const double firstZoom = tiff.zoom;
  EXPECT_EQ(tiff.NextFrame(), 1);
  EXPECT_EQ(tiff.GetWidth(), 161);
  // Later pages keep the first page's zoom.
  EXPECT_EQ(tiff.zoom, firstZoom);
  EXPECT_EQ(tiff.NextFrame(), 1);
  EXPECT_EQ(tiff.GetWidth(), 64);
  EXPECT_FALSE(tiff.CycleDone());
  EXPECT_EQ(tiff.NextFrame(), 0);  // the tick after the last page
  EXPECT_TRUE(tiff.CycleDone());
  EXPECT_EQ(tiff.GetWidth(), 64);
  // The last page at one to one: the scene as written.
  const pictures::Image last = pictures::Scene(64, 48);
  corpus::Rgb ref;
  ref.width = 64, ref.height = 48;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ref.rgb.insert(ref.rgb.end(), last.At(x, y), last.At(x, y) + 3);
  EXPECT_EQ(tiff.bufferWidth, 64);
  EXPECT_LE(corpus::MaxRgb565Difference(DisplayRgb(tiff), ref), 1);
  EXPECT_EQ(tiff.Rotate(90), LX_OK);
}

TEST_F(PhotoTest, TiffMemoryLimits) {
  const std::string dir = fixtures::TempDir();
  ASSERT_TRUE(fixtures::WriteSolidTiff(dir + "/big.tif", {{1000, 1000, 255, 0, 0}, {1000, 1000, 0, 255, 0}}));
  EXPECT_EQ(CTiffPhoto::PictureHeaderSize(1000, 1000), 3001064u);
  // The first page may take a fifth of the memory: 3,000,000 bytes.
  plathost::SetSimulatedMemory(14999999);
  {
    Sized<CTiffPhoto> tiff;
    EXPECT_EQ(tiff.Load(Device(dir + "/big.tif")), LX_E_OUTOFMEMORY);
    EXPECT_TRUE(tiff.IsEmpty());
  }
  plathost::SetSimulatedMemory(15000000);
  Sized<CTiffPhoto> tiff;
  ASSERT_EQ(tiff.Load(Device(dir + "/big.tif")), LX_OK);
  EXPECT_EQ(FirstPixel(tiff), 0xFF0000u);
  // Later pages may take a quarter, and so may their picture header of
  // 3,001,064 bytes: refused at 12,004,255, and the page shown last stays
  // on screen.
  plathost::SetSimulatedMemory(12004255);
  EXPECT_EQ(tiff.NextFrame(), 1);
  EXPECT_EQ(tiff.PageIndex(), 1);
  EXPECT_EQ(FirstPixel(tiff), 0xFF0000u);
  EXPECT_FALSE(tiff.IsEmpty());
  // The failed step was the last page: the sequence has ended.
  EXPECT_TRUE(tiff.CycleDone());
  Sized<CTiffPhoto> later;
  plathost::SetSimulatedMemory(15000000);
  ASSERT_EQ(later.Load(Device(dir + "/big.tif")), LX_OK);
  plathost::SetSimulatedMemory(12004256);
  EXPECT_EQ(later.NextFrame(), 1);
  EXPECT_EQ(FirstPixel(later), 0x00FF00u);
}

TEST_F(PhotoTest, TiffFileInfoReadsPageZero) {
  CTiffPhoto tiff(nullptr);
  int w = -1, h = -1;
  EXPECT_EQ(tiff.GetFileInfo(Written("pages3_info.tif", damaged::EncodeTiff(ThreePages())).c_str(), &w, &h), LX_OK);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  w = h = -7;
  EXPECT_EQ(tiff.GetFileInfo(Device(fixtures::TempDir() + "/nothing_here.tif").c_str(), &w, &h), LX_E_FAIL);
  EXPECT_EQ(w, -7);
  EXPECT_EQ(h, -7);
  // From the page's directory alone: with too little memory left to
  // decode the page (230,400 bytes, over a fifth of 1 MiB), its size is
  // still read.
  plathost::SetSimulatedMemory(1 << 20);
  EXPECT_EQ(tiff.GetFileInfo(Written("pages3_info.tif", damaged::EncodeTiff(ThreePages())).c_str(), &w, &h), LX_OK);
  plathost::SetSimulatedMemory(0);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
}

TEST_F(PhotoTest, TiffAnsiPaths) {
  const std::vector<uint8_t> small = damaged::EncodeTiff({TiffOf(17, 13)});
  // Windows-1252 holds e-acute: the name converts exactly and opens.
  Sized<CTiffPhoto> exact;
  EXPECT_EQ(exact.Load(Written("caf\xc3\xa9.tif", small)), LX_OK);
  // A character outside the code page would become '?': refused, not
  // opened under a substituted name.
  const std::u16string lossy = Written("\xe4\xb8\xad.tif", small);
  Written("?.tif", small);
  Sized<CTiffPhoto> photo;
  EXPECT_EQ(photo.Load(lossy), LX_E_CANNOT_OPEN);
}

// ---------------------------------------------------------------- all

TEST_F(PhotoTest, ThumbnailSizesOutOfRangeGiveNull) {
  const std::u16string gif = Written("thumb.gif", OneFrameGif(3, 7, -1));
  const std::u16string png = Written("thumb.png", Png(Pattern(161, 97), pictures::PngOptions::Kind::kRgb));
  const std::u16string tif = Written("thumb.tif", damaged::EncodeTiff({TiffOf(17, 13)}));
  // The caps are by pixels: 4096 x 4096 in any shape.
  for (auto size : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-1, 5}, std::pair{8192, 2049},
                    std::pair{(1 << 24) + 1, 1}}) {
    CGifPhoto a(nullptr);
    CPngPhoto b(nullptr);
    CTiffPhoto c(nullptr);
    EXPECT_EQ(a.GetThumbNail(gif.c_str(), size.first, size.second), nullptr);
    EXPECT_EQ(b.GetThumbNail(png.c_str(), size.first, size.second), nullptr);
    EXPECT_EQ(c.GetThumbNail(tif.c_str(), size.first, size.second), nullptr);
  }
  // Stretched to the size asked for, proportions not kept.
  CPngPhoto p(nullptr);
  HBITMAP bmp = p.GetThumbNail(png.c_str(), 30, 200);
  ASSERT_NE(bmp, nullptr);
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(plathost::ReadBitmapRgb(bmp, &w, &h, &rgb));
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 200);
  DeleteObject(AsGdiObj(bmp));
}

struct ShapeRow {
  const char *name;
  int w, h;
};

class OddShapes : public PhotoTest, public ::testing::WithParamInterface<ShapeRow> {};

// A side that fits to less than one pixel becomes one pixel, every
// rotation renders, and nothing divides by zero.
TEST_P(OddShapes, LayOutRenderAndTurn) {
  const ShapeRow &row = GetParam();
  const std::string dir = fixtures::TempDir();
  const std::string png = dir + "/" + row.name + ".png";
  const std::string tif = dir + "/" + row.name + ".tif";
  const std::string gif = dir + "/" + row.name + ".gif";
  ASSERT_TRUE(fixtures::WriteSolidPng(png, row.w, row.h, 0, 0, 255, 128));
  ASSERT_TRUE(fixtures::WriteSolidTiff(tif, {{row.w, row.h, 0, 0, 255}}));
  ASSERT_TRUE(fixtures::WriteSolidGif(gif, row.w, row.h, {{0, 0, 255, 0}}));
  Sized<CPngPhoto> a;
  Sized<CTiffPhoto> b;
  Sized<CGifPhoto> c;
  CPhotoBase *photos[] = {&a, &b, &c};
  ASSERT_EQ(a.Load(Device(png)), LX_OK);
  ASSERT_EQ(b.Load(Device(tif)), LX_OK);
  ASSERT_EQ(c.Load(Device(gif)), LX_OK);
  for (CPhotoBase *p : photos) {
    EXPECT_GE(p->bufferWidth, 1);
    EXPECT_GE(p->bufferHeight, 1);
    // Fitted whole: a 1 x 65535 picture is a column down the window, not
    // its top 80 rows at 400 %.
    EXPECT_LE(std::trunc(p->zoom * p->width), p->bufferWidth);
    EXPECT_LE(std::trunc(p->zoom * p->height), p->bufferHeight);
    for (int angle : {90, 180, 270, 0}) EXPECT_EQ(p->Rotate(angle), LX_OK) << angle;
    EXPECT_EQ(p->Zoom10(), LX_OK);
    EXPECT_EQ(p->Zoom(0), LX_OK);
    EXPECT_EQ(p->Pan(30, 30), LX_OK);
  }
  // A thumbnail as thin as the picture: beyond 4096 a side, within the
  // caps by pixels.
  const int thumbW = std::min(row.w, 20000), thumbH = std::min(row.h, 20000);
  CPngPhoto d(nullptr);
  CTiffPhoto e(nullptr);
  CGifPhoto f(nullptr);
  HBITMAP thumbs[] = {d.GetThumbNail(Device(png).c_str(), thumbW, thumbH),
                      e.GetThumbNail(Device(tif).c_str(), thumbW, thumbH),
                      f.GetThumbNail(Device(gif).c_str(), thumbW, thumbH)};
  for (HBITMAP bmp : thumbs) {
    ASSERT_NE(bmp, nullptr);
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(plathost::ReadBitmapRgb(bmp, &w, &h, &rgb));
    EXPECT_EQ(w, thumbW);
    EXPECT_EQ(h, thumbH);
    // Blue, the fixtures' colour (over grey where it is half transparent),
    // to the picture's far end.
    EXPECT_GT(rgb[rgb.size() - 1], rgb[rgb.size() - 3] + 64);
    DeleteObject(AsGdiObj(bmp));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OddShapes,
                         ::testing::Values(ShapeRow{"one_by_one", 1, 1}, ShapeRow{"tall_70x1000", 70, 1000},
                                           ShapeRow{"wide_1000x1", 1000, 1},
                                           // Beyond any cap by side, within the caps by pixels.
                                           ShapeRow{"wide_65535x1", 65535, 1}, ShapeRow{"tall_1x65535", 1, 65535}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
