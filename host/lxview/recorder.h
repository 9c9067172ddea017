// Recording the screen while lxview runs the manual clock (--record DIR,
// --step MS): after every step the view is left to settle and the screen
// is written as DIR/tNNNNNNN.png, NNNNNNN being the manual time in ms
// since the command started, zero-padded to 7 digits.
#pragma once

#include <string>

#include "plat/platform.h"

namespace lxview {

class Recorder {
 public:
  // Frames go to folder (made when missing) at every multiple of step ms
  // after start (a GetTickCount value).
  Recorder(std::string folder, DWORD step, DWORD start);

  // Makes the folder; false with a line on standard error when it cannot.
  bool Prepare() const;
  // Runs the clock for milliseconds like plathost::RunFor, stopping at
  // each multiple of the step to settle and write a frame.
  void RunFor(DWORD milliseconds);
  // Frames that could not be written.
  int Failures() const { return failures_; }

 private:
  void Save(DWORD at);

  std::string folder_;
  DWORD step_;
  DWORD start_;
  int failures_ = 0;
};

}  // namespace lxview
