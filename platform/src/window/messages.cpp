// Sending, posting, retrieving and dispatching messages.
#include "window/messages.h"

#include "plat/system.h"
#include "window/clock.h"
#include "window/input.h"
#include "window/paint.h"
#include "window/timers.h"

namespace plat::win {
namespace {

// Messages reach a thread in two ways: posted ones wait in its queue until NextMessageLocked picks
// them, while sent ones run the window procedure directly or, across threads, wait in the target's
// incoming list as the sender blocks. NextMessageLocked is the core of GetMessageW and
// PeekMessageW and also makes up quit, paint and timer messages on demand. Queues and windows are
// guarded by the window system's lock, which is released while window procedures run.
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

// A range of 0 to 0 means no filtering.
bool InRange(UINT msg, UINT min, UINT max) { return (min == 0 && max == 0) || (msg >= min && msg <= max); }

bool MatchesLocked(const MSG &m, HWND filter, UINT min, UINT max) {
  if (!InRange(m.message, min, max)) return false;
  if (!filter) return true;
  if (filter == kThreadMessagesOnly) return m.hwnd == nullptr;
  const Window *w = FindLocked(m.hwnd);
  const Window *f = FindLocked(filter);
  // A window filter also lets through messages for its descendants, but not thread messages or
  // those whose window is gone.
  return w && f && IsDescendantLocked(w, f);
}

bool PostLocked(ThreadQueue &q, HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  MSG m{};
  m.hwnd = wnd;
  m.message = msg;
  m.wParam = wp;
  m.lParam = lp;
  m.time = static_cast<DWORD>(plat::clock::NowMs());
  q.posted.push_back(m);
  S().changed.notify_all();
  return true;
}

}  // namespace

// Sources are tried in a fixed order: incoming sends, posted messages, quit, stylus input,
// painting, timers. False means nothing matches now; this function leaves waiting for new work to
// the caller.
bool NextMessageLocked(std::unique_lock<std::mutex> &lock, MSG *msg, HWND filter, UINT min, UINT max,
                       bool remove) {
  for (;;) {
    while (ServeOneIncomingSendLocked(lock)) {
    }
    ThreadQueue &q = OwnQueueLocked();
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
      if (!MatchesLocked(*it, filter, min, max)) continue;
      *msg = *it;
      // Erasing invalidates the iterator, which is harmless only because the function returns at
      // once.
      if (remove) q.posted.erase(it);
      return true;
    }
    // Quit is a flag, seen only when no posted message matches, so messages posted before or after
    // PostQuitMessage still come first.
    if (q.quit && InRange(WM_QUIT, min, max)) {
      *msg = MSG{};
      msg->message = WM_QUIT;
      msg->wParam = static_cast<WPARAM>(q.quitCode);
      if (remove) q.quit = false;
      return true;
    }
    // The event may have become a posted message for this thread, so the search starts over. This
    // ends, since no event is taken while a stylus message is still queued.
    if (ResolveStylusLocked()) continue;
    if (filter != kThreadMessagesOnly && InRange(WM_PAINT, min, max)) {
      // The remove flag plays no part: WM_PAINT is made up anew on each call for as long as the
      // window needs painting.
      if (Window *w = FindPaintTargetLocked(q.thread, filter)) {
        *msg = MSG{};
        msg->hwnd = w->handle;
        msg->message = WM_PAINT;
        msg->time = static_cast<DWORD>(plat::clock::NowMs());
        return true;
      }
    }
    if (InRange(WM_TIMER, min, max) && TakeDueTimerLocked(q.thread, filter == kThreadMessagesOnly ? nullptr : filter,
                                                          remove, msg))
      return true;
    return false;
  }
}

bool HasWorkLocked() {
  ThreadQueue &q = OwnQueueLocked();
  if (!q.incoming.empty() || !q.posted.empty() || q.quit) return true;
  if (StylusPendingLocked()) return true;
  if (FindPaintTargetLocked(q.thread, nullptr)) return true;
  return NextTimerDueLocked(q.thread) <= plat::clock::NowMs();
}

}  // namespace plat::win

using namespace plat::win;

