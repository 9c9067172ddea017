// The key-colour region of a round button face (key colour outside a
// circle, a key-coloured ring inside it, so most rows have three runs):
// the loader's scan handing its rectangles to the platform in one call,
// against joining one rectangle region per run with CombineRgn. Then the
// loader's YCbCr conversion of a 640 x 480 picture in each chroma layout.
#include <benchmark/benchmark.h>

#include <vector>

#include "formats/key_colour_region.h"
#include "formats/ycbcr_convert.h"
#include "plat/platform.h"

namespace {

constexpr uint32_t kKey = 0xFF00FF;

std::vector<uint8_t> RoundFace(int side) {
  std::vector<uint8_t> px(size_t(side) * side * 3);
  const double c = (side - 1) / 2.0, r = side / 2.0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double d2 = (x - c) * (x - c) + (y - c) * (y - c);
      const bool key = d2 > r * r || (d2 < 0.45 * r * r && d2 > 0.3 * r * r);
      uint8_t *p = &px[(size_t(y) * side + x) * 3];
      p[0] = key ? 0xFF : 0x20;
      p[1] = key ? 0x00 : 0x80;
      p[2] = key ? 0xFF : 0x40;
    }
  return px;
}

KeyPixels Pixels(const std::vector<uint8_t> &px, int side) {
  KeyPixels k;
  k.rows = px.data();
  k.rowBytes = uint64_t(side) * 3;
  k.width = side;
  k.height = side;
  k.bytesPerPixel = 3;
  return k;
}

void BM_KeyRegionOneCall(benchmark::State &state) {
  const int side = int(state.range(0));
  const std::vector<uint8_t> px = RoundFace(side);
  for (auto _ : state) {
    HRGN rgn = RegionFromRectangles(KeepRectangles(Pixels(px, side), kKey));
    benchmark::DoNotOptimize(rgn);
    DeleteObject(AsGdiObj(rgn));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}
BENCHMARK(BM_KeyRegionOneCall)->Arg(48)->Arg(240);

// Each row's runs as their own rectangles (no rows merged), one CombineRgn
// per run.
void BM_KeyRegionJoinedPerRun(benchmark::State &state) {
  const int side = int(state.range(0));
  const std::vector<uint8_t> px = RoundFace(side);
  for (auto _ : state) {
    HRGN all = nullptr;
    for (int y = 0; y < side; ++y) {
      KeyPixels row = Pixels(px, side);
      row.rows += size_t(y) * side * 3;
      row.height = 1;
      for (RECT rc : KeepRectangles(row, kKey)) {
        HRGN one = CreateRectRgn(rc.left, y, rc.right, y + 1);
        if (!all) {
          all = one;
          continue;
        }
        CombineRgn(all, all, one, RGN_OR);
        DeleteObject(AsGdiObj(one));
      }
    }
    benchmark::DoNotOptimize(all);
    DeleteObject(AsGdiObj(all));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}
BENCHMARK(BM_KeyRegionJoinedPerRun)->Arg(48)->Arg(240);

void BM_YCbCrToBgr(benchmark::State &state) {
  constexpr int kW = 640, kH = 480;
  const int type = int(state.range(0));
  std::vector<uint8_t> y(size_t(kW) * kH, 120), cb(size_t(kW) * kH, 100), cr(size_t(kW) * kH, 160);
  for (size_t i = 0; i < y.size(); ++i) y[i] = uint8_t(i * 7);
  const int cw = (type == 1 || type == 3) ? kW / 2 : kW;
  ZrJpegPlanes planes{{y.data(), cb.data(), cr.data()}, {kW, cw, cw}, type};
  const uint64_t row = (uint64_t(kW) * 3 + 3) & ~uint64_t(3);
  std::vector<uint8_t> out(row * kH);
  for (auto _ : state) {
    YCbCrPlanesToBgr(planes, kW, kH, out.data(), row);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_YCbCrToBgr)->Arg(0)->Arg(1)->Arg(3);

}  // namespace

BENCHMARK_MAIN();
