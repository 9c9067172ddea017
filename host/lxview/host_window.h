// The host window lxview makes: it records what the view forwards to it.
#pragma once

#include <cstdint>

#include "lxviewer/lxviewer.h"

namespace lxview {

struct HostEvents {
  int loadStarts = 0;
  int loadDones = 0;
  uint32_t lastLoadResult = 0;
};

// A top-level window of the given size at the screen's origin.
HWND CreateRecordingHostWindow(int width, int height);
const HostEvents &Events();

}  // namespace lxview
