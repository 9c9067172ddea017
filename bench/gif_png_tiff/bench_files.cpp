/*
 * Builds one PNG, one TIFF and one GIF with the libraries' own encoders, writes each into a folder
 * of this process and hands back the bytes read from disk. Each accessor does its work in a
 * function-local static, so the first call pays for encoding and later calls return the same
 * vector. A file therefore exists on disk only once its accessor has run. The pixels come from a
 * fixed formula, so repeated runs encode the same pictures.
 */
#include "bench_files.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <sys/stat.h>
#include <fstream>
#include <iterator>

namespace bench_files {

// The process id in the name keeps simultaneous runs apart, and the static makes the folder on the
// first call.
std::string Dir() {
  static const std::string d = [] {
    std::string p = "/tmp/lx_bench_gif_png_tiff_" + std::to_string(getpid());
    mkdir(p.c_str(), 0700);
    return p;
  }();
  return d;
}

namespace {
// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A smooth picture with some texture, so the compressors do real work.
uint8_t Sample(int x, int y, int c, int seed) {
  // The hash adds 0 to 12 of noise to a slow gradient: at x = 8, y = 8, c = 0 the gradient is (8 +
  // 24) / 8 = 4. The cast wraps larger sums modulo 256.
  uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ (uint32_t(c) * 83492791u + uint32_t(seed));
  return static_cast<uint8_t>((x * (c + 1) + y * (3 - c)) / 8 + (h % 13));
}

}  // namespace

const std::vector<uint8_t> &PngFile() {
  static const std::vector<uint8_t> bytes = [] {
    const int w = 1920, h = 1080;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    // Alpha runs from 128 to 255 along the diagonals, so x + y = 130 gives 128 + 2 = 130.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c) px[(size_t(y) * w + x) * 4 + c] = c == 3 ? uint8_t(128 + (x + y) % 128) : Sample(x, y, c, 1);
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = PNG_FORMAT_RGBA;
    const std::string path = Dir() + "/big.png";
    png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr);
    return ReadAll(path);
  }();
  return bytes;
}

const std::vector<uint8_t> &TiffFile() {
  static const std::vector<uint8_t> bytes = [] {
    const std::string path = Dir() + "/pages.tif";
    TIFF *t = TIFFOpen(path.c_str(), "w");
    const int w = 1600, h = 1200;
    std::vector<uint8_t> row(size_t(w) * 3);
    for (int page = 0; page < 3; ++page) {
      TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
      TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
      TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
      TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
      TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
      TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
      TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
      // 1200 rows in strips of 16 make 75 strips a page.
      TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
          for (int c = 0; c < 3; ++c) row[size_t(x) * 3 + c] = Sample(x, y, c, page);
        TIFFWriteScanline(t, row.data(), y, 0);
      }
      // This ends the page and starts an empty directory, which is why the loop sets all the tags
      // again.
      TIFFWriteDirectory(t);
    }
    // Closing flushes the file, so it has to come before the read.
    TIFFClose(t);
    return ReadAll(path);
  }();
  return bytes;
}

const std::vector<uint8_t> &GifFile() {
  static const std::vector<uint8_t> bytes = [] {
    const std::string path = Dir() + "/anim.gif";
    int error = 0;
    const int w = 480, h = 360, frames = 20;
    GifFileType *gif = EGifOpenFileName(path.c_str(), false, &error);
    // The GIF89 header must be chosen before the screen descriptor, which writes it out.
    EGifSetGifVersion(gif, true);
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {uint8_t(i), uint8_t(255 - i), uint8_t((i * 7) & 255)};
    ColorMapObject *map = GifMakeMapObject(256, colours);
    EGifPutScreenDesc(gif, w, h, 8, 0, map);
    std::vector<GifPixelType> line(w);
    for (int f = 0; f < frames; ++f) {
      GraphicsControlBlock gcb{};
      gcb.DisposalMode = f == 0 ? DISPOSE_DO_NOT : DISPOSE_BACKGROUND;
      gcb.DelayTime = 10;
      gcb.TransparentColor = f == 0 ? NO_TRANSPARENT_COLOR : 0;
      GifByteType ext[4];
      size_t len = EGifGCBToExtension(&gcb, ext);
      // A graphics control block applies to the image after it, so it goes before the descriptor.
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext);
      // Frame 1 is the whole screen; later frames a 120 x 90 sprite moving across.
      const int fw = f == 0 ? w : 120, fh = f == 0 ? h : 90;
      // Frame 0 needs its own case because w - fw and h - fh are zero there, and the remainder
      // would divide by zero. Frame 19 lands at 323, 209, still inside the limits of 360 and 270.
      const int left = f == 0 ? 0 : (f * 17) % (w - fw), top = f == 0 ? 0 : (f * 11) % (h - fh);
      EGifPutImageDesc(gif, left, top, fw, fh, false, nullptr);
      for (int y = 0; y < fh; ++y) {
        // Indices stay within 1 to 255, so the transparent index 0 is not used by any pixel.
        for (int x = 0; x < fw; ++x) line[x] = GifPixelType(1 + Sample(x, y, 0, f) % 255);
        EGifPutLine(gif, line.data(), fw);
      }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return ReadAll(path);
  }();
  return bytes;
}

}  // namespace bench_files
