#include "actions.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "plat/host.h"

namespace lxview {

// A settle is bounded in real time so a hung view cannot hang lxview.
constexpr DWORD kSettleLimitMs = 60000;

namespace {

// A point DX, DY away from 'from', worked out in 64 bits and clamped to the
// coordinates the platform's stylus messages can carry.
POINT Offset(POINT from, int dx, int dy) {
  const auto clamp = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, PLAT_COORD_MIN, PLAT_COORD_MAX)); };
  return POINT{clamp(int64_t{from.x} + dx), clamp(int64_t{from.y} + dy)};
}

}  // namespace

bool Settle() {
  if (plathost::PumpUntilIdle(kSettleLimitMs)) return true;
  std::fprintf(stderr, "lxview: the view did not settle\n");
  return false;
}

void ActionRunner::Run(const std::vector<Action> &actions) {
  for (const Action &action : actions) {
    RunOne(action);
    Settle();
  }
}

POINT ActionRunner::ViewCentre() const {
  RECT rc = {0, 0, 0, 0};
  GetWindowRect(view_, &rc);
  return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void ActionRunner::SpaceStylus() {
  if (!hadDown_) return;
  const DWORD elapsed = GetTickCount() - lastDown_;
  const DWORD needed = GetDoubleClickTime() + 1;
  if (elapsed < needed) plathost::AdvanceClock(needed - elapsed);
}

void ActionRunner::NoteDown() {
  hadDown_ = true;
  lastDown_ = GetTickCount();
}

void ActionRunner::RunOne(const Action &action) {
  switch (action.kind) {
    case Action::kZoomIn:
      api_.Zoom(handle_, 1);
      break;
    case Action::kZoomOut:
      api_.Zoom(handle_, 0);
      break;
    case Action::kZoomOne:
      api_.Zoom10(handle_);
      break;
    case Action::kCommand:
      SendMessageW(view_, WM_COMMAND, static_cast<WPARAM>(action.a), 0);
      break;
    case Action::kRotate:
      api_.Rotate(handle_, action.a);
      break;
    case Action::kDrag: {
      SpaceStylus();
      const POINT c = ViewCentre();
      plathost::StylusDown(c.x, c.y);
      NoteDown();
      Settle();
      const POINT to = Offset(c, action.a, action.b);
      plathost::StylusMove(to.x, to.y);
      Settle();
      plathost::StylusUp(to.x, to.y);
      break;
    }
    case Action::kDoubleTap: {
      SpaceStylus();
      const POINT c = ViewCentre();
      plathost::StylusDown(c.x, c.y);
      plathost::StylusUp(c.x, c.y);
      Settle();
      plathost::StylusDown(c.x, c.y);
      NoteDown();
      plathost::StylusUp(c.x, c.y);
      break;
    }
    case Action::kTap:
      SpaceStylus();
      plathost::StylusDown(action.a, action.b);
      NoteDown();
      plathost::StylusUp(action.a, action.b);
      break;
    case Action::kWait:
      plathost::RunFor(static_cast<DWORD>(action.a));
      break;
    case Action::kButton:
      // Refused when the command line is read; there are no skin buttons yet.
      break;
  }
}

}  // namespace lxview
