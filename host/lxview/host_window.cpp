#include "host_window.h"

#include <cstdio>

#include "plat/host.h"
#include "result_text.h"

namespace lxview {
namespace {

HostEvents events;
bool loading = false;

HWND shotView = nullptr;
std::vector<BandShot> shots;
int failedShots = 0;

// The view has forwarded the redraw of a new band and the load thread
// waits for it: the picture's buffer holds what has arrived so far. The
// view paints it now, not when the queue is idle, and the screen is saved.
void ShootBand(int band) {
  for (const BandShot &shot : shots) {
    if (shot.band != band) continue;
    InvalidateRect(shotView, nullptr, FALSE);
    UpdateWindow(shotView);
    if (!plathost::SaveScreenPng(shot.path)) {
      ReportFailure(shot.path, "cannot be written");
      ++failedShots;
    }
  }
}

LRESULT HostProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: {
      // The device context of the paint is clipped to what needs painting
      // outside the view.
      RECT rc;
      GetClientRect(wnd, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      return 1;
    }
    case WM_PHOTO_LOADSTART:
      ++events.loadStarts;
      loading = true;
      return 0;
    case WM_PHOTO_REDRAW:
      if (loading) {
        ++events.bands;
        if (shotView) ShootBand(events.bands);
      }
      return 0;
    case WM_PHOTO_LOADDONE:
      ++events.loadDones;
      events.lastLoadResult = static_cast<uint32_t>(lp);
      loading = false;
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
  // No title of its own: the window text is the view's drag readout.
  return plathost::CreateHostWindow(0, 0, width, height, u"", &HostProc);
}

const HostEvents &Events() { return events; }

bool MakeHostAndHandle(const LxViewerApi &api, const Options &o, HWND *host, LXHANDLE *handle) {
  *host = CreateRecordingHostWindow(o.width, o.height);
  *handle = *host ? api.Init() : nullptr;
  if (!*host || !*handle) {
    std::fprintf(stderr, "lxview: cannot make the host window or the viewer handle\n");
    if (*host) DestroyWindow(*host);
    *host = nullptr;
    return false;
  }
  if (o.orient) api.SetOrientation(*handle, 1);
  return true;
}

HWND MakeView(const LxViewerApi &api, LXHANDLE handle, HWND host, const Options &o) {
  const int x = o.haveView ? o.viewX : 0, y = o.haveView ? o.viewY : 0;
  const int w = o.haveView ? o.viewWidth : o.width, h = o.haveView ? o.viewHeight : o.height;
  HWND view = api.CreateView(handle, host, x, y, w, h, o.colour);
  if (!view) {
    std::fprintf(stderr, "lxview: cannot make the view\n");
    api.UnInit(handle);
  }
  return view;
}

std::string HostText(HWND host) {
  // The platform's UTF-8 conversion: a lone surrogate becomes U+FFFD.
  const std::u16string text = plathost::WindowText(host);
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
  return out;
}

void ShootBands(HWND view, std::vector<BandShot> list) {
  shotView = view;
  shots = std::move(list);
}

int FailedBandShots() { return failedShots; }

}  // namespace lxview
