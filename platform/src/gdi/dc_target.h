// Where a device context draws: the surface, the position of its logical
// origin on that surface and the clip, worked out at every drawing call
// so that window DCs follow moves, z-order and regions.
#pragma once

#include <mutex>

#include "core/rect_set.h"
#include "gdi/gdi_objects.h"
#include "gdi/surface.h"

namespace plat::gdi {

struct DrawTarget {
  DeviceContext *dc = nullptr;
  Surface surface;
  POINT origin{0, 0};  // surface position of logical (0, 0)
  RectSet clip;        // surface coordinates

  // Logical to surface coordinates.
  RECT ToSurface(const RECT &rc) const {
    return RECT{AddClamped(rc.left, origin.x), AddClamped(rc.top, origin.y), AddClamped(rc.right, origin.x),
                AddClamped(rc.bottom, origin.y)};
  }
};

// Opens up to two device contexts for one drawing call. It first asks the
// window system for the visible area of window DCs (without holding the
// GDI lock, as the bridge requires), then takes the GDI lock and resolves
// the targets. ok() is false when a DC is invalid, its window is gone, or
// a memory DC has no bitmap.
class DcAccess {
 public:
  explicit DcAccess(HDC first, HDC second = nullptr);
  bool ok() const { return ok_; }
  DrawTarget &first() { return targets_[0]; }
  DrawTarget &second() { return targets_[1]; }

 private:
  struct Query {
    bool window = false;
    bool wholeScreen = false;
    RectSet area;
    POINT origin{0, 0};
  };
  static bool QueryDc(HDC dc, Query *q);
  static bool Resolve(HDC dc, const Query &q, DrawTarget *t);

  std::unique_lock<std::mutex> lock_;
  DrawTarget targets_[2];
  bool ok_ = false;
};

}  // namespace plat::gdi
