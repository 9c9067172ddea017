// Open time of the GIF, PNG and TIFF decoders behind the plugins against
// the plain library decode of the same file: a 1920 x 1080 RGBA PNG, a
// 3-page 1600 x 1200 TIFF and a 480 x 360 animated GIF (and one frame step
// of it against one frame composed from giflib's slurped frames).
#include <benchmark/benchmark.h>

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench_files.h"
#include "gif_decoder.h"
#include "png_decoder.h"
#include "tiff_reader.h"

namespace {

using bench_files::PngFile;
using bench_files::TiffFile;
using bench_files::GifFile;

// The lambda holds a reference to the bytes and ignores the input's name, so the vector must
// outlive the decoder. The callers pass the static vectors from bench_files. Each call of the
// lambda makes a new source over the same memory.
template <typename Decoder>
Decoder MemoryDecoder(const std::vector<uint8_t> &bytes) {
  return Decoder([&bytes](const ZrInput &) -> std::unique_ptr<ZrByteSource> {
    return std::make_unique<ZrMemorySource>(bytes.data(), bytes.size());
  });
}

const char16_t kName[] = u"\\bench";
// The size is in bytes and counts the terminator: 7 units of 2 bytes make 14.
ZrInput Input() { return {kName, sizeof kName}; }

// ---------------------------------------------------------------- PNG

void BM_PngOpen_Plugin(benchmark::State &state) {
  // Fetching the bytes before the loop keeps the encoding of the file out of the timing.
  const auto &bytes = PngFile();
  // One decoder serves all iterations; the records are what is cleared for each open.
  zrpng::Decoder dec = MemoryDecoder<zrpng::Decoder>(bytes);
  ZrInput in = Input();
  for (auto _ : state) {
    ZrPictureRecord rec{};
    ZrPngInfo info{};
    if (dec.Process(in, &rec, &info) != kZrOk) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(rec.pixels);
  }
}
BENCHMARK(BM_PngOpen_Plugin)->Unit(benchmark::kMillisecond);

// Like every open, the plain decode gets a fresh output block each time.
void BM_PngOpen_Libpng(benchmark::State &state) {
  const auto &bytes = PngFile();
  for (auto _ : state) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&img, bytes.data(), bytes.size());
    // The format is set after the header read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it: 1920 x 1080 x 4 = 8294400 bytes.
    img.format = PNG_FORMAT_BGRA;
    // A plain new leaves the block uninitialised, so no clearing is added to the measured time.
    std::unique_ptr<uint8_t[]> out(new uint8_t[PNG_IMAGE_SIZE(img)]);
    png_image_finish_read(&img, nullptr, out.get(), 0, nullptr);
    benchmark::DoNotOptimize(out.get());
  }
}
BENCHMARK(BM_PngOpen_Libpng)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- TIFF

void BM_TiffThreePages_Plugin(benchmark::State &state) {
  const auto &bytes = TiffFile();
  for (auto _ : state) {
    ZrMemorySource info(bytes.data(), bytes.size());
    zrtiff::PageInfo pages;
    zrtiff::ReadPageInfo(info, &pages);
    // Each page is read through a new source that starts at the first byte, apart from the one
    // used for the page count.
    for (int p = 0; p < pages.pageCount; ++p) {
      ZrMemorySource src(bytes.data(), bytes.size());
      zrtiff::Page page;
      if (zrtiff::ReadPage(src, p, &page) != zrtiff::Status::kOk) state.SkipWithError("decode failed");
      benchmark::DoNotOptimize(page.pixels.get());
    }
  }
}
BENCHMARK(BM_TiffThreePages_Plugin)->Unit(benchmark::kMillisecond);

