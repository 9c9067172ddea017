// The JPEG photo on the real plugin, on a 4000 x 3000 baseline 4:2:0 file
// made at start-up from the corpus photograph: open to final picture at the
// memory-chosen scale (64 MiB: divisor 2), a 160 x 120 thumbnail (no
// embedded thumbnail: DCT-scaled decode), an embedded-thumbnail file, and
// detail-mode region decodes at the top and at the bottom. The yardsticks
// are plain libjpeg-turbo decodes of the same file at the same scale.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/jpeg_photo.h"
#include "lxviewer/lxviewer.h"
#include "plat/host.h"

namespace {

namespace fs = std::filesystem;
// Unsigned 64-bit, so that products such as 64 * kMiB are computed in the type SetUpPlatform
// takes.
constexpr uint64_t kMiB = uint64_t(1) << 20;

// Decodes a file with libjpeg-turbo at 1/denom into RGB (or just skips the
// pixels when out is null).
bool LibjpegDecode(const std::string &file, int denom, std::vector<uint8_t> *out, int *w, int *h) {
  FILE *f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  // The standard error manager must be in place before jpeg_create_decompress, which can already
  // report errors. Its fatal handler ends the process instead of returning, so a false result here
  // means only that the file could not be opened.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  // Scale and colour space go between the two calls around them: jpeg_read_header resets them to
  // defaults, and jpeg_start_decompress derives the output size from them. At denom 2 a 4000 x
  // 3000 file gives 2000 x 1500, at denom 8 it gives 500 x 375.
  cinfo.scale_num = 1;
  cinfo.scale_denom = denom;
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  *w = int(cinfo.output_width);
  *h = int(cinfo.output_height);
  // With a null out the rows are still decoded in full, into a buffer that is dropped on return.
  std::vector<uint8_t> local;
  std::vector<uint8_t> &rgb = out ? *out : local;
  // A vector that the caller keeps between calls already has the right size on the second pass, so
  // a timed loop pays for its allocation once.
  rgb.resize(size_t(*w) * *h * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    // jpeg_read_scanlines advances output_scanline, so the row address is worked out anew on each
    // pass. Rows are packed at w * 3 bytes without padding.
    JSAMPROW row = &rgb[size_t(cinfo.output_scanline) * *w * 3];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return true;
}

// Encodes the top left w x h pixels of an RGB picture. The stride is the byte distance between
// source rows and may exceed w * 3, which lets a caller crop without copying.
bool LibjpegEncode(const std::string &file, const uint8_t *rgb, int w, int h, int stride) {
  FILE *f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = JDIMENSION(w);
  cinfo.image_height = JDIMENSION(h);
  // Component count and colour space must be known before jpeg_set_defaults, which picks the
  // file's colour space and sampling from them.
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);  // baseline, 4:2:0
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // The library's row type is not const, hence the cast; compression only reads the samples.
    JSAMPROW row = const_cast<uint8_t *>(rgb + size_t(cinfo.next_scanline) * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(f);
  return true;
}

// The static initialiser runs once per process, and a file left in the temporary directory by an
// earlier run is used again as it is. To have it rebuilt after changing the encoder settings or
// the source photograph, delete it first. The path is returned whether or not the encode ran.
const std::string &CameraFile() {
  static const std::string path = [] {
    const std::string out = (fs::temp_directory_path() / "lx_bench_4000x3000.jpg").string();
    if (!fs::exists(out)) {
      std::vector<uint8_t> rgb;
      int w = 0, h = 0;
      const std::string src = std::string(LX_CORPUS_DIR) + "/jpeg/photo_original_4224x3168.jpg";
      // The stride is that of the whole source picture, so the encoder skips the columns right of
      // the crop. For a source 4224 pixels wide each row advances 12672 bytes, of which the first
      // 12000 are encoded.
      if (LibjpegDecode(src, 1, &rgb, &w, &h) && w >= 4000 && h >= 3000) LibjpegEncode(out, rgb.data(), 4000, 3000, w * 3);
    }
    return out;
  }();
  return path;
}

// A photo without a window: the base class gets a null view, the client size comes from the
// constructor's numbers, and the path is filled in directly so that Decode can be called at once.
class BenchPhoto : public CJpegPhoto {
 public:
  BenchPhoto(const std::string &file, int cw, int ch) : CJpegPhoto(nullptr), cw_(cw), ch_(ch) {
    const std::u16string device = plathost::ToDevicePath(file);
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

// Called before the timed loop by each benchmark of the plugin, so none depends on the screen or
// memory setting another one left. The 240 x 320 screen matches the client size those benchmarks
// give BenchPhoto.
void SetUpPlatform(uint64_t memory) {
  plathost::InitScreen(240, 320, 16);
  plathost::SetModulePath(plathost::ToDevicePath(std::string(LX_BIN_DIR) + "/lxview"));
  plathost::SetSimulatedMemory(memory);
}

void BM_JpegPhoto_Open_4000x3000_64MiB(benchmark::State &state) {
  SetUpPlatform(64 * kMiB);
  for (auto _ : state) {
    // A new photo on each pass keeps decoded state from carrying over; its construction and
    // destruction are part of the measured time.
    BenchPhoto p(CameraFile(), 240, 320);
    if (p.Decode() != LX_OK) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(p.displayBuffer.get());
  }
}
BENCHMARK(BM_JpegPhoto_Open_4000x3000_64MiB)->Unit(benchmark::kMillisecond);

// Yardstick for the open benchmark, at the same divisor of 2.
void BM_Libjpeg_Decode_4000x3000_Half(benchmark::State &state) {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  for (auto _ : state) LibjpegDecode(CameraFile(), 2, &rgb, &w, &h);
}
BENCHMARK(BM_Libjpeg_Decode_4000x3000_Half)->Unit(benchmark::kMillisecond);

void BM_JpegPhoto_Thumbnail_160x120_Decoded(benchmark::State &state) {
  SetUpPlatform(64 * kMiB);
  const std::u16string device = plathost::ToDevicePath(CameraFile());
  for (auto _ : state) {
    BenchPhoto p(CameraFile(), 240, 320);
    HBITMAP thumb = p.GetThumbNail(device.c_str(), 160, 120);
    if (!thumb) state.SkipWithError("no thumbnail");
    // The bitmap is deleted on each pass, as otherwise GDI objects would pile up with the
    // iteration count.
    DeleteObject(AsGdiObj(thumb));
  }
}
BENCHMARK(BM_JpegPhoto_Thumbnail_160x120_Decoded)->Unit(benchmark::kMillisecond);

// Yardstick for the decoded thumbnail: 1/8 gives 500 x 375, still larger than the 160 x 120 asked
// for.
void BM_Libjpeg_Decode_4000x3000_Eighth(benchmark::State &state) {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  for (auto _ : state) LibjpegDecode(CameraFile(), 8, &rgb, &w, &h);
}
BENCHMARK(BM_Libjpeg_Decode_4000x3000_Eighth)->Unit(benchmark::kMillisecond);

void BM_JpegPhoto_Thumbnail_160x120_Embedded(benchmark::State &state) {
  SetUpPlatform(64 * kMiB);
  const std::string file = std::string(LX_CORPUS_DIR) + "/jpeg/exif_thumbnail_641x479.jpg";
  const std::u16string device = plathost::ToDevicePath(file);
  for (auto _ : state) {
    BenchPhoto p(file, 240, 320);
    HBITMAP thumb = p.GetThumbNail(device.c_str(), 160, 120);
    if (!thumb) state.SkipWithError("no thumbnail");
    DeleteObject(AsGdiObj(thumb));
  }
}
BENCHMARK(BM_JpegPhoto_Thumbnail_160x120_Embedded)->Unit(benchmark::kMillisecond);

// A region decode at the given full-resolution row (top or bottom of the
// picture), forced by forgetting the last region.
void DetailRegion(benchmark::State &state, bool bottom) {
  SetUpPlatform(64 * kMiB);
  BenchPhoto p(CameraFile(), 240, 320);
  if (p.Decode() != LX_OK) {
    state.SkipWithError("decode failed");
    return;
  }
  p.ShowFullResolution(1);
  // 5000 is more than the picture's 3000 rows, so the pan is long enough to reach the wanted edge
  // from any starting row.
  p.PanDetail(0, bottom ? 5000 : -5000);
  // Steps wide enough to move the source origin (not just the scroll
  // inside the buffer), so that each one renders and decodes.
  int step = 300;
  int64_t decoded = 0;
  RECT last = {0, 0, 0, 0};
  for (auto _ : state) {
    // An empty rectangle also serves as the marker for the check below: if it has a height after
    // the pan, a region was decoded in this pass.
    p.regionRect = RECT{0, 0, 0, 0};
    p.PanDetail(step, 0);
    // Going back and forth by 300 keeps the view around the same columns, where a constant
    // direction would run into the side of the picture.
    step = -step;
    if (p.regionRect.bottom > p.regionRect.top) {
      ++decoded;
      last = p.regionRect;
    }
  }
  // Every pass must have decoded. Passes that only scrolled would pull the average down and make
  // the result look too fast.
  if (decoded != state.iterations()) state.SkipWithError("a region decode failed");
  // The label shows the rows of the last region, so a reader can see that the run really worked at
  // the top or at the bottom.
  state.SetLabel("rows " + std::to_string(last.top) + ".." + std::to_string(last.bottom));
}
void BM_JpegPhoto_DetailRegion_Top(benchmark::State &s) { DetailRegion(s, false); }
void BM_JpegPhoto_DetailRegion_Bottom(benchmark::State &s) { DetailRegion(s, true); }
BENCHMARK(BM_JpegPhoto_DetailRegion_Top)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegPhoto_DetailRegion_Bottom)->Unit(benchmark::kMillisecond);

// Yardstick for the region decodes: the whole picture at full size, 36000000 bytes of RGB.
void BM_Libjpeg_Decode_4000x3000_Full(benchmark::State &state) {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  for (auto _ : state) LibjpegDecode(CameraFile(), 1, &rgb, &w, &h);
}
BENCHMARK(BM_Libjpeg_Decode_4000x3000_Full)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
