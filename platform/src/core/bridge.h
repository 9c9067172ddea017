// How the window system and GDI, two parts of the platform layer, reach
// each other. Neither side calls the other while holding its own lock.
#pragma once

#include "core/rect_set.h"
#include "plat/types.h"

namespace plat {

// ---- provided by the window system (platform/src/window)

// The part of a window that drawing may touch, in screen coordinates: its
// client area (or whole window) intersected with every ancestor's client
// area and with its window region, minus its visible children and the
// visible siblings above it and above each ancestor. *origin receives the
// screen position of the client area's (or window's) top-left corner.
// Returns false for an invalid handle; a hidden window yields an empty set.
// With 'within' (screen coordinates) only the part inside that rectangle
// is made: a caller that clips to it anyway (a paint's update region)
// spares cutting the whole window around its children.
bool WindowVisibleArea(HWND wnd, bool clientOnly, RectSet *area, POINT *origin, const RECT *within = nullptr);

// ---- provided by GDI (platform/src/gdi)

// A device context drawing onto a window: like GetDC (clientOnly) or
// GetWindowDC, further clipped to 'extraClip' (screen coordinates) when it is
// non-null. BeginPaint passes the update region. The visible area is
// recomputed at every drawing call, so the DC follows moves and z-order.
HDC CreateWindowDeviceContext(HWND wnd, bool clientOnly, const RectSet *extraClip);
// The rectangles of a region handle; false for an invalid handle.
bool RegionRects(HRGN rgn, RectSet *out);
// Frees a region handle (window regions are owned by their window).
void DestroyRegion(HRGN rgn);
// Screen size in pixels.
void ScreenSize(int *width, int *height);

}  // namespace plat
