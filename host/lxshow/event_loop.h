// lxshow's event loop: it sleeps in SDL_WaitEventTimeout until a desktop
// event, the platform's wake hook (a load thread's message, a timer set
// from another thread) or the next platform timer, then handles the
// desktop events, pumps the platform with PeekMessageW and redraws the
// window when the platform's screen changed. It never spins.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "desktop_window.h"
#include "viewer_session.h"

namespace lxshow {

class EventLoop {
 public:
  // With 'status', a line of name=value fields goes to standard output
  // whenever what lxshow shows changed and no load is pending (for scripts
  // and the desktop tests).
  EventLoop(ViewerSession &session, DesktopWindow &window, bool status, bool quitWhenSettled = false);
  ~EventLoop();
  EventLoop(const EventLoop &) = delete;
  EventLoop &operator=(const EventLoop &) = delete;

  // Runs until q, Escape or the window's close; returns the exit status.
  int Run();

 private:
  // Handles the platform's pending messages; false when it stopped for the
  // time budget with some left, so the window is redrawn meanwhile.
  bool Pump();
  void Handle(const SDL_Event &e);
  void OnKey(const SDL_KeyboardEvent &key);
  void OnText(const char *text);
  void OnButton(const SDL_MouseButtonEvent &button);
  void FlushMove();
  void PrintStatus();

  ViewerSession &session_;
  DesktopWindow &window_;
  const bool status_;
  const bool quitWhenSettled_;
  bool quit_ = false;
  bool redraw_ = true;
  bool leftDown_ = false;
  bool haveMove_ = false;
  int moveX_ = 0;
  int moveY_ = 0;
  // Counted for the status line: input events handled, window redraws
  // (all, and while a load ran), and wake-ups that found nothing to do.
  uint64_t events_ = 0;
  uint64_t presents_ = 0;
  uint64_t presentsWhileLoading_ = 0;
  uint64_t idleWakeups_ = 0;
  uint64_t dispatched_ = 0;
  std::string lastStatus_;
};

}  // namespace lxshow
