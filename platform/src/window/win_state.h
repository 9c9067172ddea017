// The shared state of the window system: windows, classes, per-thread
// message queues, timers and the stylus input queue, all behind one lock.
//
// Lock discipline: every field here is read and written with State::mutex
// held. Window procedures, timer callbacks and GDI are never called with it
// held; code that needs to call out copies what it needs, unlocks, calls and
// locks again. Every change that a waiting thread may care about (a message
// posted or sent, a timer set, an event signalled, a thread ended, the
// manual clock advanced) is followed by a notify_all on State::changed, and
// every wait rechecks its condition in a loop, so a wake-up is never lost.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/host_wake.h"
#include "core/rect_set.h"
#include "plat/host.h"
#include "plat/window.h"

namespace plat::win {

struct WindowClass {
  WNDCLASSW info{};
  std::u16string name;
  WORD atom = 0;
  int windowCount = 0;
};

struct Window {
  HWND handle = nullptr;
  DWORD thread = 0;                 // the owning (creating) thread
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  Window *parent = nullptr;         // for child windows; null for top-level
  Window *owner = nullptr;          // for owned top-level windows (popups)
  std::vector<Window *> children;   // z-order, topmost first
  RECT rect{};                      // parent's client coordinates, or screen for top-level
  bool topmost = false;
  std::u16string text;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  HRGN region = nullptr;            // owned; its rectangles cached below
  RectSet regionRects;              // window coordinates
  RectSet update;                   // client coordinates
  bool eraseRequested = false;
  bool internalPaint = false;
  HFONT font = nullptr;
  bool destroying = false;

  bool IsChild() const { return parent != nullptr; }
  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }
};

// A message sent from another thread, waiting for its target's thread.
struct SentMessage {
  HWND wnd = nullptr;
  UINT msg = 0;
  WPARAM wp = 0;
  LPARAM lp = 0;
  LRESULT result = 0;
  bool done = false;
  struct ThreadQueue *sender = nullptr;  // woken when done is set
};

struct ThreadQueue {
  DWORD thread = 0;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> incoming;
  // A thread blocked in SendMessageW waits here, not on the state's shared
  // condition: it is woken only when a send to it arrives or its own send
  // is done, instead of at every change any thread makes (each paint, each
  // invalidation), which cost two context switches a time.
  std::condition_variable wake;
  bool quit = false;
  int quitCode = 0;
  HWND focus = nullptr;
};

struct Timer {
  HWND wnd = nullptr;               // null for a thread timer
  UINT_PTR id = 0;
  DWORD thread = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  uint64_t due = 0;                 // platform clock, ms
  uint64_t seq = 0;                 // creation order, breaks ties
};

enum class StylusKind { kDown, kMove, kUp };

struct StylusEvent {
  StylusKind kind = StylusKind::kMove;
  POINT pt{};
  uint64_t time = 0;
};

// The condition every wait of the window system waits on. Each
// notification also wakes the host through its wake hook, so a host that
// waits in its own event loop hears of the same changes.
class ChangeSignal {
 public:
  void notify_all() {
    cv_.notify_all();
    plat::WakeHost();
  }
  void wait(std::unique_lock<std::mutex> &lock) { cv_.wait(lock); }
  template <class TimePoint>
  std::cv_status wait_until(std::unique_lock<std::mutex> &lock, const TimePoint &until) {
    return cv_.wait_until(lock, until);
  }

 private:
  std::condition_variable cv_;
};

struct State {
  std::mutex mutex;
  ChangeSignal changed;

  std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
  uintptr_t nextWindow = 0;
  std::vector<Window *> topLevels;  // z-order, topmost first

  std::map<std::u16string, std::shared_ptr<WindowClass>> classes;  // by lower-case name
  WORD nextAtom = 0xC000;

  std::unordered_map<DWORD, std::unique_ptr<ThreadQueue>> queues;

  std::vector<Timer> timers;
  uint64_t timerSeq = 0;
  UINT_PTR nextThreadTimerId = 0x7FFF0000;

  HWND capture = nullptr;

  std::deque<StylusEvent> stylus;
  bool stylusDown = false;
  // The stroke in progress belongs to the window that took its down: it
  // gets every move and the up wherever they land. 'stylusOwner' is null
  // while the stroke's window is gone (the rest of the stroke is dropped).
  bool stylusOwned = false;
  HWND stylusOwner = nullptr;
  bool lastDownValid = false;
  uint64_t lastDownTime = 0;
  POINT lastDownPt{};
  HWND lastDownWnd = nullptr;

  std::vector<plathost::MessageBoxRecord> messageBoxes;
};

// The process's one window-system state (never destroyed, so threads that
// outlive main's statics still find it).
State &S();

// Thread identities: small numbers handed out on first use (or by
// CreateThread before the new thread starts, which then adopts its number).
DWORD CurrentThreadId();
DWORD AllocateThreadId();
void AdoptThreadId(DWORD id);
// Threads made by CreateThread that are running, and whether the calling
// thread is one of them.
LONG RunningThreadCount();
bool IsPlatformThread();
// True while the calling thread handles a message sent from another thread.
bool InCrossThreadSend();

// The desktop window's handle: a fixed value outside the window table.
HWND DesktopHandle();

// Under the lock: the window behind a handle, or null (also for the desktop).
Window *FindLocked(HWND wnd);
// Under the lock: the calling thread's queue, created on first use.
ThreadQueue &OwnQueueLocked();
// Under the lock: a thread's queue if that thread ever made one.
ThreadQueue *QueueLocked(DWORD thread);
// Drops the calling thread's queue: pending sends to it complete with 0.
// Called when a thread ends.
void DropOwnQueue();

// Under the lock: visible itself and all its ancestors.
bool IsVisibleLocked(const Window *w);
// Under the lock: the screen position of the window's top-left corner.
POINT ScreenOriginLocked(const Window *w);
RECT ScreenRectLocked(const Window *w);
// Under the lock: true when 'w' is 'ancestor' or below it.
bool IsDescendantLocked(const Window *w, const Window *ancestor);

// Waits on State::changed until notified, the platform-clock deadline
// (UINT64_MAX: none) or the real-time deadline passes.
void WaitLocked(std::unique_lock<std::mutex> &lock, uint64_t platformDeadline,
                std::chrono::steady_clock::time_point realDeadline);
inline std::chrono::steady_clock::time_point NoRealDeadline() {
  return std::chrono::steady_clock::time_point::max();
}

// Calls a window's procedure without the lock (0 for an invalid handle).
LRESULT CallWindowProcDirect(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

// Handles one message sent to the calling thread from another thread, if
// any is waiting. Called with the lock held; unlocks around the procedure.
bool ServeOneIncomingSendLocked(std::unique_lock<std::mutex> &lock);

}  // namespace plat::win
