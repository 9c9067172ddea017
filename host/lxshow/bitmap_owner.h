// A move-only owner of a GDI bitmap handle: DeleteObject on destruction.
#pragma once

#include <utility>

#include "plat/platform.h"

namespace lxshow {

class BitmapOwner {
 public:
  BitmapOwner() = default;
  explicit BitmapOwner(HBITMAP bitmap) : bitmap_(bitmap) {}
  ~BitmapOwner() { Reset(); }
  // The source is left null, so its destructor deletes nothing and the bitmap keeps a single
  // owner.
  BitmapOwner(BitmapOwner &&other) noexcept : bitmap_(std::exchange(other.bitmap_, nullptr)) {}
  BitmapOwner &operator=(BitmapOwner &&other) noexcept {
    // Without this test a self-move would delete the bitmap in Reset and then store null.
    if (this != &other) {
      Reset();
      bitmap_ = std::exchange(other.bitmap_, nullptr);
    }
    return *this;
  }
  BitmapOwner(const BitmapOwner &) = delete;
  BitmapOwner &operator=(const BitmapOwner &) = delete;

  // Lends the handle without giving it up, so the caller must not delete it.
  HBITMAP get() const { return bitmap_; }
  explicit operator bool() const { return bitmap_ != nullptr; }
  void Reset() {
    if (bitmap_) DeleteObject(AsGdiObj(bitmap_));
    // Cleared so that the destructor, or another Reset, does not delete the same handle twice.
    bitmap_ = nullptr;
  }

 private:
  HBITMAP bitmap_ = nullptr;
};

}  // namespace lxshow
