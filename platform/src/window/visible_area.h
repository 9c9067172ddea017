// What of each window shows on the screen, how a change of the window tree
// exposes parts that must be repainted, and which window lies under a
// point.
#pragma once

#include <unordered_map>

#include "window/win_state.h"

namespace plat::win {

// Under the lock: the window's own shape in screen coordinates (its
// rectangle, cut to its region when it has one).
RectSet ShapeLocked(const Window *w);
// Under the lock: the visible part of the window in screen coordinates:
// its shape within every ancestor's shape, minus its visible children and
// the visible siblings above it and above each ancestor. Empty when hidden.
// With 'within', only its part inside that rectangle.
RectSet VisibleAreaLocked(const Window *w, const RECT *within = nullptr);

// The visible areas of all windows at one moment, to compare against after
// a change of geometry, z-order, visibility or shape.
struct VisibilitySnapshot {
  struct Entry {
    RectSet area;
    POINT origin{};
    SIZE size{};
  };
  std::unordered_map<const Window *, Entry> entries;
};
VisibilitySnapshot TakeSnapshotLocked();
// Invalidates (with erase) what became visible since the snapshot: for a
// window that moved on the screen, or was resized and whose class redraws
// on resize, all of its visible area; for the others the newly visible
// part. Wakes the owning threads.
void InvalidateExposedLocked(const VisibilitySnapshot &before);

// Under the lock: the deepest visible window whose shape contains the
// screen point, or null.
Window *HitTestLocked(POINT screen);

}  // namespace plat::win
