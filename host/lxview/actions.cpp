#include "actions.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "plat/host.h"

namespace lxview {
namespace {

const char *ButtonName(int id) {
  switch (id) {
    case 4001: return "in";
    case 4002: return "out";
    default: return "one";
  }
}

// Where the stylus presses a button: the point of its window rectangle
// nearest the centre that hits the button itself, so a shaped button is
// pressed inside its shape and not through a see-through part. False when
// no point of it is hit (covered, or a shape of nothing).
bool PressPoint(HWND button, POINT *at) {
  RECT rc = {0, 0, 0, 0};
  GetWindowRect(button, &rc);
  const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
  long best = -1;
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int x = rc.left; x < rc.right; ++x) {
      const long d = long(x - cx) * (x - cx) + long(y - cy) * (y - cy);
      if ((best >= 0 && d >= best) || WindowFromPoint(POINT{x, y}) != button) continue;
      best = d;
      *at = POINT{x, y};
    }
  }
  return best >= 0;
}

}  // namespace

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

bool ActionRunner::Run(const std::vector<Action> &actions) {
  for (const Action &action : actions) {
    const bool ok = RunOne(action);
    Settle();
    if (!ok) return false;
  }
  return true;
}

bool ActionRunner::PressButton(int id) {
  HWND button = GetDlgItem(view_, id);
  const char *problem = !button                    ? "the view has no such skin button"
                        : !IsWindowVisible(button) ? "the view's skin button is hidden"
                                                   : nullptr;
  POINT at = {0, 0};
  if (!problem && !PressPoint(button, &at)) problem = "the view's skin button cannot be reached";
  if (problem) {
    std::fprintf(stderr, "lxview: btn:%s: %s\n", ButtonName(id), problem);
    return false;
  }
  SpaceStylus();
  plathost::StylusDown(at.x, at.y);
  NoteDown();
  Settle();
  plathost::StylusUp(at.x, at.y);
  return true;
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
  if (elapsed < needed) clock_.Jump(needed - elapsed);
}

void ActionRunner::NoteDown() {
  hadDown_ = true;
  lastDown_ = GetTickCount();
}

bool ActionRunner::RunOne(const Action &action) {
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
    case Action::kHold:
      SpaceStylus();
      plathost::StylusDown(action.a, action.b);
      NoteDown();
      Settle();
      clock_.Run(static_cast<DWORD>(action.c));
      plathost::StylusUp(action.a, action.b);
      break;
    case Action::kWait:
      clock_.Run(static_cast<DWORD>(action.a));
      break;
    case Action::kButton:
      return PressButton(action.a);
  }
  return true;
}

}  // namespace lxview