// A read position over borrowed bytes, shared by the libtiff callbacks and the giflib reader
// below. The vector must outlive it.
struct MemFile {
  const std::vector<uint8_t> *bytes;
  uint64_t pos;
};
tmsize_t MemRead(thandle_t h, void *b, tmsize_t n) {
  auto *m = static_cast<MemFile *>(h);
  // The comparison keeps the unsigned subtraction from wrapping when a seek has gone past the end.
  // With 100 bytes and the position at 90, a request for 20 returns 10.
  uint64_t avail = m->pos < m->bytes->size() ? m->bytes->size() - m->pos : 0;
  if (uint64_t(n) > avail) n = tmsize_t(avail);
  std::memcpy(b, m->bytes->data() + m->pos, size_t(n));
  m->pos += uint64_t(n);
  return n;
}
tmsize_t MemWrite(thandle_t, void *, tmsize_t) { return 0; }
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
  auto *m = static_cast<MemFile *>(h);
  // The offset is unsigned, so a negative one arrives wrapped and the addition wraps it back:
  // SEEK_END with -8 on 100 bytes gives 92. Positions past the end are accepted, and MemRead then
  // returns 0.
  m->pos = (whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->bytes->size() : 0) + off;
  return m->pos;
}
// There is nothing to release, since the bytes belong to bench_files and the MemFile to the
// caller's stack.
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemFile *>(h)->bytes->size(); }
// Returning 0 reports that no mapping is available, so libtiff reads through MemRead.
int MemMap(thandle_t, void **, toff_t *) { return 0; }
void MemUnmap(thandle_t, void *, toff_t) {}

void BM_TiffThreePages_TIFFReadRGBAImage(benchmark::State &state) {
  const auto &bytes = TiffFile();
  for (auto _ : state) {
    MemFile m{&bytes, 0};
    // The m in the mode also turns memory mapping off. Opening already loads the first directory,
    // hence the do-while: TIFFReadDirectory moves on to the next page and returns 0 after the
    // last.
    TIFF *t = TIFFClientOpen("bench", "rm", &m, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap, MemUnmap);
    do {
      uint32_t w = 0, h = 0;
      TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
      TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
      // Widening w first makes the product 64-bit on a 64-bit build; here it is 1600 x 1200 =
      // 1920000 pixels.
      std::unique_ptr<uint32_t[]> raster(new uint32_t[size_t(w) * h]);
      TIFFReadRGBAImage(t, w, h, raster.get(), 1);
      benchmark::DoNotOptimize(raster.get());
    } while (TIFFReadDirectory(t));
    TIFFClose(t);
  }
}
BENCHMARK(BM_TiffThreePages_TIFFReadRGBAImage)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- GIF

void BM_GifOpen_Plugin(benchmark::State &state) {
  const auto &bytes = GifFile();
  zrgif::Decoder dec = MemoryDecoder<zrgif::Decoder>(bytes);
  ZrInput in = Input();
  for (auto _ : state) {
    ZrGifPictureRecord pic{};
    // GetParameter is inside the loop, so its cost counts as part of the open. The frame step
    // benchmark calls it once before timing.
    dec.GetParameter(in, &pic, 0);
    ZrFrameRecord rec{};
    ZrGifInfoBlock info{};
    if (dec.Process(in, &rec, &info) != kZrOk) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(rec.pixels);
  }
}
BENCHMARK(BM_GifOpen_Plugin)->Unit(benchmark::kMillisecond);

// The same short read as MemRead, in giflib's signature; UserData is the pointer given to
// DGifOpen.
int GifMemRead(GifFileType *gif, GifByteType *buf, int n) {
  auto *m = static_cast<MemFile *>(gif->UserData);
  uint64_t avail = m->pos < m->bytes->size() ? m->bytes->size() - m->pos : 0;
  if (uint64_t(n) > avail) n = int(avail);
  std::memcpy(buf, m->bytes->data() + m->pos, size_t(n));
  m->pos += uint64_t(n);
  return n;
}

