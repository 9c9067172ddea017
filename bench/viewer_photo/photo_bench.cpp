// The photo core end to end: pan steps and a large BMP from Open to its
// first paint.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "formats/bmp_photo.h"
#include "plat/host.h"

namespace {

// A BMP photo with a stand-in client area, for steps without a window.
class BenchBmp : public CBmpPhoto {
 public:
  explicit BenchBmp(HWND view, int cw = 240, int ch = 320) : CBmpPhoto(view), cw_(cw), ch_(ch) {}
  bool ClientSize(int *cw, int *ch) const override {
    *cw = cw_;
    *ch = ch_;
    return true;
  }
  int cw_, ch_;
};

// A 24-bit bottom-up file of w x h with a gradient, written once.
std::string MakeBmpFile(int w, int h) {
  const std::string path = "/tmp/lx_photo_bench_" + std::to_string(w) + "x" + std::to_string(h) + ".bmp";
  std::ifstream probe(path, std::ios::binary | std::ios::ate);
  const uint64_t row = ((24ull * w + 31) / 32) * 4;
  const uint64_t size = 54 + row * h;
  if (probe && uint64_t(probe.tellg()) == size) return path;
  std::vector<uint8_t> head(54, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) head[at + i] = uint8_t(v >> (8 * i));
  };
  head[0] = 'B';
  head[1] = 'M';
  put32(2, uint32_t(size));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  head[26] = 1;
  head[28] = 24;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(head.data()), 54);
  std::vector<uint8_t> line(row, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      line[3 * x] = uint8_t(x);
      line[3 * x + 1] = uint8_t(y);
      line[3 * x + 2] = uint8_t(x ^ y);
    }
    out.write(reinterpret_cast<const char *>(line.data()), std::streamsize(row));
  }
  return path;
}

void SetPath(CPhotoBase &p, const std::string &posix) {
  const std::u16string device = plathost::ToDevicePath(posix);
  std::copy(device.begin(), device.end(), p.path);
  p.path[device.size()] = 0;
}

// A 640 x 480 picture zoomed in twice in 240 x 320: a 428 x 320 buffer.
bool ZoomedIn(BenchBmp &p) {
  SetPath(p, MakeBmpFile(640, 480));
  return p.Decode() == 0 && p.Zoom(1) == 0 && p.Zoom(1) == 0 && p.bufferWidth == 428;
}

// Each drag leaves the buffer, so the source moves and the buffer is
// prepared and rendered again.
void BM_PanRerender(benchmark::State &state) {
  plathost::InitScreen(240, 320, 16);
  BenchBmp p(nullptr);
  if (!ZoomedIn(p)) return state.SkipWithError("could not lay the picture out");
  int dx = 400;  // past the buffer's edge either way
  for (auto _ : state) {
    p.Pan(dx, 0);
    dx = -dx;
  }
}
BENCHMARK(BM_PanRerender);

// Small drags inside the buffer only move the scroll position.
void BM_PanScrollOnly(benchmark::State &state) {
  plathost::InitScreen(240, 320, 16);
  BenchBmp p(nullptr);
  if (!ZoomedIn(p)) return state.SkipWithError("could not lay the picture out");
  p.Pan(50, 0);  // away from the buffer's left edge
  int dx = 3;
  for (auto _ : state) {
    p.Pan(dx, 0);
    dx = -dx;
  }
}
BENCHMARK(BM_PanScrollOnly);

// The floor: the same file read into memory through the same file layer.
void BM_ReadFile4000x3000(benchmark::State &state) {
  const std::u16string file = plathost::ToDevicePath(MakeBmpFile(4000, 3000));
  std::vector<uint8_t> buffer(40u << 20);
  for (auto _ : state) {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD got = 0, total = 0;
    while (ReadFile(h, buffer.data() + total, 1u << 20, &got, nullptr) && got > 0) total += got;
    CloseHandle(h);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ReadFile4000x3000)->Unit(benchmark::kMillisecond);

LRESULT HostProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(wnd, msg, wp, lp); }

// Open on the load thread, decode, fit, render, then the first Draw into
// the window.
void BM_OpenToFirstPaint4000x3000(benchmark::State &state) {
  plathost::InitScreen(240, 320, 16);
  const std::u16string file = plathost::ToDevicePath(MakeBmpFile(4000, 3000));
  HWND window = plathost::CreateHostWindow(0, 0, 240, 320, u"bench", &HostProc);
  for (auto _ : state) {
    CBmpPhoto photo(window);
    photo.Open(file.c_str());
    plathost::PumpUntil([&] { return photo.IsReady() && !photo.IsLoading(); }, 60000);
    HDC dc = GetDC(window);
    benchmark::DoNotOptimize(photo.Draw(dc));
    ReleaseDC(window, dc);
  }
  DestroyWindow(window);
}
BENCHMARK(BM_OpenToFirstPaint4000x3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
