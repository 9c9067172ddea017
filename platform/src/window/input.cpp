// Injected stylus events: hit testing, capture, double clicks.
#include "window/input.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "plat/host.h"
#include "window/clock.h"
#include "window/visible_area.h"

namespace plat::win {
namespace {

constexpr UINT kDoubleClickTimeMs = 500;

bool IsStylusMessage(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_LBUTTONDBLCLK; }

bool StylusMessageQueuedLocked() {
  for (auto &entry : S().queues)
    for (const MSG &m : entry.second->posted)
      if (IsStylusMessage(m.message)) return true;
  return false;
}

bool EnabledChainLocked(const Window *w) {
  for (; w; w = w->parent)
    if (w->style & WS_DISABLED) return false;
  return true;
}

// Where an event goes: to the window holding an explicit capture; else,
// while a stroke is in progress, to the window that took its down (as on a
// touch screen, wherever the stylus is now); else to the window under it.
Window *TargetLocked(const StylusEvent &ev) {
  State &s = S();
  if (s.capture) {
    if (Window *w = FindLocked(s.capture)) return w;
    s.capture = nullptr;
  }
  if (ev.kind != StylusKind::kDown && s.stylusOwned) {
    Window *w = s.stylusOwner ? FindLocked(s.stylusOwner) : nullptr;
    // The stroke's window is gone or disabled: the rest of the stroke is
    // nobody's.
    return w && EnabledChainLocked(w) ? w : nullptr;
  }
  Window *w = HitTestLocked(ev.pt);
  // A disabled window, or one inside a disabled parent, takes no input.
  return w && EnabledChainLocked(w) ? w : nullptr;
}

// Stylus messages carry client coordinates as 16-bit signed numbers; a
// point beyond that range (a stroke far outside its window) saturates
// instead of wrapping round to the other side.
int ClientCoordinate(int screen, int origin) {
  const int64_t value = static_cast<int64_t>(screen) - origin;
  return static_cast<int>(std::clamp<int64_t>(value, PLAT_COORD_MIN, PLAT_COORD_MAX));
}

bool IsDoubleClickLocked(const StylusEvent &ev, const Window *target) {
  const State &s = S();
  return s.lastDownValid && s.lastDownWnd == target->handle && ev.time - s.lastDownTime <= kDoubleClickTimeMs &&
         std::abs(ev.pt.x - s.lastDownPt.x) <= PLAT_DOUBLECLICK_DISTANCE &&
         std::abs(ev.pt.y - s.lastDownPt.y) <= PLAT_DOUBLECLICK_DISTANCE && target->cls &&
         (target->cls->info.style & CS_DBLCLKS);
}

void Inject(StylusKind kind, int x, int y) {
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().stylus.push_back(StylusEvent{kind, POINT{x, y}, plat::clock::NowMs()});
  }
  S().changed.notify_all();
}

}  // namespace

bool StylusPendingLocked() { return !S().stylus.empty() || StylusMessageQueuedLocked(); }

bool ResolveStylusLocked() {
  State &s = S();
  if (s.stylus.empty() || StylusMessageQueuedLocked()) return false;
  StylusEvent ev = s.stylus.front();
  s.stylus.pop_front();
  Window *target = TargetLocked(ev);
  UINT msg = WM_MOUSEMOVE;
  WPARAM wp = 0;
  switch (ev.kind) {
    case StylusKind::kDown:
      s.stylusDown = true;
      s.stylusOwned = target != nullptr;
      s.stylusOwner = target ? target->handle : nullptr;
      wp = MK_LBUTTON;
      msg = WM_LBUTTONDOWN;
      if (target && IsDoubleClickLocked(ev, target)) {
        // A third tap starts a new pair instead of making another double click.
        msg = WM_LBUTTONDBLCLK;
        s.lastDownValid = false;
      } else {
        s.lastDownValid = target != nullptr;
        s.lastDownTime = ev.time;
        s.lastDownPt = ev.pt;
        s.lastDownWnd = target ? target->handle : nullptr;
      }
      break;
    case StylusKind::kMove:
      wp = s.stylusDown ? MK_LBUTTON : 0;
      break;
    case StylusKind::kUp:
      s.stylusDown = false;
      s.stylusOwned = false;
      s.stylusOwner = nullptr;
      msg = WM_LBUTTONUP;
      break;
  }
  ThreadQueue *q = target ? QueueLocked(target->thread) : nullptr;
  if (!q) return true;
  POINT origin = ScreenOriginLocked(target);
  MSG m{};
  m.hwnd = target->handle;
  m.message = msg;
  m.wParam = wp;
  m.lParam = MAKELPARAM(ClientCoordinate(ev.pt.x, origin.x), ClientCoordinate(ev.pt.y, origin.y));
  m.time = static_cast<DWORD>(ev.time);
  m.pt = ev.pt;
  q->posted.push_back(m);
  s.changed.notify_all();
  return true;
}

}  // namespace plat::win

PLATAPI UINT GetDoubleClickTime(void) { return plat::win::kDoubleClickTimeMs; }

namespace plathost {

void StylusDown(int x, int y) { plat::win::Inject(plat::win::StylusKind::kDown, x, y); }
void StylusMove(int x, int y) { plat::win::Inject(plat::win::StylusKind::kMove, x, y); }
void StylusUp(int x, int y) { plat::win::Inject(plat::win::StylusKind::kUp, x, y); }

}  // namespace plathost
