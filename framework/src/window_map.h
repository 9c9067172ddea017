// The framework's native-window-to-object map. Kept apart from the
// window's own slots (GWL_USERDATA belongs to the window's class), guarded
// by a mutex so any thread may look a window up.
#pragma once

#include "afx/framework.h"

namespace afx {

CWnd *LookupWindow(HWND wnd);
void MapWindow(HWND wnd, CWnd *object);
// Removes the entry only while it still names 'object'.
void UnmapWindow(HWND wnd, const CWnd *object);

}  // namespace afx
