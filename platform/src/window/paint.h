// The paint cycle's shared pieces: update regions and finding a window that
// needs painting.
#pragma once

#include "window/win_state.h"

namespace plat::win {

// Under the lock: adds a region (client coordinates) to the window's update
// region, clipped to its client area. Hidden windows are left alone: they
// are invalidated as a whole when they become visible. Notifies waiters.
void InvalidateLocked(Window *w, const RectSet &client, bool erase);
void InvalidateAllLocked(Window *w, bool erase);
// Under the lock: the first window of the thread (parents before children)
// that is visible and has something to paint, or null.
Window *FindPaintTargetLocked(DWORD thread, HWND filter);

}  // namespace plat::win
