// Changes of the window tree shared by creation, destruction and
// positioning.
#pragma once

#include "window/win_state.h"

namespace plat::win {

// Under the lock: the list of windows the window is ordered among.
std::vector<Window *> &SiblingListLocked(Window *w);
// Under the lock: moves the window within its siblings by SetWindowPos's
// rules for 'insertAfter' (HWND_TOP, HWND_BOTTOM, HWND_TOPMOST,
// HWND_NOTOPMOST or a sibling to place it below).
void ReorderLocked(Window *w, HWND insertAfter);
// Under the lock: inserts a new or re-parented window at the top of its
// siblings (below any topmost top-level windows).
void InsertOnTopLocked(Window *w);

}  // namespace plat::win
