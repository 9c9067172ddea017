// A window's device context, taken with GetDC and given back with
// ReleaseDC by its destructor. It draws onto the window at once, outside
// the paint cycle, which is what a transition needs. (The other owners of
// the component's GDI objects live in photo/gdi_owners.h; this one joins
// them when they move.)
#pragma once

#include "plat/platform.h"

class WindowDcOwner {
 public:
  explicit WindowDcOwner(HWND window) : window_(window), dc_(window ? GetDC(window) : nullptr) {}
  ~WindowDcOwner() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDcOwner(const WindowDcOwner &) = delete;
  WindowDcOwner &operator=(const WindowDcOwner &) = delete;
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
};
