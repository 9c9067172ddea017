#include "event_loop.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <thread>

#include "plat/host.h"
#include "plat/platform.h"

namespace lxshow {
namespace {

// How long one pump may run before the window is redrawn: a picture that
// arrives band by band shows its bands while the rest decodes.
constexpr Uint64 kPumpBudgetMs = 30;

// The wake hook: called by the platform from any thread, possibly under
// its locks. It only pushes one SDL event (thread-safe) per round of the
// loop; changes the window thread makes itself need none, since the loop
// pumps after handling its own events.
std::atomic<bool> g_wakePending{false};
std::atomic<Uint32> g_wakeEvent{0};
std::thread::id g_loopThread;

void WakeLoop() {
  if (std::this_thread::get_id() == g_loopThread) return;
  if (g_wakePending.exchange(true)) return;
  SDL_Event e{};
  e.type = g_wakeEvent.load();
  SDL_PushEvent(&e);
}

}  // namespace

EventLoop::EventLoop(ViewerSession &session, DesktopWindow &window, bool status, bool quitWhenSettled)
    : session_(session), window_(window), status_(status), quitWhenSettled_(quitWhenSettled) {
  g_loopThread = std::this_thread::get_id();
  g_wakeEvent.store(SDL_RegisterEvents(1));
  plathost::SetWakeHook(&WakeLoop);
  window_.KeepFingerprint(status_);
}

EventLoop::~EventLoop() { plathost::SetWakeHook(nullptr); }

bool EventLoop::Pump() {
  const Uint64 start = SDL_GetTicks64();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageW(&msg);
    ++dispatched_;
    if (SDL_GetTicks64() - start >= kPumpBudgetMs) return false;
  }
  return true;
}

int EventLoop::Run() {
  bool sawEvents = true;
  while (!quit_) {
    // Cleared before pumping: a change made after this point wakes the
    // wait below, one made before it is pumped now.
    g_wakePending.store(false);
    const uint64_t dispatchedBefore = dispatched_;
    const uint64_t generationBefore = plathost::ScreenGeneration();
    session_.BeforePump();
    bool finished = Pump();
    bool acted = false;
    while (finished && session_.AfterPump()) {
      acted = true;
      finished = Pump();
    }
    if (window_.Refresh() || redraw_) {
      window_.Render();
      ++presents_;
      if (session_.Loading()) ++presentsWhileLoading_;
      redraw_ = false;
    }
    window_.SetTitle(session_.Title());
    if (!sawEvents && !acted && dispatched_ == dispatchedBefore && plathost::ScreenGeneration() == generationBefore)
      ++idleWakeups_;
    if (status_) PrintStatus();
    if (quitWhenSettled_ && finished && session_.Settled()) break;

    const DWORD delay = finished ? plathost::NextTimerDelay() : 0;
    const int timeout = delay == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(delay, INT_MAX));
    SDL_Event e;
    const int got = timeout == 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
    sawEvents = false;
    if (got) {
      do {
        if (e.type != g_wakeEvent.load()) sawEvents = true;
        Handle(e);
      } while (!quit_ && SDL_PollEvent(&e));
      FlushMove();
    }
  }
  // The last picture, as the user left it.
  Pump();
  if (window_.Refresh()) window_.Render();
  if (status_) PrintStatus();
  return 0;
}

void EventLoop::Handle(const SDL_Event &e) {
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_KEYDOWN:
      FlushMove();
      // Modifiers alone (the Shift of a '+') are not keys of their own.
      if (e.key.keysym.scancode < SDL_SCANCODE_LCTRL || e.key.keysym.scancode > SDL_SCANCODE_RGUI) ++events_;
      OnKey(e.key);
      break;
    case SDL_TEXTINPUT: OnText(e.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      FlushMove();
      ++events_;
      OnButton(e.button);
      break;
    case SDL_MOUSEMOTION:
      // Only the latest position of a batch becomes a stylus move: a drag
      // pans once per round, not once per pixel.
      if (leftDown_) {
        haveMove_ = true;
        moveX_ = e.motion.x;
        moveY_ = e.motion.y;
      }
      break;
    case SDL_MOUSEWHEEL:
      ++events_;
      if (e.wheel.y > 0) {
        session_.ZoomIn();
      } else if (e.wheel.y < 0) {
        session_.ZoomOut();
      }
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESTORED)
        redraw_ = true;
      break;
    default: break;  // the wake event needs nothing but the round it starts
  }
}

void EventLoop::OnKey(const SDL_KeyboardEvent &key) {
  switch (key.keysym.sym) {
    case SDLK_ESCAPE: quit_ = true; break;
    case SDLK_LEFT:
    case SDLK_UP:
    case SDLK_PAGEUP: session_.Step(-1); break;
    case SDLK_RIGHT:
    case SDLK_DOWN:
    case SDLK_PAGEDOWN: session_.Step(+1); break;
    case SDLK_HOME: session_.OpenAt(0); break;
    case SDLK_END: session_.OpenAt(INT_MAX); break;
    default: break;  // characters come as text, whatever the keyboard layout
  }
}

void EventLoop::OnText(const char *text) {
  for (const char *c = text; *c; ++c) {
    switch (*c) {
      case '+':
      case '=': session_.ZoomIn(); break;
      case '-': session_.ZoomOut(); break;
      case '1': session_.OneToOne(); break;
      case 'r': session_.Rotate(90); break;
      case 'R': session_.Rotate(-90); break;
      case 's': session_.ToggleSlideshow(); break;
      case 'e': session_.NextEffect(); break;
      case 'd': session_.ToggleEffectDemo(); break;
      case 't': session_.ToggleThumbnails(); break;
      case 'f': window_.ToggleFullscreen(); break;
      case 'q': quit_ = true; break;
      default: break;
    }
  }
}

void EventLoop::OnButton(const SDL_MouseButtonEvent &button) {
  if (button.button != SDL_BUTTON_LEFT) return;
  if (button.type == SDL_MOUSEBUTTONDOWN) {
    leftDown_ = true;
    session_.StylusDown(button.x, button.y);
  } else if (leftDown_) {
    leftDown_ = false;
    session_.StylusUp(button.x, button.y);
  }
}

void EventLoop::FlushMove() {
  if (!haveMove_) return;
  haveMove_ = false;
  session_.StylusMove(moveX_, moveY_);
}

void EventLoop::PrintStatus() {
  if (session_.Loading()) return;
  char screen[24];
  std::snprintf(screen, sizeof screen, "%016llx", static_cast<unsigned long long>(window_.Fingerprint()));
  std::string line = "events=" + std::to_string(events_) + " " + session_.StatusFields() + " screen=" + screen +
                     " window=" + std::to_string(window_.NativeWindow()) + " title=" + session_.Title();
  if (line == lastStatus_) return;
  lastStatus_ = line;
  std::printf("status presents=%llu presents_while_loading=%llu idle_wakeups=%llu %s\n",
              static_cast<unsigned long long>(presents_), static_cast<unsigned long long>(presentsWhileLoading_),
              static_cast<unsigned long long>(idleWakeups_), line.c_str());
  std::fflush(stdout);
}

}  // namespace lxshow
