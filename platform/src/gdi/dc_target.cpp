#include "gdi/dc_target.h"

#include "core/bridge.h"
#include "gdi/screen.h"
#include "gdi/window_area.h"

// The window system provides the visible area. The reference is weak so
// that GDI (memory DCs and the screen DC) also works in a build without
// the window system; a window DC then fails to draw.
namespace plat {
bool WindowVisibleArea(HWND wnd, bool clientOnly, RectSet *area, POINT *origin, const RECT *within)
    __attribute__((weak));
}

namespace plat::gdi {

bool VisibleArea(HWND wnd, bool clientOnly, RectSet *area, POINT *origin, const RECT *within) {
  if (!&plat::WindowVisibleArea) return false;
  return plat::WindowVisibleArea(wnd, clientOnly, area, origin, within);
}

bool DcAccess::QueryDc(HDC dc, Query *q) {
  HWND wnd = nullptr;
  bool clientOnly = true;
  // A paint's DC draws only inside its update region (fixed when the DC
  // is made): the visible area is needed only within its bounds.
  bool clipped = false;
  RECT within{};
  {
    std::lock_guard<std::mutex> lock(GdiMutex());
    DeviceContext *d = FindDc(dc);
    if (!d) return false;
    if (d->memory) return true;
    wnd = d->wnd;
    clientOnly = d->clientOnly;
    if (d->extraClip) {
      clipped = true;
      within = d->extraClip->Bounds();
    }
  }
  q->window = true;
  if (!wnd) {
    q->wholeScreen = true;
    return true;
  }
  return VisibleArea(wnd, clientOnly, &q->area, &q->origin, clipped ? &within : nullptr);
}

bool DcAccess::Resolve(HDC dc, const Query &q, DrawTarget *t) {
  DeviceContext *d = FindDc(dc);
  if (!d) return false;  // deleted while the window system was asked
  t->dc = d;
  if (d->memory) {
    Bitmap *b = FindBitmap(ToHandle<HBITMAP>(d->bitmap));
    if (!b) return false;
    t->surface = b->surface;
    t->origin = POINT{0, 0};
    t->clip = RectSet(RECT{0, 0, b->surface.width, b->surface.height});
  } else {
    t->surface = ScreenSurface();
    RECT screen{0, 0, t->surface.width, t->surface.height};
    if (q.wholeScreen) {
      t->origin = POINT{0, 0};
      t->clip = RectSet(screen);
    } else {
      t->origin = q.origin;
      t->clip = q.area;
      t->clip.Intersect(screen);
    }
    if (d->extraClip) t->clip.Intersect(*d->extraClip);
    MarkScreenDrawn();
  }
  if (d->clipRegion) {
    RectSet r = *d->clipRegion;
    r.Offset(t->origin.x, t->origin.y);
    t->clip.Intersect(r);
  }
  return true;
}

DcAccess::DcAccess(HDC first, HDC second) {
  Query q[2];
  if (!QueryDc(first, &q[0])) return;
  if (second && !QueryDc(second, &q[1])) return;
  lock_ = std::unique_lock<std::mutex>(GdiMutex());
  if (!Resolve(first, q[0], &targets_[0])) return;
  if (second && !Resolve(second, q[1], &targets_[1])) return;
  ok_ = true;
}

}  // namespace plat::gdi
