// Owners of the GDI objects the component makes for a moment (the view's
// brushes and bitmaps, the photos' screen and memory device contexts): each
// releases its object in its destructor, so no exit path leaks one.
#pragma once

#include <utility>

#include "plat/platform.h"

template <typename Handle>
class GdiObjectOwner {
 public:
  GdiObjectOwner() = default;
  explicit GdiObjectOwner(Handle h) : h_(h) {}
  ~GdiObjectOwner() {
    if (h_) DeleteObject(AsGdiObj(h_));
  }
  GdiObjectOwner(GdiObjectOwner &&o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  GdiObjectOwner &operator=(GdiObjectOwner &&o) noexcept {
    std::swap(h_, o.h_);
    return *this;
  }
  Handle get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  Handle h_ = nullptr;
};

using BrushOwner = GdiObjectOwner<HBRUSH>;
using BitmapOwner = GdiObjectOwner<HBITMAP>;

// The screen's device context, given back with ReleaseDC.
class ScreenDcOwner {
 public:
  ScreenDcOwner() : dc_(GetDC(nullptr)) {}
  ~ScreenDcOwner() {
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  ScreenDcOwner(const ScreenDcOwner &) = delete;
  ScreenDcOwner &operator=(const ScreenDcOwner &) = delete;
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HDC dc_ = nullptr;
};

// A memory device context, deleted with DeleteDC.
class MemoryDcOwner {
 public:
  explicit MemoryDcOwner(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
  ~MemoryDcOwner() {
    if (dc_) DeleteDC(dc_);
  }
  MemoryDcOwner(const MemoryDcOwner &) = delete;
  MemoryDcOwner &operator=(const MemoryDcOwner &) = delete;
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HDC dc_ = nullptr;
};

// Selects an object into a device context and puts the previous one back.
class SelectionGuard {
 public:
  SelectionGuard(HDC dc, HGDIOBJ obj) : dc_(dc), previous_(SelectObject(dc, obj)) {}
  ~SelectionGuard() {
    if (previous_) SelectObject(dc_, previous_);
  }
  SelectionGuard(const SelectionGuard &) = delete;
  SelectionGuard &operator=(const SelectionGuard &) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};
