// ClockRunner: the one place where lxview moves the manual clock, and the
// recording of the screen as it goes (--record DIR, --animation FILE,
// --step MS).
//
// Time is counted from the command's start. While the clock runs, lxview
// stops at every multiple of the step, settles (no load, frame step,
// transition step or paint pending) and writes the screen as
// DIR/tNNNNNNN.png, NNNNNNN the time in ms, zero-padded to 7 digits, and
// as the next frame of the animation. Where the clock moved past several
// multiples at once (a stylus action's spacing, or a handler that slept on
// the window's thread), each of them gets the screen as it stands once
// lxview has settled after the move. Without recording, the clock moves
// exactly the same way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "apng_writer.h"
#include "plat/types.h"

namespace lxview {

struct Recording {
  std::string dir;        // the screens as PNG files; empty: none
  std::string animation;  // the screens as one animated PNG; empty: none
  int stepMs = 10;
  bool On() const { return !dir.empty() || !animation.empty(); }
};

class ClockRunner {
 public:
  explicit ClockRunner(Recording recording = {});
  ~ClockRunner();
  ClockRunner(const ClockRunner &) = delete;
  ClockRunner &operator=(const ClockRunner &) = delete;

  // The command starts now; the recording's folder is made. False, with a
  // line on standard error, when it cannot be.
  bool Begin();
  // Settles and writes the screen at every multiple of the step up to now
  // that has none yet (at the start: time 0).
  void Record();
  // Runs the manual clock for ms: timers fire at their times.
  void Run(DWORD ms);
  // Moves the clock on by ms at once; timers due by then fire in the
  // settle that follows.
  void Jump(DWORD ms);
  // Ends the recording (the animation's last frame lasts one step). False
  // when a screen could not be written; a line on standard error says
  // which.
  bool Finish();

 private:
  // The time since the command started.
  uint64_t Elapsed() const;
  bool WriteScreens(uint64_t upToMs);

  Recording recording_;
  DWORD start_ = 0;
  uint64_t next_ = 0;  // the next multiple of the step to be written
  bool ok_ = true;
  std::unique_ptr<ApngWriter> animation_;
};

}  // namespace lxview
