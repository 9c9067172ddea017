// Host API: the screen, screenshots as PNG files and bitmap contents.
#include <cstdio>
#include <mutex>

#include "gdi/gdi_objects.h"
#include "gdi/readback.h"
#include "gdi/row_convert.h"
#include "gdi/screen.h"
#include "host/png_file.h"
#include "plat/host.h"

using plat::gdi::GdiMutex;

namespace {

using Lock = std::lock_guard<std::mutex>;

// Cuts a rectangle to the surface. {-10, 5, 5000, 50} on 640 x 480 becomes {0, 5, 640, 50}. One
// wholly outside comes back inverted, {700, 0, 800, 10} as {700, 0, 640, 10}, so callers must test
// for right <= left and bottom <= top.
RECT Clamp(const RECT &rc, int width, int height) {
  return RECT{std::max<LONG>(rc.left, 0), std::max<LONG>(rc.top, 0), std::min<LONG>(rc.right, width),
              std::min<LONG>(rc.bottom, height)};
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

// The callback runs with GdiMutex held, which keeps the pixels and the generation in step. It must
// not call the other screen functions here: the mutex is not recursive. The top pointer is the
// live surface, so copy what is needed before returning.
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
  // Checked before the open, because "wb" would already have emptied an existing file.
  if (width <= 0 || height <= 0 || !rgb) return false;
  FILE *f = std::fopen(posixPath.c_str(), "wb");
  if (!f) return false;
  bool ok = plathost_detail::WriteRgbPng(f, width, height, rgb);
  // fclose comes first in the expression so the file is closed even after a failed write, and its
  // own flush error counts as failure too.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::remove(posixPath.c_str());
  return ok;
}

bool SaveScreenRectPng(const std::string &posixPath, const RECT &rc) {
  std::vector<uint8_t> rgb;
  RECT area;
  {
    // The lock covers just the clamp and the copy; compressing and writing the file would
    // otherwise hold up all drawing.
    Lock lock(GdiMutex());
    const plat::gdi::Surface &s = plat::gdi::ScreenSurface();
    area = Clamp(rc, s.width, s.height);
    if (area.right <= area.left || area.bottom <= area.top) return false;
    plat::gdi::ReadRgb(s, area, &rgb);
  }
  return SaveRgbPng(posixPath, area.right - area.left, area.bottom - area.top, rgb.data());
}

bool SaveScreenPng(const std::string &posixPath) {
  // The oversized rectangle is clamped to the screen's size under the same lock as the copy, so a
  // resize cannot slip in between.
  return SaveScreenRectPng(posixPath, RECT{0, 0, INT32_MAX, INT32_MAX});
}

bool ReadBitmapRgb(HBITMAP bmp, int *width, int *height, std::vector<uint8_t> *rgb) {
  Lock lock(GdiMutex());
  plat::gdi::Bitmap *b = plat::gdi::FindBitmap(bmp);
  // An unknown handle leaves the outputs untouched. Each output pointer may be null when the
  // caller does not want that value.
  if (!b) return false;
  const plat::gdi::Surface &s = b->surface;
  if (width) *width = s.width;
  if (height) *height = s.height;
  if (rgb) plat::gdi::ReadRgb(s, RECT{0, 0, s.width, s.height}, rgb);
  return true;
}

}  // namespace plathost
