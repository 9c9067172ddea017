#include "host_window.h"

#include "plat/host.h"

namespace lxview {
namespace {

HostEvents events;

LRESULT HostProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PHOTO_LOADSTART:
      ++events.loadStarts;
      return 0;
    case WM_PHOTO_LOADDONE:
      ++events.loadDones;
      events.lastLoadResult = static_cast<uint32_t>(lp);
      return 0;
    case WM_VIEW_SLIDESHOWSTOP:
      ++events.slideshowStops;
      events.lastStopPath = wp ? reinterpret_cast<const char16_t *>(wp) : u"";
      return 0;
    default:
      return DefWindowProcW(wnd, msg, wp, lp);
  }
}

}  // namespace

HWND CreateRecordingHostWindow(int width, int height) {
  return plathost::CreateHostWindow(0, 0, width, height, u"", &HostProc);
}

const HostEvents &Events() { return events; }

}  // namespace lxview
