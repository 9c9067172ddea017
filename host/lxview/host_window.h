// The host window lxview makes: it records what the view forwards to it.
#pragma once

#include <cstdint>
#include <string>

#include "lxviewer/lxviewer.h"

namespace lxview {

struct HostEvents {
  int loadStarts = 0;
  int loadDones = 0;
  uint32_t lastLoadResult = 0;
  // WM_VIEW_SLIDESHOWSTOP: how many, and the path the last one carried.
  int slideshowStops = 0;
  std::u16string lastStopPath;
};

// A top-level window of the given size at the screen's origin.
HWND CreateRecordingHostWindow(int width, int height);
const HostEvents &Events();

}  // namespace lxview
