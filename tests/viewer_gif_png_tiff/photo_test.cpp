// The GIF, PNG and TIFF photo classes with the real plugins: pictures
// shown as their references, animation and paging steps, memory limits,
// file information, thumbnails and odd shapes. The photos run without a
// window (a stand-in client size), their operations called directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "corpus_support.h"
#include "fixture_writers.h"
#include "formats/gif_photo.h"
#include "formats/png_photo.h"
#include "formats/tiff_photo.h"
#include "lxviewer/lxviewer.h"
#include "plat/host.h"

namespace {

// A photo that lays out for a client area of its own size, without a window.
template <typename Photo>
class Sized : public Photo {
 public:
  explicit Sized(int cw = 240, int ch = 320) : Photo(nullptr), cw_(cw), ch_(ch) {}
  bool ClientSize(int *cw, int *ch) const override {
    *cw = cw_;
    *ch = ch_;
    return true;
  }
  // Starts a load the way Open does, but on this thread.
  uint32_t Load(const std::u16string &path) {
    std::memcpy(this->path, path.c_str(), (path.size() + 1) * sizeof(char16_t));
    return this->Decode();
  }
  int cw_, ch_;
};

std::u16string Device(const std::string &posix) { return plathost::ToDevicePath(posix); }
std::u16string Corpus(const std::string &rel) { return Device(corpus::Dir() + "/" + rel); }

class PhotoEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(plathost::InitScreen(240, 320, 16));
    plathost::SetManualClock(true);
    // The codec plugins are found in the Filters folder beside this "executable".
    plathost::SetModulePath(Device(std::string(LX_BIN_DIR) + "/photo_test.exe"));
  }
};
const auto *const kEnv = ::testing::AddGlobalTestEnvironment(new PhotoEnv);

class PhotoTest : public ::testing::Test {
 protected:
  void SetUp() override { plathost::SetSimulatedMemory(64u << 20); }
  void TearDown() override { plathost::SetSimulatedMemory(0); }
};

// The display buffer (rows top first) as RGB.
corpus::Rgb DisplayRgb(CPhotoBase &p) {
  CPhotoBase::BufferLock lock(&p);
  corpus::Rgb out;
  const BITMAPINFOHEADER *h = p.Header();
  out.width = p.bufferWidth;
  out.height = p.bufferHeight;
  out.rgb.resize(size_t(out.width) * out.height * 3);
  const auto *table = reinterpret_cast<const RGBQUAD *>(p.displayHeader.get() + h->biSize);
  const uint64_t stride = zr::DibRowBytes(h->biBitCount, out.width);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const uint8_t *row = p.displayBuffer.get() + y * stride;
      uint8_t *o = &out.rgb[(size_t(y) * out.width + x) * 3];
      if (h->biBitCount == 24) {
        o[0] = row[3 * x + 2];
        o[1] = row[3 * x + 1];
        o[2] = row[3 * x];
      } else {
        const RGBQUAD &c = table[row[x]];
        o[0] = c.rgbRed;
        o[1] = c.rgbGreen;
        o[2] = c.rgbBlue;
      }
    }
  return out;
}

uint32_t FirstPixel(CPhotoBase &p) {
  corpus::Rgb rgb = DisplayRgb(p);
  return (uint32_t(rgb.rgb[0]) << 16) | (uint32_t(rgb.rgb[1]) << 8) | rgb.rgb[2];
}

std::string RefName(const std::string &dir, const std::string &file, const char *kind, int count, int i) {
  if (count == 1) return corpus::Dir() + "/ref/" + dir + "/" + file + ".png";
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%s%03d.png", kind, i);
  return corpus::Dir() + "/ref/" + dir + "/" + file + suffix;
}

// ---------------------------------------------------------------- corpus

struct CorpusRow {
  std::string dir, file;
};
std::vector<CorpusRow> CorpusRows() {
  std::vector<CorpusRow> rows;
  for (auto &f : corpus::ListFiles("gif", ".gif")) rows.push_back({"gif", f});
  for (auto &f : corpus::ListFiles("png", ".png")) rows.push_back({"png", f});
  for (auto &f : corpus::ListFiles("tiff", ".tif")) rows.push_back({"tiff", f});
  return rows;
}

std::unique_ptr<CPhotoBase> ThumbnailPhoto(const std::string &dir) {
  if (dir == "gif") return std::make_unique<CGifPhoto>(nullptr);
  if (dir == "png") return std::make_unique<CPngPhoto>(nullptr);
  return std::make_unique<CTiffPhoto>(nullptr);
}

class PhotoCorpus : public ::testing::TestWithParam<CorpusRow> {
 protected:
  void SetUp() override { plathost::SetSimulatedMemory(256u << 20); }
  void TearDown() override { plathost::SetSimulatedMemory(0); }
};

