/*
 * Drives a JPEG codec through its parameter calls and turns the output into data that tests can
 * compare. A decode opens a path on a DecoderHandle, reads the picture's size and colour type,
 * allocates Planes from them and hands the codec a descriptor that points into those buffers. The
 * later get calls report the result, and PlanesToRgb converts the samples. Fixtures go the other
 * way: Pattern makes pixels and WriteFixture encodes them into a folder of this process.
 */
#include "jpeg_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>
#include <png.h>

#include "jpeg_writer.h"

namespace {

// Rounds up for a non-negative a and a positive b, so an odd edge keeps its chroma sample: 17 over
// 2 gives 9.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }
int RoundUp16(int v) { return (v + 15) & ~15; }

// The limits are tested before rounding, so the cast only meets 0 to 255; 254.6 becomes 255.
uint8_t Clamp(double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : std::lround(v)); }

}  // namespace

DecoderHandle::DecoderHandle() {
  const JpegCodecApi &api = Codec();
  // Without an init entry h_ stays null, and Set and Get then return kZrFailed.
  if (api.init) api.init(&h_);
}

DecoderHandle::~DecoderHandle() {
  if (h_) Codec().uninit(h_);
}

int32_t DecoderHandle::GetInt(uint32_t id) const {
  // The result of Get is dropped, so a call on a null handle shows as -1.
  int32_t v = -1;
  Get(id, &v);
  return v;
}

ZRRESULT DecoderHandle::Open(const std::string &posixPath) const {
  // The codec gets a bare pointer, so the text lives in a member, valid until the next Open or the
  // destructor.
  keep_ = CodecPath(posixPath);
  return Set(kZrJpegPath, reinterpret_cast<uintptr_t>(keep_.c_str()));
}

void Planes::Allocate(int w, int h, int colourType, bool align16) {
  width = w;
  height = h;
  type = colourType;
  // Only the buffers grow; width and height keep the requested size. Aligned, a width of 50 gives
  // 64 luma columns and, with divX 2, 32 chroma columns.
  int c0 = align16 ? RoundUp16(w) : w, r0 = align16 ? RoundUp16(h) : h;
  const ZrJpegLayout layout = JpegLayoutOf(colourType);
  const int dx = layout.divX, dy = layout.divY;
  cols[0] = c0;
  rows[0] = r0;
  for (int p = 1; p < 3; ++p) {
    cols[p] = CeilDiv(c0, dx);
    rows[p] = CeilDiv(r0, dy);
  }
  for (int p = 0; p < 3; ++p) {
    data[p].assign(static_cast<size_t>(cols[p]) * rows[p], 0);
    // desc borrows the vectors' storage. Moving a Planes keeps these pointers good, but a copy's
    // desc still points at the source's buffers.
    desc.plane[p] = data[p].data();
    desc.stride[p] = cols[p];
  }
  desc.colourType = colourType;
}

DecodeResult DecodeWhole(const std::string &path, int divisor, int requestType, bool askKind) {
  DecodeResult r;
  DecoderHandle d;
  d.Set(kZrJpegReset, 1);
  if (ZRRESULT e = d.Open(path)) {
    r.failure = e;
    return r;
  }
  // The answer is dropped: askKind only decides whether the codec is asked before the
  // whole-picture setting.
  if (askKind) d.GetInt(kZrJpegDecodeKind);
  d.Set(kZrJpegWholePicture, 1);
  r.fullWidth = d.GetInt(kZrJpegWidth);
  r.fullHeight = d.GetInt(kZrJpegHeight);
  if (ZRRESULT e = d.Set(kZrJpegScale, static_cast<uintptr_t>(divisor))) {
    r.failure = e;
    return r;
  }
  int type = requestType >= 0 ? requestType : d.GetInt(kZrJpegColourType);
  // A reduced size rounds up before alignment: 101 at divisor 8 gives 13, held in 16 columns.
  r.planes.Allocate(CeilDiv(r.fullWidth, divisor), CeilDiv(r.fullHeight, divisor), type, true);
  d.Set(kZrJpegPlanesParam, reinterpret_cast<uintptr_t>(&r.planes.desc));
  // Each kZrMoreRows asks for another get, and any other result ends the loop. The bound stops a
  // codec that never finishes.
  for (int k = 0; k < 100000; ++k) {
    ZRRESULT e = d.Get(kZrJpegPlanesParam, &r.planes.desc);
    r.results.push_back(e);
    if (e == kZrMoreRows) continue;
    if (e != kZrOk && e != kZrNoMoreData) r.failure = e;
    break;
  }
  r.ok = r.failure == 0;
  return r;
}

