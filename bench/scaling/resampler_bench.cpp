// The resampler on a camera-sized 4:2:0 picture (4000 x 3000 -> 800 x 600,
// a box filter of 5 x 5 taps), on the fast path, and on a fit-to-screen
// reduction; libyuv's box scale followed by its RGB565 conversion of the
// same planes is the yardstick when it is available.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "scaling/resampler.h"

#ifdef LX_HAVE_LIBYUV
#include <libyuv.h>
#endif

namespace {

// A planar 4:2:0 picture: y at full size, u and v at half the width and height. Both chroma planes
// share one stride and one size.
struct Picture {
  int32_t w, h;
  std::vector<uint8_t> y, u, v;
  int32_t strideY, strideC;
  Picture(int32_t width, int32_t height) : w(width), h(height) {
    strideY = w;
    strideC = w / 2 + 16;  // padding the photo's planes also have
    y.resize(size_t(strideY) * h);
    // The chroma planes have spare rows as well as spare columns: 4000 x 3000 gives a stride of
    // 2016 and 1516 rows.
    u.resize(size_t(strideC) * (h / 2 + 16));
    v.resize(u.size());
    // A smooth picture with some noise, like a photograph.
    std::mt19937 rng(1);
    // The slopes reach 249 each and the noise 8, so the sum can be 506; the mask folds it back
    // into a byte. The fixed seed gives every run the same samples.
    for (int32_t r = 0; r < h; ++r)
      for (int32_t c = 0; c < w; ++c) y[size_t(r) * strideY + c] = uint8_t((r / 12 + c / 16 + rng() % 9) & 0xFF);
    for (size_t i = 0; i < u.size(); ++i) {
      // Chroma stays between 96 and 159, around the neutral 128, so the colours are muted.
      u[i] = uint8_t(96 + rng() % 64);
      v[i] = uint8_t(96 + rng() % 64);
    }
  }
};

// Built on first use and shared read-only by the benchmarks. They fetch it before their loops, so
// filling the planes is not timed.
const Picture &Camera() {
  static const Picture p(4000, 3000);
  return p;
}

// Shared body of the resampler benchmarks. Setup is repeated inside the loop, so its cost counts
// in each pass along with the resampling itself.
void Resample(benchmark::State &state, bool filtered, int32_t tw, int32_t th,
              CResampler::Kernels kernels = CResampler::Kernels::kBest) {
  const Picture &p = Camera();
  std::vector<uint8_t> out(size_t(tw) * th * 2);
  CResampler rs;
  // The kernel choice is made on the class, not on rs, so it outlives this function and has to be
  // put back after the loop.
  CResampler::UseKernels(kernels);
  for (auto _ : state) {
    rs.filtered = filtered;
    rs.Setup(p.w, p.h, tw, th, out.data());
    rs.Resample(3, p.y.data(), p.u.data(), p.v.data(), p.strideY, p.strideC, 0, p.h);
    benchmark::DoNotOptimize(out.data());
  }
  // Without this, the benchmarks that run after a portable one would be measured on the portable
  // kernels too.
  CResampler::UseKernels(CResampler::Kernels::kBest);
  // On a processor without AVX2 the best kernels are reported as portable, so results from
  // different machines are not confused.
  const bool portable = kernels == CResampler::Kernels::kPortable || !CResampler::Avx2Available();
  state.SetLabel((filtered ? "mode " + std::to_string(rs.mode) : std::string("fast")) +
                 (portable ? ", portable" : ", AVX2"));
  // Items are output pixels, 480000 a pass at 800 x 600. Rates at different target sizes therefore
  // compare cost per pixel written, not per source pixel read.
  state.SetItemsProcessed(state.iterations() * int64_t(tw) * th);
}

void BM_Resampler_420_800x600_Filtered(benchmark::State &s) { Resample(s, true, 800, 600); }
void BM_Resampler_420_800x600_Fast(benchmark::State &s) { Resample(s, false, 800, 600); }
void BM_Resampler_420_240x180_Filtered(benchmark::State &s) { Resample(s, true, 240, 180); }
// Milder reductions: five samples (2.5 : 1) and bilinear (1.15 : 1).
void BM_Resampler_420_1600x1200_Filtered(benchmark::State &s) { Resample(s, true, 1600, 1200); }
void BM_Resampler_420_3480x2610_Filtered(benchmark::State &s) { Resample(s, true, 3480, 2610); }
// Same work as the filtered 800 x 600 case, so the two differ only in the kernels.
void BM_Resampler_420_800x600_FilteredPortable(benchmark::State &s) {
  Resample(s, true, 800, 600, CResampler::Kernels::kPortable);
}
BENCHMARK(BM_Resampler_420_800x600_Filtered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resampler_420_800x600_FilteredPortable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resampler_420_800x600_Fast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resampler_420_240x180_Filtered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resampler_420_1600x1200_Filtered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resampler_420_3480x2610_Filtered)->Unit(benchmark::kMillisecond);

#ifdef LX_HAVE_LIBYUV
// Takes two passes where the resampler has one call: scale to an 800 x 600 picture with 400 x 300
// chroma, then convert that to RGB565. The buffers in between are allocated before the loop.
void BM_Libyuv_I420ScaleBox_ToRGB565_800x600(benchmark::State &state) {
  const Picture &p = Camera();
  const int32_t tw = 800, th = 600;
  std::vector<uint8_t> y(size_t(tw) * th), u(size_t(tw / 2) * (th / 2)), v(u.size()), out(size_t(tw) * th * 2);
  for (auto _ : state) {
    libyuv::I420Scale(p.y.data(), p.strideY, p.u.data(), p.strideC, p.v.data(), p.strideC, p.w, p.h, y.data(), tw,
                      u.data(), tw / 2, v.data(), tw / 2, tw, th, libyuv::kFilterBox);
    libyuv::I420ToRGB565(y.data(), tw, u.data(), tw / 2, v.data(), tw / 2, out.data(), tw * 2, tw, th);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(tw) * th);
}
BENCHMARK(BM_Libyuv_I420ScaleBox_ToRGB565_800x600)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
