// Host API: the screen, screenshots as PNG files and bitmap contents.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <mutex>

#include "gdi/gdi_objects.h"
#include "gdi/readback.h"
#include "gdi/row_convert.h"
#include "gdi/screen.h"
#include "plat/host.h"

using plat::gdi::GdiMutex;

namespace {

using Lock = std::lock_guard<std::mutex>;

RECT Clamp(const RECT &rc, int width, int height) {
  return RECT{std::max<LONG>(rc.left, 0), std::max<LONG>(rc.top, 0), std::min<LONG>(rc.right, width),
              std::min<LONG>(rc.bottom, height)};
}

bool WritePng(FILE *f, int width, int height, const uint8_t *rgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  // Screenshots are written often (every step of a recording) and read by
  // tests, not kept: the fastest settings that still compress the flat
  // areas of a screen. Level 1 with run-length matching and the Sub filter
  // on every row takes a fraction of the default's adaptive filtering at
  // level 6; the pixels are the same, only the file is larger.
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgb + static_cast<size_t>(y) * width * 3));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

namespace plathost {

void UsePortableRowKernels(bool portableOnly) { plat::gdi::UsePortableRowKernels(portableOnly); }

bool InitScreen(int width, int height, int bitsPerPixel) {
  Lock lock(GdiMutex());
  return plat::gdi::ResizeScreen(width, height, bitsPerPixel);
}

int ScreenWidth() {
  Lock lock(GdiMutex());
  return plat::gdi::ScreenSurface().width;
}

int ScreenHeight() {
  Lock lock(GdiMutex());
  return plat::gdi::ScreenSurface().height;
}

int ScreenBitsPerPixel() {
  Lock lock(GdiMutex());
  return plat::gdi::ScreenSurface().format.bpp;
}

std::vector<uint8_t> ReadScreenRgb() {
  Lock lock(GdiMutex());
  const plat::gdi::Surface &s = plat::gdi::ScreenSurface();
  std::vector<uint8_t> rgb;
  plat::gdi::ReadRgb(s, RECT{0, 0, s.width, s.height}, &rgb);
  return rgb;
}

uint64_t ScreenGeneration() {
  Lock lock(GdiMutex());
  return plat::gdi::ScreenGeneration();
}

void ReadScreenPixels(const std::function<void(const ScreenPixels &)> &read) {
  if (!read) return;
  Lock lock(GdiMutex());
  const plat::gdi::Surface &s = plat::gdi::ScreenSurface();
  ScreenPixels pixels;
  pixels.top = s.top;
  pixels.pitch = s.pitch;
  pixels.width = s.width;
  pixels.height = s.height;
  pixels.bitsPerPixel = s.format.bpp;
  pixels.generation = plat::gdi::ScreenGeneration();
  read(pixels);
}

bool SaveRgbPng(const std::string &posixPath, int width, int height, const uint8_t *rgb) {
  if (width <= 0 || height <= 0 || !rgb) return false;
  FILE *f = std::fopen(posixPath.c_str(), "wb");
  if (!f) return false;
  bool ok = WritePng(f, width, height, rgb);
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::remove(posixPath.c_str());
  return ok;
}

bool SaveScreenRectPng(const std::string &posixPath, const RECT &rc) {
  std::vector<uint8_t> rgb;
  RECT area;
  {
    Lock lock(GdiMutex());
    const plat::gdi::Surface &s = plat::gdi::ScreenSurface();
    area = Clamp(rc, s.width, s.height);
    if (area.right <= area.left || area.bottom <= area.top) return false;
    plat::gdi::ReadRgb(s, area, &rgb);
  }
  return SaveRgbPng(posixPath, area.right - area.left, area.bottom - area.top, rgb.data());
}

bool SaveScreenPng(const std::string &posixPath) {
  return SaveScreenRectPng(posixPath, RECT{0, 0, INT32_MAX, INT32_MAX});
}

bool ReadBitmapRgb(HBITMAP bmp, int *width, int *height, std::vector<uint8_t> *rgb) {
  Lock lock(GdiMutex());
  plat::gdi::Bitmap *b = plat::gdi::FindBitmap(bmp);
  if (!b) return false;
  const plat::gdi::Surface &s = b->surface;
  if (width) *width = s.width;
  if (height) *height = s.height;
  if (rgb) plat::gdi::ReadRgb(s, RECT{0, 0, s.width, s.height}, rgb);
  return true;
}

}  // namespace plathost
