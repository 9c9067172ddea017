// The window system's answer to "where may this window draw?".
#pragma once

#include "core/rect_set.h"
#include "plat/types.h"

namespace plat::gdi {

// plat::WindowVisibleArea when the window system is part of the build,
// else false. Never call it while holding GdiMutex.
bool VisibleArea(HWND wnd, bool clientOnly, RectSet *area, POINT *origin, const RECT *within = nullptr);

}  // namespace plat::gdi
