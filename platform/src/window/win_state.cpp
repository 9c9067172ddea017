// The window system's shared state, thread identities and the pieces of
// message handling every other file builds on.
#include "window/win_state.h"

#include <algorithm>
#include <atomic>

#include "window/clock.h"

namespace plat::win {
namespace {

// Holds the state shared by all threads, gives threads their identities and queues, and supplies
// the waiting and sending steps that others build on. A thread gets its number and its queue on
// first use, and the queue is dropped when the thread ends. A message from another thread lands in
// the target's incoming list; the target takes it out, runs the window procedure unlocked, stores
// the result and wakes the sender.
std::atomic<DWORD> g_nextThreadId{0x100};
thread_local DWORD t_threadId = 0;
thread_local int t_crossThreadSendDepth = 0;

// Drops the thread's queue when a thread that never went through
// CreateThread ends (CreateThread's threads drop theirs explicitly).
struct QueueGuard {
  bool armed = false;
  ~QueueGuard() {
    if (armed) DropOwnQueue();
  }
};
thread_local QueueGuard t_queueGuard;

}  // namespace

State &S() {
  static State *state = new State;
  return *state;
}

DWORD AllocateThreadId() { return g_nextThreadId.fetch_add(4); }

DWORD CurrentThreadId() {
  if (t_threadId == 0) t_threadId = AllocateThreadId();
  return t_threadId;
}

// Must run before the thread first asks for its number; otherwise CurrentThreadId would already
// have handed out a different one.
void AdoptThreadId(DWORD id) { t_threadId = id; }

bool InCrossThreadSend() { return t_crossThreadSendDepth > 0; }

HWND DesktopHandle() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10010)); }

Window *FindLocked(HWND wnd) {
  auto it = S().windows.find(reinterpret_cast<uintptr_t>(wnd));
  return it == S().windows.end() ? nullptr : it->second.get();
}

ThreadQueue &OwnQueueLocked() {
  DWORD id = CurrentThreadId();
  auto &slot = S().queues[id];
  if (!slot) {
    // Arming the guard ties the queue to the thread's life: its destructor runs at thread exit and
    // drops the queue if nothing else has.
    slot = std::make_unique<ThreadQueue>();
    slot->thread = id;
    t_queueGuard.armed = true;
  }
  return *slot;
}

ThreadQueue *QueueLocked(DWORD thread) {
  auto it = S().queues.find(thread);
  return it == S().queues.end() ? nullptr : it->second.get();
}

void DropOwnQueue() {
  State &s = S();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.queues.find(CurrentThreadId());
    if (it == s.queues.end()) return;
    // Nobody will handle these any more: let their senders go on.
    for (auto &sent : it->second->incoming) {
      // The result keeps its initial 0, and done is set under the lock so that the waiting sender
      // sees it when it wakes.
      sent->done = true;
      if (sent->sender) sent->sender->wake.notify_all();
    }
    s.queues.erase(it);
    t_queueGuard.armed = false;
  }
  s.changed.notify_all();
}

bool IsVisibleLocked(const Window *w) {
  for (; w; w = w->parent)
    if (!(w->style & WS_VISIBLE) || w->destroying) return false;
  return true;
}

// Adds up the offsets to the top: a child at 10,20 in a top-level window at 100,50 gives 110,70.
POINT ScreenOriginLocked(const Window *w) {
  POINT p{0, 0};
  for (; w; w = w->parent) {
    p.x += w->rect.left;
    p.y += w->rect.top;
  }
  return p;
}

RECT ScreenRectLocked(const Window *w) {
  POINT o = ScreenOriginLocked(w);
  return RECT{o.x, o.y, o.x + w->Width(), o.y + w->Height()};
}

bool IsDescendantLocked(const Window *w, const Window *ancestor) {
  for (; w; w = w->parent)
    if (w == ancestor) return true;
  return false;
}

// Returns after any notification or a spurious wake-up without saying why, so callers must check
// their condition and deadline again in a loop.
void WaitLocked(std::unique_lock<std::mutex> &lock, uint64_t platformDeadline,
                std::chrono::steady_clock::time_point realDeadline) {
  using std::chrono::steady_clock;
  steady_clock::time_point until = realDeadline;
  // On the manual clock a platform deadline passes only when someone
  // advances the clock, which notifies; on the real clock it is a real time.
  if (platformDeadline != UINT64_MAX && !plat::clock::IsManual()) {
    uint64_t now = plat::clock::NowMs();
    // A deadline already passed gives 0 rather than wrapping round to a huge unsigned wait.
    uint64_t left = platformDeadline > now ? platformDeadline - now : 0;
    until = std::min(until, steady_clock::now() + std::chrono::milliseconds(left));
  }
  if (until == steady_clock::time_point::max())
    S().changed.wait(lock);
  else
    S().changed.wait_until(lock, until);
}

// The procedure pointer is copied under the lock and called without it, because a window procedure
// may call functions that take the same mutex.
LRESULT CallWindowProcDirect(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window *w = FindLocked(wnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return proc ? proc(wnd, msg, wp, lp) : 0;
}

bool ServeOneIncomingSendLocked(std::unique_lock<std::mutex> &lock) {
  ThreadQueue &q = OwnQueueLocked();
  if (q.incoming.empty()) return false;
  std::shared_ptr<SentMessage> sent = q.incoming.front();
  // Taken off the list before unlocking, so a nested call made by the procedure cannot serve the
  // same message twice. The shared pointer keeps the message alive meanwhile.
  q.incoming.pop_front();
  lock.unlock();
  // A counter, not a flag: the procedure may serve another send while handling this one, and
  // InCrossThreadSend must stay true until the outermost returns.
  ++t_crossThreadSendDepth;
  LRESULT result = CallWindowProcDirect(sent->wnd, sent->msg, sent->wp, sent->lp);
  --t_crossThreadSendDepth;
  lock.lock();
  // The result is stored before done is set, both under the lock, so a sender that sees done also
  // finds the result.
  sent->result = result;
  sent->done = true;
  if (sent->sender) sent->sender->wake.notify_all();
  S().changed.notify_all();
  return true;
}

}  // namespace plat::win
