// CViewPlayer: every timer and timed step of the photo view in one place.
//
// - A table of timers (the framework's CTimerTable), each an id and the
//   handler its WM_TIMER runs on the window thread. The player registers
//   the frame and page timers of animated pictures itself; the view adds
//   its own (the slideshow's), and later features add theirs the same way,
//   without changes here.
// - The frame step: at a frame or page tick the player steps the view's
//   current photo by one frame on a thread of its own, which it keeps and
//   joins (serving the step's sends) before the photo may go away.
// - The view's busy flag, set while a load or a frame step is under way.
//
// Threads: the table, the ticks and the joins belong to the window thread.
// FrameDue runs on a photo's load thread (it only starts a timer), the
// step thread clears busy when it ends, and load threads clear busy when a
// load succeeds; the busy flag is the one value all of them share.
#pragma once

#include <atomic>

#include "afx/owners.h"
#include "afx/timer_table.h"
#include "plat/platform.h"

class CPhotoBase;
class CWndPhotoView;

// Timers on the view window. Effects run their step timer (901) on the
// window they draw into; it is registered with the player of the view
// when a transition runs there.
constexpr UINT_PTR kSlideshowTimer = 180;
constexpr UINT_PTR kFrameTimer = 181;  // next GIF frame
constexpr UINT_PTR kPageTimer = 182;   // next TIFF page

class CViewPlayer {
 public:
  // What a timer runs when it fires: a member function of some object,
  // bound without allocating (TimerHandler::Of<&CWndPhotoView::OnTick>(view)).
  using TimerHandler = CTimerTable::Handler;

  explicit CViewPlayer(CWndPhotoView &view);
  // Joins a running frame step.
  ~CViewPlayer();
  CViewPlayer(const CViewPlayer &) = delete;
  CViewPlayer &operator=(const CViewPlayer &) = delete;

  // The view window the timers run on; set once its window exists.
  void Attach(HWND window) {
    window_ = window;
    timers_.Attach(window);
  }

  // ---- the timer table (window thread)

  // Adds a timer; false when the id is already there or the table is full.
  bool AddTimer(UINT_PTR id, TimerHandler handler) { return timers_.Add(id, handler); }
  // Starts (or restarts) a timer of the table on the view window; false
  // for an id the table lacks or without a window.
  bool StartTimer(UINT_PTR id, UINT milliseconds) { return timers_.Start(id, milliseconds); }
  void StopTimer(UINT_PTR id) { timers_.Stop(id); }
  void StopAllTimers() { timers_.StopAll(); }
  // Runs the handler of a WM_TIMER; false for an id the table lacks.
  bool OnTimer(UINT_PTR id) { return timers_.Dispatch(id); }

  // ---- frame steps

  // A photo's next frame is due in delayMs: starts the timer that steps
  // it. Called on the photo's load thread when its load has succeeded.
  void FrameDue(CPhotoBase *photo, int delayMs);
  // Stops the frame and page timers and joins a running step, so the
  // current photo no longer steps and may be replaced.
  void StopFrameSteps();
  // Waits until a running frame step has ended and releases its thread;
  // messages sent to this thread meanwhile are handled.
  void JoinFrameStep();
  bool FrameStepRunning() const { return bool(stepThread_); }

  // ---- the busy flag (any thread)
  bool IsBusy() const { return busy_.load(std::memory_order_acquire); }
  void SetBusy() { busy_.store(true, std::memory_order_release); }
  void ClearBusy() { busy_.store(false, std::memory_order_release); }

 private:
  // The timer that steps a photo; 0 for a photo without frames.
  static UINT_PTR StepTimerOf(CPhotoBase *photo);
  // The handlers of the frame and page timers.
  void OnFrameTimer() { StepOnTick(kFrameTimer); }
  void OnPageTimer() { StepOnTick(kPageTimer); }
  // Starts a frame step of the current photo for a tick of timer id.
  void StepOnTick(UINT_PTR id);
  static DWORD StepMain(LPVOID player);
  void RunStep();

  CWndPhotoView &view_;
  HWND window_ = nullptr;
  CTimerTable timers_;
  std::atomic<bool> busy_{false};
  // The running step's photo, timer and thread. Written on the window
  // thread before the step starts and cleared there after the join; the
  // step thread only reads the photo and the timer. The thread is the last
  // member, so that it is joined before the rest goes away.
  CPhotoBase *stepped_ = nullptr;
  UINT_PTR stepTimer_ = 0;
  ThreadOwner stepThread_;
};