void BM_GifOpen_DGifSlurp(benchmark::State &state) {
  const auto &bytes = GifFile();
  for (auto _ : state) {
    MemFile m{&bytes, 0};
    int error = 0;
    GifFileType *gif = DGifOpen(&m, GifMemRead, &error);
    // Slurping decodes all 20 frames into SavedImages, which DGifCloseFile frees, so the result is
    // used before the close.
    DGifSlurp(gif);
    benchmark::DoNotOptimize(gif->SavedImages);
    DGifCloseFile(gif, &error);
  }
}
BENCHMARK(BM_GifOpen_DGifSlurp)->Unit(benchmark::kMillisecond);

void BM_GifFrameStep_Plugin(benchmark::State &state) {
  const auto &bytes = GifFile();
  zrgif::Decoder dec = MemoryDecoder<zrgif::Decoder>(bytes);
  ZrInput in = Input();
  ZrGifPictureRecord pic{};
  dec.GetParameter(in, &pic, 0);
  // The decoder carries over from one iteration to the next, and the null info pointer leaves
  // Process with just the frame record to fill.
  for (auto _ : state) {
    ZrFrameRecord rec{};
    dec.Process(in, &rec, nullptr);
    benchmark::DoNotOptimize(rec.pixels);
  }
}
BENCHMARK(BM_GifFrameStep_Plugin)->Unit(benchmark::kMicrosecond);

// One frame composed from giflib's slurped frames the plain way: the
// sprite drawn onto an RGBA screen through the colour map, then turned into
// 24-bit rows.
void BM_GifFrameStep_GiflibCompose(benchmark::State &state) {
  const auto &bytes = GifFile();
  MemFile m{&bytes, 0};
  int error = 0;
  GifFileType *gif = DGifOpen(&m, GifMemRead, &error);
  DGifSlurp(gif);
  const int w = gif->SWidth, h = gif->SHeight;
  // Output rows are rounded up to a multiple of 4 bytes: 480 pixels need 1440, which already fits,
  // while 481 would need 1443 and take 1444.
  std::vector<uint8_t> screen(size_t(w) * h * 4, 0), out(size_t((w * 3 + 3) & ~3) * h);
  // Starting at 1 leaves out the full-screen frame 0, so each step composes one 120 x 90 sprite.
  int frame = 1;
  for (auto _ : state) {
    const SavedImage &img = gif->SavedImages[frame];
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(gif, frame, &gcb);
    // A frame's own colour map takes precedence over the screen's. GifFile writes no local maps,
    // so the screen's is used here.
    const ColorMapObject *map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
    for (int y = 0; y < img.ImageDesc.Height; ++y)
      for (int x = 0; x < img.ImageDesc.Width; ++x) {
        int i = img.RasterBits[y * img.ImageDesc.Width + x];
        // A transparent pixel leaves the screen as it was. GifFile does not emit index 0, so on
        // this file the test is paid for but not met.
        if (i == gcb.TransparentColor) continue;
        // Nothing is clipped, so the frame must lie within the screen, as GifFile places it. Frame
        // 1 sits at 17, 11, so its first pixel is at byte (11 x 480 + 17) x 4 = 21188.
        uint8_t *d = &screen[(size_t(y + img.ImageDesc.Top) * w + x + img.ImageDesc.Left) * 4];
        d[0] = map->Colors[i].Blue;
        d[1] = map->Colors[i].Green;
        d[2] = map->Colors[i].Red;
        d[3] = 255;
      }
    const size_t stride = size_t((w * 3 + 3) & ~3);
    // Rows are stored bottom-up, so screen row 0 goes to output row 359. The screen already holds
    // blue, green, red, so copying 3 of the 4 bytes just drops alpha.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) std::memcpy(&out[(h - 1 - y) * stride + x * 3], &screen[(size_t(y) * w + x) * 4], 3);
    benchmark::DoNotOptimize(out.data());
    // The index runs from 1 to 19 and returns to 1, never to 0.
    frame = frame + 1 < gif->ImageCount ? frame + 1 : 1;
  }
  // The images and maps used in the loop belong to gif, so it is closed after the last step.
  DGifCloseFile(gif, &error);
}
BENCHMARK(BM_GifFrameStep_GiflibCompose)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
