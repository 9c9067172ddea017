// Turning the display buffer: a quarter turn of an 800 x 480 RGB565
// buffer (the device's screen, landscape) against copying its bytes, with
// the processor's best kernels and with the portable ones.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "photo/rotate_kernels.h"

namespace {

constexpr int kW = 800, kH = 480;

// The reference for the 16-bit turns: the same 768000 bytes copied in order.
void BM_CopyBuffer16(benchmark::State &state) {
  std::vector<uint8_t> src(size_t(kW) * kH * 2, 0x5A), dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_CopyBuffer16);

// Selects the kernels for the whole process, not for one call, so they are chosen before the loop
// and restored after it.
void RotateBuffer16(benchmark::State &state, RotateKernels kernels) {
  UseRotateKernels(kernels);
  const int rotation = int(state.range(0));
  std::vector<uint8_t> src(size_t(kW) * kH * 2, 0x5A), dst(RotatedBytes(16, kW, kH, rotation));
  // A quarter turn makes rows of 480 pixels, 960 bytes; a half turn keeps 800 pixels, 1600 bytes.
  const uint64_t dstStride = rotation == 180 ? kW * 2 : kH * 2;
  for (auto _ : state) {
    RotatePixels(src.data(), src.size(), kW * 2, kW, kH, 16, rotation, dst.data(), dst.size(), dstStride);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
  // The 24-bit and 4-bit benchmarks below select no kernels themselves, so a portable choice left
  // behind would change what they measure.
  UseRotateKernels(RotateKernels::kBest);
}
void BM_RotateBuffer16(benchmark::State &state) { RotateBuffer16(state, RotateKernels::kBest); }
void BM_RotateBuffer16Portable(benchmark::State &state) { RotateBuffer16(state, RotateKernels::kPortable); }
BENCHMARK(BM_RotateBuffer16)->Arg(90)->Arg(180)->Arg(270);
BENCHMARK(BM_RotateBuffer16Portable)->Arg(90)->Arg(270);

// Both row lengths, 2400 bytes before the turn and 1440 after it, are multiples of four. No
// padding is needed, and the destination can have the size of the source.
void BM_RotateBuffer24(benchmark::State &state) {
  std::vector<uint8_t> src(size_t(kW) * kH * 3, 0x5A), dst(src.size());
  for (auto _ : state) {
    RotatePixels(src.data(), src.size(), kW * 3, kW, kH, 24, 90, dst.data(), dst.size(), kH * 3);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_RotateBuffer24);

// Two pixels share a byte, so the strides are half the pixel counts: 400 bytes before the turn and
// 240 after it. This needs even dimensions.
void BM_RotateBuffer4(benchmark::State &state) {
  std::vector<uint8_t> src(size_t(kW) * kH / 2, 0x5A), dst(RotatedBytes(4, kW, kH, 90));
  for (auto _ : state) {
    RotatePixels(src.data(), src.size(), kW / 2, kW, kH, 4, 90, dst.data(), dst.size(), kH / 2);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_RotateBuffer4);

}  // namespace

BENCHMARK_MAIN();
