#include "host_window.h"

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

std::string HostText(HWND host) {
  std::string text;
  const std::u16string wide = plathost::WindowText(host);
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // an unpaired half
    }
    if (c < 0x80) {
      text.push_back(char(c));
    } else if (c < 0x800) {
      text.push_back(char(0xC0 | (c >> 6)));
      text.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      text.push_back(char(0xE0 | (c >> 12)));
      text.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      text.push_back(char(0x80 | (c & 0x3F)));
    } else {
      text.push_back(char(0xF0 | (c >> 18)));
      text.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      text.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      text.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return text;
}

void ShootBands(HWND view, std::vector<BandShot> list) {
  shotView = view;
  shots = std::move(list);
}

int FailedBandShots() { return failedShots; }

}  // namespace lxview
