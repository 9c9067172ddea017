// One step of each transition effect on a 240 x 320 view, against one plain
// BitBlt of the whole 240 x 320 picture onto the same window.
//
// BM_EffectStep/N runs whole transitions of effect N and reports the mean
// time of one step (the "step" counter, in seconds per step): the step's
// copies, each cut to the picture and put onto the window with BitBlt, as
// the effect's own frame does. The waits inside steps (1 ms per spiral
// block, 40 ms per band step) are the effects' pacing, not work, and are
// left out here.
//
// BM_EffectClassStep/N does the same through the effect class itself
// (CreateEffect, Init, Start, Step until WM_EFFECT_DONE) for the effects
// that do not wait, so the frame's own cost (selection, dispatch) shows.
#include <benchmark/benchmark.h>

#include <memory>

#include "effects/effect_catalogue.h"
#include "effects/effect_steps.h"
#include "lxviewer/lxviewer.h"
#include "plat/host.h"
#include "plat/platform.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 320;

struct Info565 {
  BITMAPINFOHEADER header;
  DWORD masks[3];
};

bool g_done = false;

LRESULT HostProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_EFFECT_DONE) {
    g_done = true;
    return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

// A screen, a host window of its size, an RGB565 picture of it selected
// into a memory DC, and the window's DC.
struct View {
  View() {
    plathost::InitScreen(kWidth, kHeight, 16);
    plathost::SetManualClock(true);
    window = plathost::CreateHostWindow(0, 0, kWidth, kHeight, u"bench", &HostProc);
    windowDc = GetDC(window);
    Info565 info{{sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0},
                 {0xF800, 0x07E0, 0x001F}};
    void *bits = nullptr;
    picture = CreateDIBSection(windowDc, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    auto *p = static_cast<uint16_t *>(bits);
    for (int i = 0; i < kWidth * kHeight; ++i) p[i] = uint16_t(i * 2654435761u >> 16);
    memoryDc = CreateCompatibleDC(windowDc);
  }
  ~View() {
    DeleteDC(memoryDc);
    DeleteObject(AsGdiObj(picture));
    ReleaseDC(window, windowDc);
    DestroyWindow(window);
    plathost::PumpUntilIdle(1000);
  }
  HWND window = nullptr;
  HDC windowDc = nullptr;
  HDC memoryDc = nullptr;
  HBITMAP picture = nullptr;
};

// The effect frame's copies without its waits.
class BlitSink final : public EffectSink {
 public:
  BlitSink(HDC window, HDC memory) : window_(window), memory_(memory) {}
  void Copy(const EffectCopy &copy) override {
    EffectCopy part = copy;
    if (ClipToPicture(part, kWidth, kHeight))
      BitBlt(window_, part.dx, part.dy, part.w, part.h, memory_, part.sx, part.sy, SRCCOPY);
  }
  void Wait(uint32_t) override {}

 private:
  HDC window_, memory_;
};

// One whole transition of effect `index` through the step functions;
// returns its number of steps.
int64_t RunTransition(int index, const EffectGeometry &g, EffectSink &out) {
  auto run = [&](auto state, auto step) {
    int64_t steps = 1;
    while (!step(state, g, out)) ++steps;
    return steps;
  };
  switch (index) {
    case 0: return run(WipeState{0}, StepWipeDown);
    case 2: return run(SlideState{0, 2}, StepSlideDown);
    case 3: return run(SlideState{-1, 2}, StepSlideUp);
    case 4: return run(SlideState{0, 4}, StepSlideRight);
    case 5: return run(SlideState{-1, 4}, StepSlideLeft);
    case 6: return run(BoxState{0, 0, 2, 2}, StepBoxIn);
    case 7: return run(BoxState{-1, -1, 2, 2}, StepBoxOut);
    case 8: return run(SpiralState{0, 8, 1}, StepSpiralIn);
    case 9: return run(SpiralState{-1, 8, 1}, StepSpiralOut);
    case 10: {
      RandomBlocksState s;
      s.MakeGrid(g.pictureWidth, g.pictureHeight);
      int64_t steps = 1;
      while (!StepRandomBlocks(s, out, &crt_rand)) ++steps;
      return steps;
    }
    case 11: return run(SlideState{0, 2}, StepColumns);
    default: return run(SlideState{0, 16}, StepBands);
  }
}

void BM_BitBltView(benchmark::State &state) {
  View view;
  HGDIOBJ old = SelectObject(view.memoryDc, AsGdiObj(view.picture));
  for (auto _ : state)
    benchmark::DoNotOptimize(BitBlt(view.windowDc, 0, 0, kWidth, kHeight, view.memoryDc, 0, 0, SRCCOPY));
  SelectObject(view.memoryDc, old);
}
BENCHMARK(BM_BitBltView);

void BM_EffectStep(benchmark::State &state) {
  View view;
  HGDIOBJ old = SelectObject(view.memoryDc, AsGdiObj(view.picture));
  BlitSink sink(view.windowDc, view.memoryDc);
  const EffectGeometry g{kWidth, kHeight, kWidth, kHeight};
  int64_t steps = 0;
  for (auto _ : state) steps += RunTransition(int(state.range(0)), g, sink);
  state.counters["step"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["steps"] = double(steps) / double(state.iterations());
  SelectObject(view.memoryDc, old);
}
BENCHMARK(BM_EffectStep)->DenseRange(2, 12)->Arg(0);

void BM_EffectClassStep(benchmark::State &state) {
  View view;
  int64_t steps = 0;
  for (auto _ : state) {
    std::unique_ptr<CEffect> effect = CreateEffect(int(state.range(0)));
    effect->Init(view.window, 0, 0, kWidth, kHeight, view.picture);
    effect->Start(10);
    for (g_done = false; !g_done; ++steps) effect->Step();
  }
  state.counters["step"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EffectClassStep)->Arg(0)->Arg(3)->Arg(5)->Arg(6)->Arg(10)->Arg(11);

}  // namespace

BENCHMARK_MAIN();
