// One timer of a window, owned by one object: started, stopped and told of
// its firing only through the owner, which stops it when it goes. Whether
// it runs is the owner's answer, so no caller arms or kills the timer
// behind another's back.
#pragma once

#include "plat/platform.h"

class WindowTimer {
 public:
  WindowTimer(UINT_PTR id, UINT milliseconds) : id_(id), milliseconds_(milliseconds) {}
  ~WindowTimer() { Stop(); }
  WindowTimer(const WindowTimer &) = delete;
  WindowTimer &operator=(const WindowTimer &) = delete;

  // Starts the timer on the window, or restarts it from now.
  void Start(HWND wnd) {
    Stop();
    running_ = SetTimer(wnd, id_, milliseconds_, nullptr);
    if (running_) wnd_ = wnd;
  }
  void Stop() {
    if (running_) KillTimer(wnd_, id_);
    running_ = 0;
    wnd_ = nullptr;
  }
  // For WM_TIMER: true when the message is this timer's, which then stops
  // (it fires once per start).
  bool Fired(UINT_PTR id) {
    if (id != id_) return false;
    Stop();
    return true;
  }
  bool Running() const { return running_ != 0; }
  UINT_PTR Id() const { return id_; }

 private:
  UINT_PTR id_;
  UINT milliseconds_;
  HWND wnd_ = nullptr;
  UINT_PTR running_ = 0;  // SetTimer's result while the timer runs
};
