// The SDL window that shows the platform's screen: one streaming RGB565
// texture, updated straight from the framebuffer when the screen changed
// and drawn letterboxed into the window at any window size.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

namespace lxshow {

class DesktopWindow {
 public:
  DesktopWindow() = default;
  DesktopWindow(const DesktopWindow &) = delete;
  DesktopWindow &operator=(const DesktopWindow &) = delete;

  // A window of screenWidth x screenHeight times 'scale' (0: the largest
  // whole factor that fits the desktop). False with *error set.
  bool Open(int screenWidth, int screenHeight, int scale, bool fullscreen, std::string *error);

  // Takes the platform's screen into the texture when it changed since the
  // last call; true when it did.
  bool Refresh();
  // With 'on', Refresh also takes the fingerprint of the screen it took
  // (screen_fingerprint.h); Fingerprint gives the latest, 0 before any.
  void KeepFingerprint(bool on) { keepFingerprint_ = on; }
  uint64_t Fingerprint() const { return fingerprint_; }
  // Draws the texture into the window and shows it.
  void Render();
  void SetTitle(const std::string &title);
  void ToggleFullscreen();
  // The window's pixels as PNG: at scale 1 exactly the screen.
  bool SaveShot(const std::string &path, std::string *error);
  // The X11 window behind it, or 0 on another video driver.
  unsigned long NativeWindow() const;

 private:
  struct Deleter {
    void operator()(SDL_Window *w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer *r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture *t) const { SDL_DestroyTexture(t); }
  };
  void Draw();

  // Destroyed in reverse order: texture, renderer, window.
  std::unique_ptr<SDL_Window, Deleter> window_;
  std::unique_ptr<SDL_Renderer, Deleter> renderer_;
  std::unique_ptr<SDL_Texture, Deleter> texture_;
  int width_ = 0;
  int height_ = 0;
  bool haveGeneration_ = false;
  uint64_t generation_ = 0;
  bool keepFingerprint_ = false;
  uint64_t fingerprint_ = 0;
  std::string title_;
};

}  // namespace lxshow
