/*
 * Holds one framebuffer for the whole process and lends out a view of it. The first request for
 * the surface creates a default screen; a resize reallocates the pixels and rewrites that same
 * view in place. Resizing and drawing both raise one change counter.
 */
#include "gdi/screen.h"

#include <vector>

#include "core/bridge.h"
#include "core/host_wake.h"
#include "gdi/gdi_objects.h"

namespace plat::gdi {

namespace {

constexpr int kMaxScreenSide = 16384;

struct Screen {
  std::vector<uint8_t> pixels;
  Surface surface;
  uint64_t generation = 0;
};

// Lives until exit: window DCs may draw during static destruction.
Screen &Storage() {
  static Screen *s = new Screen;
  return *s;
}

}  // namespace

const Surface &ScreenSurface() {
  Screen &s = Storage();
  // Creation goes through the resize path, so even a first read raises the generation and wakes
  // the host.
  if (!s.surface.top) ResizeScreen(240, 320, 16);
  return s.surface;
}

bool ResizeScreen(int width, int height, int bitsPerPixel) {
  if (width <= 0 || height <= 0 || width > kMaxScreenSide || height > kMaxScreenSide) return false;
  PixelFormat format;
  // Depths below 16 are refused because the surface gets no palette, which indexed formats need.
  if (bitsPerPixel < 16 || !DeviceFormat(bitsPerPixel, &format)) return false;
  Screen &s = Storage();
  int64_t stride = RowBytes(width, bitsPerPixel, 4);
  // This may move the buffer, so top is read afterwards and row pointers taken earlier become
  // invalid.
  s.pixels.assign(static_cast<size_t>(stride * height), 0);
  s.surface.top = s.pixels.data();
  s.surface.pitch = stride;
  s.surface.width = width;
  s.surface.height = height;
  s.surface.format = format;
  s.surface.palette = nullptr;
  MarkScreenDrawn();
  return true;
}

void MarkScreenDrawn() {
  ++Storage().generation;
  WakeHost();
}

uint64_t ScreenGeneration() { return Storage().generation; }

}  // namespace plat::gdi

namespace plat {

void ScreenSize(int *width, int *height) {
  std::lock_guard<std::mutex> lock(gdi::GdiMutex());
  const gdi::Surface &s = gdi::ScreenSurface();
  if (width) *width = s.width;
  if (height) *height = s.height;
}

}  // namespace plat
