/*
 * Builds solid-colour GIF, PNG and TIFF files through giflib, libpng and libtiff, and copies
 * existing files. The writers take a full path, which tests can form from the per-process folder
 * that TempDir returns. The GIF and TIFF writers carry one ok flag through their steps: after a
 * failure the remaining writes are skipped, but the file is still closed.
 */
#include "fixture_writers.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sys/stat.h>

namespace fixtures {

// The static is set up once, so the folder is created on the first call only. The process id in
// its name keeps test programs running side by side apart.
std::string TempDir() {
  static const std::string dir = [] {
    std::string d = "/tmp/lx_gif_png_tiff_" + std::to_string(getpid());
    mkdir(d.c_str(), 0700);
    return d;
  }();
  return dir;
}

bool WriteSolidGif(const std::string &path, int w, int h, const std::vector<GifFrame> &frames) {
  int error = 0;
  GifFileType *gif = EGifOpenFileName(path.c_str(), false, &error);
  if (!gif) return false;
  // Graphic control extensions, which carry the delays, belong to GIF89a. The version is chosen
  // before the screen descriptor because the file's signature is written with it.
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, nullptr) == GIF_OK;
  // All zeros, so every pixel uses entry 0 of its frame's own colour map; one line serves all rows
  // and frames.
  std::vector<GifPixelType> line(static_cast<size_t>(w), 0);
  for (const GifFrame &f : frames) {
    if (!ok) break;
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.DelayTime = f.delayCs;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    size_t len = EGifGCBToExtension(&gcb, ext);
    // The control block has to precede the image whose delay it sets.
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) == GIF_OK;
    // The black second entry is never used; it is there because giflib accepts only colour maps
    // whose size is a power of two, starting at 2.
    GifColorType colours[2] = {{f.r, f.g, f.b}, {0, 0, 0}};
    ColorMapObject *map = GifMakeMapObject(2, colours);
    ok = ok && map && EGifPutImageDesc(gif, 0, 0, w, h, false, map) == GIF_OK;
    for (int y = 0; ok && y < h; ++y) ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
    GifFreeMapObject(map);
  }
  // The close stands first in the expression so that it runs even when ok is already false.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  return ok;
}

bool WriteSolidPng(const std::string &path, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w);
  img.height = static_cast<png_uint_32>(h);
  img.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = a;
  }
  // A row stride of 0 tells libpng that the rows are packed without gaps, as px is.
  return png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr) != 0;
}

bool WriteSolidTiff(const std::string &path, const std::vector<TiffPage> &pages) {
  TIFF *t = TIFFOpen(path.c_str(), "w");
  if (!t) return false;
  bool ok = true;
  for (const TiffPage &p : pages) {
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(p.w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(p.h));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 64);
    // Built anew for each page, since pages may differ in width.
    std::vector<uint8_t> row(static_cast<size_t>(p.w) * 3);
    for (int x = 0; x < p.w; ++x) {
      row[3 * x] = p.r;
      row[3 * x + 1] = p.g;
      row[3 * x + 2] = p.b;
    }
    for (int y = 0; ok && y < p.h; ++y) ok = TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) == 1;
    // Ends the current page and starts an empty one, which is why the tags are set again on each
    // pass.
    ok = ok && TIFFWriteDirectory(t) == 1;
  }
  TIFFClose(t);
  return ok;
}

// An empty source gives false: inserting a stream buffer that yields no characters sets failbit on
// the output.
bool CopyFile(const std::string &from, const std::string &to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  return in.good() && out.good();
}

}  // namespace fixtures
