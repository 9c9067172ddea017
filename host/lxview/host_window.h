// The host window lxview makes: it paints its own background (black), so
// nothing stale stays around the view, and records what the view forwards
// to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "args.h"
#include "component_loader.h"
#include "lxviewer/lxviewer.h"

namespace lxview {

struct HostEvents {
  int loadStarts = 0;
  int loadDones = 0;
  uint32_t lastLoadResult = 0;
  // WM_PHOTO_REDRAW messages received while a load ran (from its start to
  // its end): one per band of a band-wise JPEG load.
  int bands = 0;
  // WM_VIEW_SLIDESHOWSTOP: how many, and the path the last one carried.
  int slideshowStops = 0;
  std::u16string lastStopPath;
};

// A top-level window of the given size at the screen's origin.
HWND CreateRecordingHostWindow(int width, int height);
const HostEvents &Events();

// The recording host window at the options' screen size and a viewer
// handle that follows the options' orientation setting. When either cannot
// be made, a line on standard error, nothing kept, and false.
bool MakeHostAndHandle(const LxViewerApi &api, const Options &o, HWND *host, LXHANDLE *handle);
// The view in the options' rectangle (default: all of the host window).
// When it cannot be made: a line on standard error, the handle
// uninitialised, and null.
HWND MakeView(const LxViewerApi &api, LXHANDLE handle, HWND host, const Options &o);
// The host window's text (the drag readout) in UTF-8; empty when it has
// none.
std::string HostText(HWND host);

// Screens to save while the next load runs: when the view forwards the
// shot's band, the view is painted at once and the screen written to the
// shot's path. `view` is the view window. Failures to write are counted.
void ShootBands(HWND view, std::vector<BandShot> shots);
int FailedBandShots();

}  // namespace lxview
