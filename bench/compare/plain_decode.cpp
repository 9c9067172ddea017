// The yardstick for whole-process opens of PNG and TIFF files: what a plain
// program on the same libraries does to show a picture, and no more.
//   plain_decode png FILE   libpng's simplified read into 32-bit pixels
//   plain_decode tiff FILE  every page with TIFFReadRGBAImage
// Exit status 0 when everything decoded.
#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

int Png(const char *path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return 1;
  image.format = PNG_FORMAT_BGRA;
  std::unique_ptr<png_byte[]> pixels(new png_byte[PNG_IMAGE_SIZE(image)]);
  const int ok = png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr);
  png_image_free(&image);
  return ok ? 0 : 1;
}

int Tiff(const char *path) {
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  TIFF *t = TIFFOpen(path, "r");
  if (!t) return 1;
  int status = 0;
  do {
    uint32_t w = 0, h = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    std::unique_ptr<uint32_t[]> raster(new uint32_t[size_t(w) * h]);
    if (!TIFFReadRGBAImageOriented(t, w, h, raster.get(), ORIENTATION_TOPLEFT, 1)) status = 1;
  } while (TIFFReadDirectory(t));
  TIFFClose(t);
  return status;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "png") == 0) return Png(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "tiff") == 0) return Tiff(argv[2]);
  std::fprintf(stderr, "usage: plain_decode png|tiff FILE\n");
  return 2;
}