// A thumbnail of the picture's own size is the picture itself, after the
// grey composite, at the screen's RGB565.
TEST_P(PhotoCorpus, ThumbnailAtFullSizeShowsTheReference) {
  const CorpusRow &row = GetParam();
  corpus::Rgb ref;
  ASSERT_TRUE(corpus::LoadReferencePng(RefName(row.dir, row.file, row.dir == "gif" ? "f" : "p",
                                               corpus::Exists(RefName(row.dir, row.file, "", 1, 0)) ? 1 : 2, 0),
                                       &ref));
  std::unique_ptr<CPhotoBase> photo = ThumbnailPhoto(row.dir);
  HBITMAP bmp = photo->GetThumbNail(Corpus(row.dir + "/" + row.file).c_str(), ref.width, ref.height);
  ASSERT_NE(bmp, nullptr);
  corpus::Rgb got;
  ASSERT_TRUE(plathost::ReadBitmapRgb(bmp, &got.width, &got.height, &got.rgb));
  DeleteObject(AsGdiObj(bmp));
  EXPECT_LE(corpus::MaxRgb565Difference(got, ref), 1) << row.file;
}

INSTANTIATE_TEST_SUITE_P(Valid, PhotoCorpus, ::testing::ValuesIn(CorpusRows()), [](const auto &info) {
  std::string n = info.param.file;
  for (char &c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST_F(PhotoTest, InvalidFilesFailWithTheirCodes) {
  for (const std::string &name : corpus::ListFiles("bad", ".gif")) {
    Sized<CGifPhoto> gif;
    EXPECT_EQ(gif.Load(Corpus("bad/" + name)), LX_E_FAIL) << name;
    EXPECT_TRUE(gif.IsEmpty()) << name;
  }
  for (const std::string &name : corpus::ListFiles("bad", ".png")) {
    Sized<CPngPhoto> png;
    EXPECT_EQ(png.Load(Corpus("bad/" + name)), LX_E_FAIL) << name;
    EXPECT_TRUE(png.IsEmpty()) << name;
  }
  const struct {
    const char *file;
    uint32_t code;
  } tiffs[] = {
      {"tiff_absurd_dims.tif", LX_E_OUTOFMEMORY},  // needs more than a fifth of the memory
      {"tiff_bad_magic.tif", LX_E_FAIL},           // GetMemoryLenAndPage reports nothing
      {"tiff_truncated.tif", LX_E_FAIL},
      {"tiff_truncated_strips.tif", LX_E_OUTOFMEMORY},  // the page cannot be read
      {"tiff_ifd_loop.tif", LX_E_FAIL},                   // the chain loops: damaged
      {"tiff_strip_bytes_past_eof.tif", LX_E_OUTOFMEMORY},  // strips past the end of the file
  };
  for (const auto &t : tiffs) {
    Sized<CTiffPhoto> tiff;
    EXPECT_EQ(tiff.Load(Corpus(std::string("bad/") + t.file)), t.code) << t.file;
  }
}

// ---------------------------------------------------------------- GIF

TEST_F(PhotoTest, GifFramesStepOnceAndStopOnTheLast) {
  // 160 x 120 in a client of the same size: fitted at exactly one to one.
  Sized<CGifPhoto> gif(160, 120);
  const std::string file = "anim_dispose_previous.gif";
  ASSERT_EQ(gif.Load(Corpus("gif/" + file)), LX_OK);
  ASSERT_EQ(gif.FrameCount(), 6);
  EXPECT_FALSE(gif.CycleDone());
  EXPECT_GT(gif.GetFrameDelay(), 0);
  EXPECT_EQ(gif.Rotate(90), LX_E_BUSY);  // the sequence has not ended yet
  for (int i = 0; i < 6; ++i) {
    if (i > 0) {
      EXPECT_EQ(gif.NextFrame(), 1) << i;
    }
    EXPECT_EQ(gif.FrameIndex(), i + 1);
    corpus::Rgb ref;
    ASSERT_TRUE(corpus::LoadReferencePng(RefName("gif", file, "f", 6, i), &ref));
    EXPECT_LE(corpus::MaxRgb565Difference(DisplayRgb(gif), ref), 1) << "frame " << i;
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
  ASSERT_EQ(plain.Load(Corpus("gif/static_photo_641x479.gif")), LX_OK);
  EXPECT_EQ(plain.bitsPerPixel, 8);
  EXPECT_EQ(plain.Header()->biBitCount, 8);
  Sized<CGifPhoto> keyed;
  ASSERT_EQ(keyed.Load(Corpus("gif/transparent_161x97.gif")), LX_OK);
  EXPECT_EQ(keyed.bitsPerPixel, 24);
  EXPECT_EQ(keyed.Rotate(90), LX_OK);
  EXPECT_EQ(keyed.Header()->biBitCount, 24);
}

TEST_F(PhotoTest, GifFileInfoReturnsTheFrameCount) {
  CGifPhoto gif(nullptr);
  int w = -1, h = -1;
  EXPECT_EQ(gif.GetFileInfo(Corpus("gif/anim_dispose_none.gif").c_str(), &w, &h), 6u);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 120);
  CGifPhoto missing(nullptr);
  w = h = -7;
  EXPECT_EQ(missing.GetFileInfo(Corpus("gif/nothing_here.gif").c_str(), &w, &h), LX_E_FAIL);
  EXPECT_EQ(w, -7);
  CGifPhoto absurd(nullptr);
  EXPECT_EQ(absurd.GetFileInfo(Corpus("bad/gif_absurd_screen_65535x65535.gif").c_str(), &w, &h), LX_E_FAIL);
}

// ---------------------------------------------------------------- PNG

TEST_F(PhotoTest, PngKeepsOrBlends) {
  Sized<CPngPhoto> pal;
  ASSERT_EQ(pal.Load(Corpus("png/pal8_161x97.png")), LX_OK);
  EXPECT_EQ(pal.bitsPerPixel, 8);
  Sized<CPngPhoto> alpha;
  ASSERT_EQ(alpha.Load(Corpus("png/rgba8_161x97.png")), LX_OK);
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
  CPngPhoto png(nullptr);
  int w = -1, h = -1;
  EXPECT_EQ(png.GetFileInfo(Corpus("png/rgb8_161x97.png").c_str(), &w, &h), LX_OK);
  EXPECT_EQ(w, 161);
  EXPECT_EQ(h, 97);
  w = h = -7;
  EXPECT_EQ(png.GetFileInfo(Corpus("png/nothing_here.png").c_str(), &w, &h), LX_E_CANNOT_OPEN);
  EXPECT_EQ(png.GetFileInfo(Corpus("bad/png_bad_signature.png").c_str(), &w, &h), LX_E_UNSUPPORTED);
  EXPECT_EQ(w, -7);
}

// ---------------------------------------------------------------- TIFF

TEST_F(PhotoTest, TiffPagesStepForwardOnceAndStay) {
  Sized<CTiffPhoto> tiff(320, 240);
  ASSERT_EQ(tiff.Load(Corpus("tiff/pages3_sizes.tif")), LX_OK);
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
  corpus::Rgb ref;
  ASSERT_TRUE(corpus::LoadReferencePng(RefName("tiff", "pages3_sizes.tif", "p", 3, 2), &ref));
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
  EXPECT_EQ(tiff.GetFileInfo(Corpus("tiff/pages3_sizes.tif").c_str(), &w, &h), LX_OK);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  w = h = -7;
  EXPECT_EQ(tiff.GetFileInfo(Corpus("tiff/nothing_here.tif").c_str(), &w, &h), LX_E_FAIL);
  EXPECT_EQ(w, -7);
  EXPECT_EQ(h, -7);
}

TEST_F(PhotoTest, TiffAnsiPaths) {
  const std::string dir = fixtures::TempDir();
  // Windows-1252 holds e-acute: the name converts exactly and opens.
  ASSERT_TRUE(fixtures::CopyFile(corpus::Dir() + "/tiff/rgb_none_17x13.tif", dir + "/caf\xc3\xa9.tif"));
  Sized<CTiffPhoto> exact;
  EXPECT_EQ(exact.Load(Device(dir + "/caf\xc3\xa9.tif")), LX_OK);
  // A character outside the code page would become '?': refused, not
  // opened under a substituted name.
  ASSERT_TRUE(fixtures::CopyFile(corpus::Dir() + "/tiff/rgb_none_17x13.tif", dir + "/\xe4\xb8\xad.tif"));
  ASSERT_TRUE(fixtures::CopyFile(corpus::Dir() + "/tiff/rgb_none_17x13.tif", dir + "/?.tif"));
  Sized<CTiffPhoto> lossy;
  EXPECT_EQ(lossy.Load(Device(dir + "/\xe4\xb8\xad.tif")), LX_E_CANNOT_OPEN);
}

// ---------------------------------------------------------------- all

TEST_F(PhotoTest, ThumbnailSizesOutOfRangeGiveNull) {
  const std::u16string gif = Corpus("gif/static_4col_3x7.gif");
  const std::u16string png = Corpus("png/rgb8_161x97.png");
  const std::u16string tif = Corpus("tiff/rgb_none_17x13.tif");
  for (auto size : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-1, 5}, std::pair{5000, 10}, std::pair{10, 5000}}) {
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
    for (int angle : {90, 180, 270, 0}) EXPECT_EQ(p->Rotate(angle), LX_OK) << angle;
    EXPECT_EQ(p->Zoom10(), LX_OK);
    EXPECT_EQ(p->Zoom(0), LX_OK);
    EXPECT_EQ(p->Pan(30, 30), LX_OK);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OddShapes,
                         ::testing::Values(ShapeRow{"one_by_one", 1, 1}, ShapeRow{"tall_70x1000", 70, 1000},
                                           ShapeRow{"wide_1000x1", 1000, 1},
                                           // Beyond any cap by side, within the caps by pixels.
                                           ShapeRow{"wide_65535x1", 65535, 1}, ShapeRow{"tall_1x65535", 1, 65535}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