DecodeResult DecodeRegion(const std::string &path, RECT rect) {
  DecodeResult r;
  DecoderHandle d;
  d.Set(kZrJpegWholePicture, 0);
  d.Set(kZrJpegReset, 1);
  if (ZRRESULT e = d.Open(path)) {
    r.failure = e;
    return r;
  }
  r.fullWidth = d.GetInt(kZrJpegWidth);
  r.fullHeight = d.GetInt(kZrJpegHeight);
  int type = d.GetInt(kZrJpegColourType);
  // The right and bottom edges are exclusive: 16 to 80 is 64 columns.
  r.planes.Allocate(rect.right - rect.left, rect.bottom - rect.top, type, false);
  d.Set(kZrJpegScale, 1);
  d.Set(kZrJpegRegion, reinterpret_cast<uintptr_t>(&rect));
  d.Set(kZrJpegPlanesParam, reinterpret_cast<uintptr_t>(&r.planes.desc));
  // A region must arrive in one get; even kZrMoreRows leaves ok false here.
  ZRRESULT e = d.Get(kZrJpegPlanesParam, &r.planes.desc);
  r.results.push_back(e);
  r.failure = e;
  r.ok = e == kZrOk;
  return r;
}

std::vector<uint8_t> PlanesToRgb(const Planes &p, int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  const ZrJpegLayout layout = JpegLayoutOf(p.type);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t *o = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      // Integer division repeats a chroma sample over its block: with divX 2, columns 6 and 7 both
      // read 3.
      const int cx = x / layout.divX, cy = y / layout.divY;
      if (layout.colourPlanes) {
        o[0] = p.At(0, x, y);
        o[1] = p.At(1, x, y);
        o[2] = p.At(2, x, y);
        continue;
      }
      // Chroma is centred on 128. Y 100, cb 128 and cr 228 give red 240, green 29 and blue 100.
      double Y = p.At(0, x, y), cb = p.At(1, cx, cy) - 128.0, cr = p.At(2, cx, cy) - 128.0;
      o[0] = Clamp(Y + 1.402 * cr);
      o[1] = Clamp(Y - 0.344136 * cb - 0.714136 * cr);
      o[2] = Clamp(Y + 1.772 * cb);
    }
  }
  return rgb;
}

bool ReadPngRgb(const std::string &path, int *width, int *height, std::vector<uint8_t> *rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format must be set between the two libpng calls, because PNG_IMAGE_SIZE and the finishing
  // read both depend on it.
  image.format = PNG_FORMAT_RGB;
  rgb->resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr)) return false;
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return true;
}

namespace {

pictures::Image Pattern(int width, int height) {
  pictures::Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The max keeps a picture one pixel wide or high from dividing by zero.
      const int r = x * 255 / std::max(1, width - 1), g = y * 255 / std::max(1, height - 1);
      const int b = ((x / 8 + y / 8) % 2) ? 200 : 60;  // a checker so that blocks differ
      image.Set(x, y, uint32_t(r << 16 | g << 8 | b));
    }
  return image;
}

// One folder per test process (the core and plugin programs may run at
// the same time), removed when the program ends.
const std::filesystem::path &FixtureDir() {
  struct Dir {
    std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) / ("zrjpeg_fixtures_" + std::to_string(getpid()));
    Dir() { std::filesystem::create_directories(path); }
    ~Dir() {
      std::error_code ec;
      // The error_code overload reports failure without throwing, which matters inside a
      // destructor.
      std::filesystem::remove_all(path, ec);
    }
  };
  static Dir dir;
  return dir.path;
}

}  // namespace

std::string FixturePath(const std::string &name) { return (FixtureDir() / name).string(); }

FixtureSpec Sized(int width, int height, int hSamp, int vSamp) {
  FixtureSpec s;
  s.width = width;
  s.height = height;
  s.hSamp = hSamp;
  s.vSamp = vSamp;
  return s;
}

std::string WriteFixture(const std::string &name, const FixtureSpec &recipe) {
  using Colour = pictures::JpegOptions::Colour;
  pictures::JpegOptions o;
  // Component counts other than 1 and 4 all become YCC, and ycck counts only with 4.
  o.colour = recipe.components == 1 ? Colour::kGrey : recipe.components == 4 ? (recipe.ycck ? Colour::kYcck : Colour::kCmyk)
                                                                              : Colour::kYcc;
  o.quality = recipe.quality;
  o.hSamp = recipe.hSamp;
  o.vSamp = recipe.vSamp;
  o.progressive = recipe.progressive;
  o.arithmetic = recipe.arithmetic;
  o.restartRows = recipe.restartRows;
  o.exifOrientation = recipe.orientation;
  if (recipe.thumbnail) o.exifThumbnail = pictures::EncodeJpeg(Pattern(160, 120));
  const std::string path = FixturePath(name);
  // A failed write marks the test failed but does not stop it; the path is returned either way.
  EXPECT_TRUE(pictures::WriteJpeg(path, Pattern(recipe.width, recipe.height), o)) << name;
  return path;
}

std::string CorpusFile(const std::string &relative) { return std::string(LX_CORPUS_DIR) + "/" + relative; }
