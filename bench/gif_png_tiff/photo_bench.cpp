// Time to open a file in the GIF, PNG and TIFF photo classes, through the
// real plugins: the codec call, the photo's copy or blend over grey, the
// layout and the first render into a 240 x 320 view; beside them the plain
// library decode of the same file (libpng's simplified read, libtiff's
// RGBA pages), so that each open is paired with its yardstick in one run.
#include <benchmark/benchmark.h>
#include <png.h>
#include <tiffio.h>

#include <cstring>
#include <memory>
#include <string>

#include "bench_files.h"
#include "formats/gif_photo.h"
#include "formats/png_photo.h"
#include "formats/tiff_photo.h"
#include "plat/host.h"

namespace {

template <typename Photo>
class Sized : public Photo {
 public:
  Sized() : Photo(nullptr) {}
  bool ClientSize(int *cw, int *ch) const override {
    *cw = 240;
    *ch = 320;
    return true;
  }
  uint32_t Load(const std::u16string &p) {
    std::memcpy(this->path, p.c_str(), (p.size() + 1) * sizeof(char16_t));
    return this->Decode();
  }
};

void Setup() {
  static const bool done = [] {
    plathost::InitScreen(240, 320, 16);
    plathost::SetModulePath(plathost::ToDevicePath(std::string(LX_BIN_DIR) + "/photo_bench.exe"));
    plathost::SetSimulatedMemory(512u << 20);
    bench_files::PngFile();
    bench_files::TiffFile();
    bench_files::GifFile();
    return true;
  }();
  (void)done;
}

void BM_PhotoOpen_Png1920x1080Rgba(benchmark::State &state) {
  Setup();
  const std::u16string path = plathost::ToDevicePath(bench_files::PngPath());
  for (auto _ : state) {
    Sized<CPngPhoto> photo;
    if (photo.Load(path) != 0) state.SkipWithError("open failed");
  }
}
BENCHMARK(BM_PhotoOpen_Png1920x1080Rgba)->Unit(benchmark::kMillisecond);

// The first page at load, then the two page steps.
void BM_PhotoOpen_Tiff3Pages1600x1200(benchmark::State &state) {
  Setup();
  const std::u16string path = plathost::ToDevicePath(bench_files::TiffPath());
  for (auto _ : state) {
    Sized<CTiffPhoto> photo;
    if (photo.Load(path) != 0) state.SkipWithError("open failed");
    photo.NextFrame();
    photo.NextFrame();
  }
}
BENCHMARK(BM_PhotoOpen_Tiff3Pages1600x1200)->Unit(benchmark::kMillisecond);

// The plain decodes read the same files, and get a fresh output block per
// open as the photos do.
void BM_PlainOpen_Png1920x1080Rgba(benchmark::State &state) {
  Setup();
  const std::string path = bench_files::PngPath();
  for (auto _ : state) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) state.SkipWithError("open failed");
    img.format = PNG_FORMAT_BGRA;
    std::unique_ptr<uint8_t[]> out(new uint8_t[PNG_IMAGE_SIZE(img)]);
    png_image_finish_read(&img, nullptr, out.get(), 0, nullptr);
    benchmark::DoNotOptimize(out.get());
  }
}
BENCHMARK(BM_PlainOpen_Png1920x1080Rgba)->Unit(benchmark::kMillisecond);

void BM_PlainOpen_Tiff3Pages1600x1200(benchmark::State &state) {
  Setup();
  const std::string path = bench_files::TiffPath();
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  for (auto _ : state) {
    TIFF *t = TIFFOpen(path.c_str(), "r");
    if (!t) state.SkipWithError("open failed");
    do {
      uint32_t w = 0, h = 0;
      TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
      TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
      std::unique_ptr<uint32_t[]> raster(new uint32_t[size_t(w) * h]);
      TIFFReadRGBAImageOriented(t, w, h, raster.get(), ORIENTATION_TOPLEFT, 1);
      benchmark::DoNotOptimize(raster.get());
    } while (TIFFReadDirectory(t));
    TIFFClose(t);
  }
}
BENCHMARK(BM_PlainOpen_Tiff3Pages1600x1200)->Unit(benchmark::kMillisecond);

void BM_PhotoOpen_Gif480x360(benchmark::State &state) {
  Setup();
  const std::u16string path = plathost::ToDevicePath(bench_files::GifPath());
  for (auto _ : state) {
    Sized<CGifPhoto> photo;
    if (photo.Load(path) != 0) state.SkipWithError("open failed");
  }
}
BENCHMARK(BM_PhotoOpen_Gif480x360)->Unit(benchmark::kMillisecond);

void BM_PhotoFrameStep_Gif480x360(benchmark::State &state) {
  Setup();
  const std::u16string path = plathost::ToDevicePath(bench_files::GifPath());
  Sized<CGifPhoto> photo;
  photo.Load(path);
  for (auto _ : state) {
    if (photo.CycleDone()) {
      state.PauseTiming();
      photo.Load(path);
      state.ResumeTiming();
    }
    photo.NextFrame();
  }
}
BENCHMARK(BM_PhotoFrameStep_Gif480x360)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
