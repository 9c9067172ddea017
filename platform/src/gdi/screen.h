// The framebuffer screen: a top-down surface of the host's size and depth.
#pragma once

#include "gdi/surface.h"

namespace plat::gdi {

// Both require GdiMutex. A 240 x 320 RGB565 screen exists before the host
// sets one up.
const Surface &ScreenSurface();
// Replaces the screen (cleared to black); false for a depth other than
// 16, 24 or 32 or a size that is not positive or too large.
bool ResizeScreen(int width, int height, int bitsPerPixel);

// Both require GdiMutex. The screen's generation counts the drawing calls
// that targeted it (and every resize), so a host can tell whether the
// screen changed since it last looked. A call that only reads the screen
// (GetPixel) counts too: a spare redraw costs less than a missed one.
// Marking also wakes the host (core/host_wake.h).
void MarkScreenDrawn();
uint64_t ScreenGeneration();

}  // namespace plat::gdi
