// Time to open a file in the GIF, PNG and TIFF photo classes, through the
// real plugins: the codec call, the photo's copy or blend over grey, the
// layout and the first render into a 240 x 320 view. The plain library
// decodes of the same files are in bench_gif_png_tiff.
#include <benchmark/benchmark.h>

#include <cstring>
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
