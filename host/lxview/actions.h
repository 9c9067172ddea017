// Running the actions of `lxview view` against a loaded component.
#pragma once

#include <vector>

#include "args.h"
#include "clock_runner.h"
#include "lxviewer/lxviewer.h"

namespace lxview {

// Runs each action and lets the view settle after it (no load, no frame
// step, no paint pending). Stylus actions are spaced on the clock so that
// consecutive taps never make a double click. The clock moves only
// through `clock` (wait, hold and the spacing), which records the screen
// when asked to.
class ActionRunner {
 public:
  ActionRunner(const LxViewerApi &api, LXHANDLE handle, HWND view, ClockRunner &clock)
      : api_(api), handle_(handle), view_(view), clock_(clock) {}
  // False when an action failed (a skin button that is missing or
  // hidden), with a line on standard error; the actions after it are not
  // run.
  bool Run(const std::vector<Action> &actions);

 private:
  bool RunOne(const Action &action);
  // Presses and releases the view's skin button of the command id.
  bool PressButton(int id);
  // Advances the clock past the double-click time of the last stylus down.
  void SpaceStylus();
  void NoteDown();
  POINT ViewCentre() const;

  const LxViewerApi &api_;
  LXHANDLE handle_;
  HWND view_;
  ClockRunner &clock_;
  bool hadDown_ = false;
  DWORD lastDown_ = 0;
};

// Pumps until nothing is left to do; false when that took too long.
bool Settle();

}  // namespace lxview
