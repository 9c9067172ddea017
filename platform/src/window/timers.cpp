// SetTimer and KillTimer, and the owning loop's view of due timers.
#include "window/timers.h"

#include <algorithm>

#include "plat/system.h"
#include "window/clock.h"

namespace plat::win {

// Keeps timers as entries in one shared list and makes a WM_TIMER message only when a thread asks
// for one. SetTimer adds or restarts an entry and notifies, so that waiting threads can work out
// their deadlines again from the NextTimerDue functions. TakeDueTimerLocked then picks a due entry
// and, when removing, moves its due time on. A window's timer belongs to the window's thread,
// whichever thread set it; a timer without a window belongs to the caller.
bool TakeDueTimerLocked(DWORD thread, HWND filter, bool remove, MSG *out) {
  State &s = S();
  uint64_t now = plat::clock::NowMs();
  const Window *filterWindow = filter ? FindLocked(filter) : nullptr;
  Timer *best = nullptr;
  for (Timer &t : s.timers) {
    if (t.thread != thread || t.due > now) continue;
    if (filter) {
      const Window *w = FindLocked(t.wnd);
      if (!w || !filterWindow || !IsDescendantLocked(w, filterWindow)) continue;
    }
    // The longest overdue timer wins, and equal due times go by the lower sequence number, so a
    // short period cannot keep starving the others.
    if (!best || t.due < best->due || (t.due == best->due && t.seq < best->seq)) best = &t;
  }
  if (!best) return false;
  *out = MSG{};
  out->hwnd = best->wnd;
  out->message = WM_TIMER;
  out->wParam = best->id;
  out->lParam = reinterpret_cast<LPARAM>(best->proc);
  out->time = static_cast<DWORD>(now);
  // Counts from now, not from the old due time, so missed periods are dropped. A 100 ms timer due
  // at 1000 and taken at 1250 is next due at 1350. Without 'remove' it stays due and is found
  // again.
  if (remove) best->due = now + best->elapse;
  return true;
}

uint64_t NextTimerDueLocked(DWORD thread) {
  uint64_t next = UINT64_MAX;
  for (const Timer &t : S().timers)
    if (t.thread == thread) next = std::min(next, t.due);
  return next;
}

uint64_t NextTimerDueAfterLocked(uint64_t after) {
  uint64_t next = UINT64_MAX;
  for (const Timer &t : S().timers)
    if (t.due > after) next = std::min(next, t.due);
  return next;
}

// A window and an identifier are enough to name a window's timer. Without a window the thread must
// match too, as two threads' timers are kept apart.
bool FindTimerLocked(HWND wnd, UINT_PTR id, TIMERPROC *proc) {
  DWORD thread = wnd ? 0 : CurrentThreadId();
  for (const Timer &t : S().timers) {
    if (t.wnd != wnd || t.id != id || (!wnd && t.thread != thread)) continue;
    if (proc) *proc = t.proc;
    return true;
  }
  return false;
}

void DropWindowTimersLocked(HWND wnd) {
  auto &timers = S().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [wnd](const Timer &t) { return t.wnd == wnd; }),
               timers.end());
}

}  // namespace plat::win

using namespace plat::win;

PLATAPI UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  UINT_PTR result = 0;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    State &s = S();
    DWORD thread = 0;
    if (wnd) {
      Window *w = FindLocked(wnd);
      if (!w || w->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
      }
      thread = w->thread;
    } else {
      // A timer without a window belongs to the calling thread and gets a
      // new identifier unless it replaces one of that thread's timers.
      thread = CurrentThreadId();
      // The caller's identifier counts only if it names a live timer of this thread; otherwise the
      // next number from the shared counter replaces it, and the caller must use the returned
      // value.
      if (!FindTimerLocked(nullptr, id, nullptr)) id = s.nextThreadTimerId++;
    }
    // A period of 0 would fire at every look at the queue; one millisecond
    // is the shortest.
    UINT period = std::max<UINT>(elapse, 1);
    uint64_t due = plat::clock::NowMs() + period;
    auto same = std::find_if(s.timers.begin(), s.timers.end(),
                             [&](const Timer &t) { return t.wnd == wnd && t.id == id && t.thread == thread; });
    if (same != s.timers.end()) {
      same->elapse = period;
      same->proc = proc;
      same->due = due;
      // A restarted timer also gets a new sequence number, so it goes behind timers with the same
      // due time.
      same->seq = ++s.timerSeq;
    } else {
      s.timers.push_back(Timer{wnd, id, thread, period, proc, due, ++s.timerSeq});
    }
    result = wnd ? (id ? id : 1) : id;
  }
  S().changed.notify_all();
  return result;
}

PLATAPI BOOL KillTimer(HWND wnd, UINT_PTR id) {
  std::lock_guard<std::mutex> lock(S().mutex);
  auto &timers = S().timers;
  DWORD thread = CurrentThreadId();
  // A timer without a window can be ended only by the thread that owns it; one with a window can
  // be ended from any thread.
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer &t) { return t.wnd == wnd && t.id == id && (wnd || t.thread == thread); });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}
