// Decode speed of the zrJpegDec core (driven as the photo drives the
// plugin, files read from memory) against libjpeg-turbo's own decode to
// RGB at the same scale (what djpeg -scale does), on a 4000 x 3000
// baseline 4:2:0 picture written once to /tmp.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include "jpeg_decoder.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
const char *kPath = "/tmp/zrjpeg_bench_4000x3000.jpg";

// A picture with gradients, edges and fine texture, so that the entropy
// data is not trivially small.
std::vector<uint8_t> MakeFile() {
  std::FILE *f = std::fopen(kPath, "wb");
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = kWidth;
  c.image_height = kHeight;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);  // 4:2:0 by default
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(kWidth * 3);
  uint32_t seed = 12345;
  while (c.next_scanline < c.image_height) {
    int y = static_cast<int>(c.next_scanline);
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1103515245u + 12345u;
      int noise = static_cast<int>((seed >> 16) & 31) - 16;
      int ring = ((x - 2000) * (x - 2000) + (y - 1500) * (y - 1500)) / 4000 % 64;
      row[x * 3] = static_cast<uint8_t>(std::clamp(x * 255 / kWidth + noise, 0, 255));
      row[x * 3 + 1] = static_cast<uint8_t>(std::clamp(y * 255 / kHeight + ring, 0, 255));
      row[x * 3 + 2] = static_cast<uint8_t>(std::clamp(((x / 37 + y / 23) % 2) * 160 + noise + 40, 0, 255));
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
  std::ifstream in(kPath, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::vector<uint8_t> &File() {
  static const std::vector<uint8_t> bytes = MakeFile();
  return bytes;
}

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

struct Planes {
  std::vector<uint8_t> data[3];
  ZrJpegPlanes desc{};
  void Allocate(int w, int h, int type, bool align16) {
    int c0 = align16 ? (w + 15) & ~15 : w, r0 = align16 ? (h + 15) & ~15 : h;
    const int dx = JpegLayoutOf(type).divX, dy = JpegLayoutOf(type).divY;
    for (int p = 0; p < 3; ++p) {
      int c = p ? CeilDiv(c0, dx) : c0, r = p ? CeilDiv(r0, dy) : r0;
      data[p].assign(static_cast<size_t>(c) * r, 0);
      desc.plane[p] = data[p].data();
      desc.stride[p] = c;
    }
    desc.colourType = type;
  }
};

zrjpeg::Decoder MakeDecoder() {
  return zrjpeg::Decoder([](const char16_t *) { return std::make_unique<ZrMemorySource>(File().data(), File().size()); });
}

// The photo's band-wise decode at a divisor, planes allocated once, of
// the colour type reported at that divisor (4:4:4 below 1) or, with
// as420 set, of the picture's own 4:2:0 (what the photo allocates when it
// asks before setting the divisor: chroma is then averaged down).
void BM_PluginDecode(benchmark::State &state) {
  const int divisor = static_cast<int>(state.range(0));
  const bool as420 = state.range(1) != 0;
  Planes planes;
  for (auto _ : state) {
    zrjpeg::Decoder d = MakeDecoder();
    d.SetParameter(kZrJpegPath, reinterpret_cast<uintptr_t>(u"bench.jpg"));
    int32_t kind = 0, type = 0;
    d.GetParameter(kZrJpegDecodeKind, &kind);
    d.SetParameter(kZrJpegScale, static_cast<uintptr_t>(divisor));
    d.GetParameter(kZrJpegColourType, &type);
    if (as420) type = kZrYuv420;
    if (planes.desc.plane[0] == nullptr) planes.Allocate(CeilDiv(kWidth, divisor), CeilDiv(kHeight, divisor), type, true);
    d.SetParameter(kZrJpegPlanesParam, reinterpret_cast<uintptr_t>(&planes.desc));
    ZRRESULT r;
    while ((r = d.GetParameter(kZrJpegPlanesParam, &planes.desc)) == kZrMoreRows) {
    }
    if (r != kZrOk) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(planes.data[0].data());
  }
}
BENCHMARK(BM_PluginDecode)
    ->ArgNames({"divisor", "as420"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({8, 0})
    ->Args({2, 1})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond);

// libjpeg-turbo's own decode to interleaved RGB at 1/divisor.
void BM_LibjpegDecode(benchmark::State &state) {
  const int divisor = static_cast<int>(state.range(0));
  std::vector<uint8_t> rgb;
  for (auto _ : state) {
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, File().data(), static_cast<unsigned long>(File().size()));
    jpeg_read_header(&c, TRUE);
    c.scale_num = 1;
    c.scale_denom = static_cast<unsigned>(divisor);
    jpeg_start_decompress(&c);
    rgb.resize(static_cast<size_t>(c.output_width) * 3 * c.output_height);
    while (c.output_scanline < c.output_height) {
      JSAMPROW p = &rgb[static_cast<size_t>(c.output_scanline) * c.output_width * 3];
      jpeg_read_scanlines(&c, &p, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_LibjpegDecode)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);

// libjpeg-turbo's raw output at 1/divisor into one iMCU row of scratch:
// the least any plane-delivering decoder on it can do.
void BM_LibjpegRaw(benchmark::State &state) {
  const int divisor = static_cast<int>(state.range(0));
  for (auto _ : state) {
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, File().data(), static_cast<unsigned long>(File().size()));
    jpeg_read_header(&c, TRUE);
    c.scale_num = 1;
    c.scale_denom = static_cast<unsigned>(divisor);
    c.raw_data_out = TRUE;
    jpeg_start_decompress(&c);
    std::vector<std::vector<uint8_t>> data(3);
    std::vector<std::vector<JSAMPROW>> rows(3);
    JSAMPARRAY image[3];
    for (int ci = 0; ci < 3; ++ci) {
      const jpeg_component_info &comp = c.comp_info[ci];
      size_t w = (comp.width_in_blocks + 2) * comp.DCT_scaled_size, h = comp.v_samp_factor * comp.DCT_scaled_size;
      data[ci].resize(w * h);
      for (size_t r = 0; r < h; ++r) rows[ci].push_back(&data[ci][r * w]);
      image[ci] = rows[ci].data();
    }
    const JDIMENSION lines = c.max_v_samp_factor * c.min_DCT_scaled_size;
    while (c.output_scanline < c.output_height) jpeg_read_raw_data(&c, image, lines);
    jpeg_abort_decompress(&c);
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(data[0].data());
  }
}
BENCHMARK(BM_LibjpegRaw)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);

// A detail-mode region of 960 x 720 full-resolution pixels (four by four
// 240 x 180 display buffers), at the top or at the bottom of the picture.
void BM_Region(benchmark::State &state) {
  const bool bottom = state.range(0) != 0;
  RECT rect{1520, bottom ? kHeight - 720 : 0, 1520 + 960, bottom ? kHeight : 720};
  Planes planes;
  for (auto _ : state) {
    zrjpeg::Decoder d = MakeDecoder();
    d.SetParameter(kZrJpegWholePicture, 0);
    d.SetParameter(kZrJpegPath, reinterpret_cast<uintptr_t>(u"bench.jpg"));
    int32_t type = 0;
    d.GetParameter(kZrJpegColourType, &type);
    if (planes.desc.plane[0] == nullptr) planes.Allocate(960, 720, type, false);
    d.SetParameter(kZrJpegRegion, reinterpret_cast<uintptr_t>(&rect));
    d.SetParameter(kZrJpegPlanesParam, reinterpret_cast<uintptr_t>(&planes.desc));
    if (d.GetParameter(kZrJpegPlanesParam, &planes.desc) != kZrOk) state.SkipWithError("region failed");
    benchmark::DoNotOptimize(planes.data[0].data());
  }
}
BENCHMARK(BM_Region)->ArgName("bottom")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
