// Visible areas, exposure after changes, hit testing, and the bridge call
// through which GDI clips window device contexts.
#include "window/visible_area.h"

#include "core/bridge.h"
#include "window/paint.h"

namespace plat::win {
namespace {

// Works out which part of each window shows on the screen, and uses that for clipping, repainting
// and hit testing. A change to the window tree is bracketed: TakeSnapshotLocked before it,
// InvalidateExposedLocked after it, with the comparison feeding InvalidateLocked. Areas are in
// screen coordinates and are moved to client coordinates only for invalidation. Sibling lists run
// topmost first, and both the covering and the hit tests depend on that order.
bool ShownLocked(const Window *w) { return (w->style & WS_VISIBLE) && !w->destroying; }

const std::vector<Window *> &SiblingsLocked(const Window *w) {
  return w->parent ? w->parent->children : S().topLevels;
}

// A hidden window ends the branch, so neither it nor its children get an entry. When shown later
// they count as new and are repainted in full.
void CollectVisibleLocked(const Window *w, VisibilitySnapshot &snap) {
  if (!ShownLocked(w)) return;
  VisibilitySnapshot::Entry entry;
  entry.area = VisibleAreaLocked(w);
  entry.origin = ScreenOriginLocked(w);
  entry.size = SIZE{w->Width(), w->Height()};
  snap.entries.emplace(w, std::move(entry));
  for (const Window *c : w->children) CollectVisibleLocked(c, snap);
}

Window *HitTestChildrenLocked(Window *w, POINT pt) {
  for (Window *c : w->children)
    if (ShownLocked(c) && ShapeLocked(c).Contains(pt.x, pt.y)) return HitTestChildrenLocked(c, pt);
  return w;
}

}  // namespace

RectSet ShapeLocked(const Window *w) {
  RECT rc = ScreenRectLocked(w);
  RectSet shape(rc);
  // The window's region is relative to its own corner, so it is moved to the screen position
  // before the two shapes are intersected.
  if (w->region) {
    RectSet region = w->regionRects;
    region.Offset(rc.left, rc.top);
    shape.Intersect(region);
  }
  return shape;
}

RectSet VisibleAreaLocked(const Window *w, const RECT *within) {
  if (!IsVisibleLocked(w)) return RectSet();
  RectSet area = ShapeLocked(w);
  if (within) area.Intersect(*within);
  for (const Window *c : w->children)
    if (ShownLocked(c)) area.Subtract(ShapeLocked(c));
  // Climbs from the window to its top-level ancestor. At each level the siblings listed before the
  // current window lie above it and are cut away; the break leaves out the window itself and those
  // below. The parent's shape then clips what remains.
  for (const Window *cur = w; cur && !area.IsEmpty(); cur = cur->parent) {
    for (const Window *sibling : SiblingsLocked(cur)) {
      if (sibling == cur) break;
      if (ShownLocked(sibling)) area.Subtract(ShapeLocked(sibling));
    }
    if (cur->parent) area.Intersect(ShapeLocked(cur->parent));
  }
  return area;
}

VisibilitySnapshot TakeSnapshotLocked() {
  VisibilitySnapshot snap;
  for (const Window *top : S().topLevels) CollectVisibleLocked(top, snap);
  return snap;
}

void InvalidateExposedLocked(const VisibilitySnapshot &before) {
  VisibilitySnapshot after = TakeSnapshotLocked();
  for (auto &[window, now] : after.entries) {
    if (now.area.IsEmpty()) continue;
    Window *w = const_cast<Window *>(window);
    RectSet exposed = now.area;
    // Pointers from the earlier snapshot serve only as lookup keys and are never followed, since
    // such a window may have been destroyed since.
    auto old = before.entries.find(window);
    if (old != before.entries.end()) {
      const auto &was = old->second;
      bool moved = was.origin.x != now.origin.x || was.origin.y != now.origin.y;
      bool resized = was.size.cx != now.size.cx || was.size.cy != now.size.cy;
      bool redrawsOnResize = w->cls && (w->cls->info.style & (CS_HREDRAW | CS_VREDRAW));
      // Nothing copies a window's pixels along when it moves, so a moved
      // window repaints all of itself.
      if (!moved && !(resized && redrawsOnResize)) exposed.Subtract(was.area);
    }
    if (exposed.IsEmpty()) continue;
    exposed.Offset(-now.origin.x, -now.origin.y);
    InvalidateLocked(w, exposed, true);
  }
}

// The first match is the topmost, and the search then stays within that window, so a point over
// none of its children yields the window itself.
Window *HitTestLocked(POINT pt) {
  for (Window *top : S().topLevels)
    if (ShownLocked(top) && ShapeLocked(top).Contains(pt.x, pt.y)) return HitTestChildrenLocked(top, pt);
  return nullptr;
}

}  // namespace plat::win

namespace plat {

// Takes the mutex itself, so callers must not already hold it.
bool WindowVisibleArea(HWND wnd, bool, RectSet *area, POINT *origin, const RECT *within) {
  // Windows have no frame here, so the window and its client area coincide.
  std::lock_guard<std::mutex> lock(win::S().mutex);
  const win::Window *w = win::FindLocked(wnd);
  if (!w) return false;
  if (area) *area = win::VisibleAreaLocked(w, within);
  if (origin) *origin = win::ScreenOriginLocked(w);
  return true;
}

}  // namespace plat
