// The default handling of messages.
#include <algorithm>

#include "plat/gdi.h"
#include "plat/system.h"
#include "window/paint.h"

using namespace plat::win;

namespace {

// DefWindowProcW answers the messages a window procedure passes on, working on the text, font and
// class brush kept in the Window record. That record is read or changed under the window system's
// lock, while drawing and calls to other window functions are made after the lock is released.
// Messages without a case return 0.
LRESULT CopyText(HWND wnd, LPWSTR buffer, int max) {
  if (!buffer || max <= 0) return 0;
  return GetWindowTextW(wnd, buffer, max);
}

LRESULT StoreText(HWND wnd, LPCWSTR text) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window *w = FindLocked(wnd);
  if (!w) return FALSE;
  w->text = text ? std::u16string(text) : std::u16string();
  return TRUE;
}

// Fills the client area with the class's background brush, if it has one.
LRESULT EraseBackground(HWND wnd, HDC dc) {
  HBRUSH brush = nullptr;
  RECT client{};
  {
    // Brush and size are copied out under the lock so that FillRect can run without it.
    std::lock_guard<std::mutex> lock(S().mutex);
    Window *w = FindLocked(wnd);
    if (!w || !w->cls) return 0;
    brush = w->cls->info.hbrBackground;
    client = RECT{0, 0, w->Width(), w->Height()};
  }
  // Returning 0 reports that nothing was erased, for a class without a brush as for a null DC.
  if (!brush || !dc) return 0;
  FillRect(dc, &client, brush);
  return 1;
}

}  // namespace

PLATAPI LRESULT DefWindowProcW(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Painting nothing still validates the window; otherwise its update area would remain and
      // NextMessageLocked would keep producing WM_PAINT.
      BeginPaint(wnd, &ps);
      EndPaint(wnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return EraseBackground(wnd, reinterpret_cast<HDC>(wp));
    case WM_SETTEXT:
      return StoreText(wnd, reinterpret_cast<LPCWSTR>(lp));
    case WM_GETTEXT:
      return CopyText(wnd, reinterpret_cast<LPWSTR>(lp), static_cast<int>(wp));
    case WM_GETTEXTLENGTH:
      return GetWindowTextLengthW(wnd);
    case WM_SETFONT: {
      // Kept for every window, so that any class can hand its font on.
      {
        std::lock_guard<std::mutex> lock(S().mutex);
        if (Window *w = FindLocked(wnd)) w->font = reinterpret_cast<HFONT>(wp);
      }
      // The low word of lp is the sender's request for an immediate redraw with the new font.
      if (LOWORD(lp)) InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT: {
      std::lock_guard<std::mutex> lock(S().mutex);
      Window *w = FindLocked(wnd);
      return w ? reinterpret_cast<LRESULT>(w->font) : 0;
    }
    case WM_CLOSE:
      DestroyWindow(wnd);
      return 0;
    default:
      return 0;
  }
}
