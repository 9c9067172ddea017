// Turning decoded samples upright: every orientation of a 1008 x 756
// plane (one byte a sample) and a 1000 x 1000 page (three bytes), against
// copying the same bytes and against the plain per-sample model.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "formats/orient_kernels.h"

namespace {

// The plane is not square, so a transposing orientation changes its row length; the page is
// square, so its row length stays the same in every orientation.
constexpr int kPlaneW = 1008, kPlaneH = 756;
constexpr int kPageW = 1000, kPageH = 1000;

// Fills a repeatable pattern. The product repeats every 256 bytes, and the shifted term adds one
// after each 512, so distant rows differ: byte 0 is 0, byte 2 is 262 - 256 = 6, and byte 512 is 1.
std::vector<uint8_t> Samples(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 131 + (i >> 9));
  return v;
}

// The floor for the plane: 762048 bytes moved without any reordering.
void BM_CopyPlane(benchmark::State &state) {
  const std::vector<uint8_t> src = Samples(size_t(kPlaneW) * kPlaneH);
  std::vector<uint8_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_CopyPlane);

void BM_OrientPlane(benchmark::State &state) {
  // The benchmark argument is the orientation number; the map is worked out once, outside the
  // timed loop.
  const orient::Map m = orient::MapOf(int32_t(state.range(0)));
  const std::vector<uint8_t> src = Samples(size_t(kPlaneW) * kPlaneH);
  std::vector<uint8_t> dst(src.size());
  // A transposed plane is 756 wide and 1008 high, so its rows lie 756 bytes apart instead of 1008.
  // The total size is the same, which is why dst can take its size from src.
  const size_t ds = m.transpose ? kPlaneH : kPlaneW;
  for (auto _ : state) {
    OrientSamples(src.data(), kPlaneW, kPlaneW, kPlaneH, 1, m, dst.data(), ds);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_OrientPlane)->DenseRange(2, 8);

// The model of the tests: one sample at a time through the map.
void BM_OrientPlaneModel(benchmark::State &state) {
  const orient::Map m = orient::MapOf(int32_t(state.range(0)));
  const std::vector<uint8_t> src = Samples(size_t(kPlaneW) * kPlaneH);
  std::vector<uint8_t> dst(src.size());
  // Width and height of the turned picture; the loops below walk the destination, so each of its
  // samples is written exactly once.
  const int tw = m.transpose ? kPlaneH : kPlaneW, th = m.transpose ? kPlaneW : kPlaneH;
  for (auto _ : state) {
    for (int v = 0; v < th; ++v)
      for (int u = 0; u < tw; ++u) {
        // Goes back from destination to source: the transposition is undone first, then the flips
        // are applied in source coordinates. With transpose and flipY set, destination (0, 0)
        // gives a = 0, b = 0 and y = 755, the bottom left source sample; destination (1, 0) reads
        // the one above it, y = 754.
        const int a = m.transpose ? v : u, b = m.transpose ? u : v;
        const int x = m.flipX ? kPlaneW - 1 - a : a, y = m.flipY ? kPlaneH - 1 - b : b;
        dst[size_t(v) * tw + u] = src[size_t(y) * kPlaneW + x];
      }
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_OrientPlaneModel)->Arg(3)->Arg(6);

void BM_CopyPage24(benchmark::State &state) {
  const std::vector<uint8_t> src = Samples(size_t(kPageW) * kPageH * 3);
  std::vector<uint8_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_CopyPage24);

void BM_OrientPage24(benchmark::State &state) {
  const orient::Map m = orient::MapOf(int32_t(state.range(0)));
  const std::vector<uint8_t> src = Samples(size_t(kPageW) * kPageH * 3);
  std::vector<uint8_t> dst(src.size());
  for (auto _ : state) {
    // Strides are in bytes while width and height are in pixels. As the page is square, 3000 bytes
    // a row is right for the destination even when the map transposes.
    OrientSamples(src.data(), kPageW * 3, kPageW, kPageH, 3, m, dst.data(), kPageW * 3);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_OrientPage24)->Arg(2)->Arg(3)->Arg(6);

}  // namespace

BENCHMARK_MAIN();
