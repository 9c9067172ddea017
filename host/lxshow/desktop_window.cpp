/*
 * Opens one SDL window and keeps its streaming texture in step with the platform's framebuffer.
 * Open must succeed before the other methods draw, since they use the window, renderer and texture
 * it makes. Refresh copies a changed screen into the texture without drawing; Render draws that
 * texture and presents it, so a caller normally runs Refresh first and Render only when needed.
 * SaveShot shares the drawing step but reads the pixels back before presenting.
 */
#include "desktop_window.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <vector>

#include "plat/host.h"
#include "screen_fingerprint.h"

namespace lxshow {
namespace {

// Room the desktop's window frame and panels may take.
constexpr int kFrameAllowance = 64;

// The smaller of the two whole quotients wins, and never less than 1. With 2560x1400 usable and a
// 480x640 screen: 2560 / 480 = 5 across, (1400 - 64) / 640 = 2 down, so the scale is 2. A screen
// larger than the desktop gives 0 and is raised to 1, as is a failed query.
int ScaleToFit(int width, int height) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  const int k = std::min(usable.w / width, (usable.h - kFrameAllowance) / height);
  return std::max(1, k);
}

}  // namespace

bool DesktopWindow::Open(int screenWidth, int screenHeight, int scale, bool fullscreen, std::string *error) {
  width_ = screenWidth;
  height_ = screenHeight;
  if (scale <= 0) scale = ScaleToFit(screenWidth, screenHeight);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow("lxshow", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenWidth * scale,
                                 screenHeight * scale, flags));
  if (!window_) {
    *error = std::string("cannot make a window: ") + SDL_GetError();
    return false;
  }
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) {
    *error = std::string("cannot draw into the window: ") + SDL_GetError();
    return false;
  }
  // Letterboxed at any window size; SDL hands mouse positions over in
  // screen pixels then.
  SDL_RenderSetLogicalSize(renderer_.get(), screenWidth, screenHeight);
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, screenWidth,
                                   screenHeight));
  if (!texture_) {
    *error = std::string("cannot make the screen texture: ") + SDL_GetError();
    return false;
  }
  return true;
}

bool DesktopWindow::Refresh() {
  // The flag is needed because generation_ starts at 0, which alone could not tell "nothing taken
  // yet" from a real generation 0.
  if (haveGeneration_ && plathost::ScreenGeneration() == generation_) return false;
  bool taken = false;
  plathost::ReadScreenPixels([&](const plathost::ScreenPixels &p) {
    // A screen of another depth or size would not match the texture's format and extent. Returning
    // here leaves the old generation in place, so the next call tries again.
    if (p.bitsPerPixel != 16 || p.width != width_ || p.height != height_) return;
    SDL_UpdateTexture(texture_.get(), nullptr, p.top, static_cast<int>(p.pitch));
    if (keepFingerprint_) fingerprint_ = ScreenFingerprint(p.top, p.width, p.height, p.pitch);
    generation_ = p.generation;
    haveGeneration_ = true;
    taken = true;
  });
  return taken;
}

void DesktopWindow::Draw() {
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
}

void DesktopWindow::Render() {
  Draw();
  SDL_RenderPresent(renderer_.get());
}

void DesktopWindow::SetTitle(const std::string &title) {
  // The event loop sets the title every round; the comparison keeps unchanged titles from reaching
  // the window system.
  if (title == title_) return;
  title_ = title;
  SDL_SetWindowTitle(window_.get(), title.c_str());
}

void DesktopWindow::ToggleFullscreen() {
  // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so a nonzero result
  // covers either kind of full screen.
  const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool DesktopWindow::SaveShot(const std::string &path, std::string *error) {
  // The whole window: without the logical size the texture fills it, so
  // at scale 1 the shot is the screen pixel for pixel.
  SDL_Renderer *r = renderer_.get();
  SDL_RenderSetLogicalSize(r, 0, 0);
  SDL_RenderSetViewport(r, nullptr);
  // Drawn but not yet presented: SDL leaves the back buffer's contents undefined after a present,
  // so the read below has to come first.
  Draw();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  const bool read = w > 0 && h > 0 && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) == 0;
  SDL_RenderPresent(r);
  // Restored before the error returns, so a failed shot still leaves later drawing letterboxed and
  // mouse positions in screen pixels.
  SDL_RenderSetLogicalSize(r, width_, height_);
  if (!read) {
    *error = std::string("cannot read the window's pixels: ") + SDL_GetError();
    return false;
  }
  if (!plathost::SaveRgbPng(path, w, h, rgb.data())) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

unsigned long DesktopWindow::NativeWindow() const {
  SDL_SysWMinfo info;
  // SDL checks this version to know the layout of the caller's struct, so it must be filled in
  // before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window_.get(), &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return static_cast<unsigned long>(info.info.x11.window);
#endif
  return 0;
}

}  // namespace lxshow
