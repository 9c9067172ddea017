// Blits onto an 800 x 480 RGB565 screen, each next to a memcpy of the
// same number of bytes as the reference:
// - BitBlt of an 800 x 480 16-bit DIB section (memcpy of its 768000 bytes),
// - StretchDIBits of 24-bit pixels at 1:1 (800 x 480) and at 3:1
//   (2400 x 1440 shrunk to 800 x 480); the reference copies the screen's
//   768000 bytes, and for 1:1 also the 1152000 source bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "plat/host.h"
#include "plat/platform.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr size_t kScreenBytes = size_t{kWidth} * kHeight * 2;

struct ScreenDc {
  ScreenDc() {
    plathost::InitScreen(kWidth, kHeight, 16);
    dc = GetDC(nullptr);
  }
  ~ScreenDc() { ReleaseDC(nullptr, dc); }
  HDC dc;
};

struct Info565 {
  BITMAPINFOHEADER header;
  DWORD masks[3];
};

// A 24-bit top-down picture with varied pixels.
struct Picture24 {
  Picture24(int w, int h) : bits(size_t((w * 3 + 3) / 4 * 4) * h) {
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = uint8_t(i * 7 + (i >> 9));
  }
  BITMAPINFO info{};
  std::vector<uint8_t> bits;
};

void BM_BitBlt16To16(benchmark::State &state) {
  ScreenDc screen;
  Info565 info{{sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0},
               {0xF800, 0x07E0, 0x001F}};
  void *bits = nullptr;
  HBITMAP bmp =
      CreateDIBSection(screen.dc, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  std::memset(bits, 0x5A, kScreenBytes);
  HDC mem = CreateCompatibleDC(screen.dc);
  HGDIOBJ old = SelectObject(mem, AsGdiObj(bmp));
  for (auto _ : state) benchmark::DoNotOptimize(BitBlt(screen.dc, 0, 0, kWidth, kHeight, mem, 0, 0, SRCCOPY));
  state.SetBytesProcessed(int64_t(state.iterations()) * kScreenBytes);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(AsGdiObj(bmp));
}
BENCHMARK(BM_BitBlt16To16);

void BM_StretchDIBits24To16OneToOne(benchmark::State &state) {
  ScreenDc screen;
  Picture24 pic(kWidth, kHeight);
  for (auto _ : state)
    benchmark::DoNotOptimize(StretchDIBits(screen.dc, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, pic.bits.data(),
                                           &pic.info, DIB_RGB_COLORS, SRCCOPY));
  state.SetBytesProcessed(int64_t(state.iterations()) * kScreenBytes);
}
BENCHMARK(BM_StretchDIBits24To16OneToOne);

void BM_StretchDIBits24To16ThreeToOne(benchmark::State &state) {
  ScreenDc screen;
  Picture24 pic(3 * kWidth, 3 * kHeight);
  for (auto _ : state)
    benchmark::DoNotOptimize(StretchDIBits(screen.dc, 0, 0, kWidth, kHeight, 0, 0, 3 * kWidth, 3 * kHeight,
                                           pic.bits.data(), &pic.info, DIB_RGB_COLORS, SRCCOPY));
  state.SetBytesProcessed(int64_t(state.iterations()) * kScreenBytes);
}
BENCHMARK(BM_StretchDIBits24To16ThreeToOne);

void Memcpy(benchmark::State &state, size_t bytes) {
  std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

void BM_MemcpyScreenBytes(benchmark::State &state) { Memcpy(state, kScreenBytes); }
BENCHMARK(BM_MemcpyScreenBytes);

void BM_MemcpySource24Bytes(benchmark::State &state) { Memcpy(state, size_t{kWidth} * kHeight * 3); }
BENCHMARK(BM_MemcpySource24Bytes);

}  // namespace

BENCHMARK_MAIN();