PLATAPI LRESULT SendMessageW(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  std::unique_lock<std::mutex> lock(S().mutex);
  Window *w = FindLocked(wnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // On the owning thread the procedure is called directly, bypassing the queue. The lock must go
  // first, as the mutex is not recursive and the procedure may call window functions.
  if (w->thread == CurrentThreadId()) {
    lock.unlock();
    return CallWindowProcDirect(wnd, msg, wp, lp);
  }
  ThreadQueue *target = QueueLocked(w->thread);
  if (!target) return 0;  // the owning thread has ended
  ThreadQueue &own = OwnQueueLocked();
  auto sent = std::make_shared<SentMessage>();
  sent->wnd = wnd;
  sent->msg = msg;
  sent->wp = wp;
  sent->lp = lp;
  sent->sender = &own;
  target->incoming.push_back(sent);
  // Both are needed: a target blocked in its own SendMessageW sleeps on its wake, while other
  // waits listen to changed.
  target->wake.notify_all();
  S().changed.notify_all();
  // While waiting, handle what other threads send to this one, so that two
  // threads sending to each other both get through.
  while (!sent->done) {
    if (ServeOneIncomingSendLocked(lock)) continue;
    own.wake.wait(lock);
  }
  return sent->result;
}

PLATAPI BOOL PostMessageW(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Without a window the message goes to the calling thread's own queue.
  if (!wnd) return PostThreadMessageW(GetCurrentThreadId(), msg, wp, lp);
  std::lock_guard<std::mutex> lock(S().mutex);
  Window *w = FindLocked(wnd);
  ThreadQueue *q = w ? QueueLocked(w->thread) : nullptr;
  if (!q) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PostLocked(*q, wnd, msg, wp, lp);
}

PLATAPI BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wp, LPARAM lp) {
  std::lock_guard<std::mutex> lock(S().mutex);
  // The calling thread can always post to itself; another thread must already have a queue.
  ThreadQueue *q = threadId == CurrentThreadId() ? &OwnQueueLocked() : QueueLocked(threadId);
  if (!q) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return PostLocked(*q, nullptr, msg, wp, lp);
}

PLATAPI void PostQuitMessage(int exitCode) {
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    ThreadQueue &q = OwnQueueLocked();
    q.quit = true;
    q.quitCode = exitCode;
  }
  S().changed.notify_all();
}

PLATAPI BOOL GetMessageW(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  std::unique_lock<std::mutex> lock(S().mutex);
  if (wnd && wnd != reinterpret_cast<HWND>(static_cast<intptr_t>(-1)) && !FindLocked(wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  // The wait ends at the latest when this thread's next timer is due, because a timer coming due
  // on the real clock is announced by nobody.
  while (!NextMessageLocked(lock, msg, wnd, filterMin, filterMax, true))
    WaitLocked(lock, NextTimerDueLocked(CurrentThreadId()), NoRealDeadline());
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

PLATAPI BOOL PeekMessageW(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove) {
  if (!msg) return FALSE;
  std::unique_lock<std::mutex> lock(S().mutex);
  return NextMessageLocked(lock, msg, wnd, filterMin, filterMax, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// There is no keyboard, so there is nothing to translate.
PLATAPI BOOL TranslateMessage(const MSG *) { return FALSE; }

PLATAPI LRESULT DispatchMessageW(const MSG *msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER) {
    // A timer killed after its message was taken must stay silent.
    TIMERPROC proc = nullptr;
    {
      std::lock_guard<std::mutex> lock(S().mutex);
      if (!FindTimerLocked(msg->hwnd, msg->wParam, &proc)) return 0;
    }
    // The message's lParam only says that a callback is wanted; the function called is the one
    // found in the timer table. It runs after the lock is released, so it may set or kill timers
    // itself.
    if (msg->lParam && proc) {
      proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
      return 0;
    }
  }
  // Thread messages have no window procedure to go to.
  if (!msg->hwnd) return 0;
  return CallWindowProcDirect(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

PLATAPI BOOL InSendMessage(void) { return InCrossThreadSend() ? TRUE : FALSE; }
