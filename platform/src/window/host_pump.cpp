// The host API's window calls: host windows, pumping until idle or until a
// condition holds, running the manual clock, the next timer's delay for
// hosts with their own event loop, and reading what the window system
// recorded.
#include <algorithm>
#include <chrono>
#include <map>

#include "plat/host.h"
#include "plat/system.h"
#include "window/clock.h"
#include "window/messages.h"
#include "window/timers.h"

namespace plat::win {
namespace {

using std::chrono::steady_clock;

// How long RunFor lets each step settle before it moves on: a step that is
// never idle (a worker that never ends) must not hang the host.
constexpr DWORD kRunForStepBoundMs = 10000;

steady_clock::time_point RealDeadline(DWORD timeoutMs) {
  return steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

bool DispatchOneLocked(std::unique_lock<std::mutex> &lock) {
  MSG msg;
  if (!NextMessageLocked(lock, &msg, nullptr, 0, 0, true)) return false;
  lock.unlock();
  DispatchMessageW(&msg);
  lock.lock();
  return true;
}

LONG OtherWorkers() { return RunningThreadCount() - (IsPlatformThread() ? 1 : 0); }

// PumpUntilIdle that also ends, false, once stop() holds after a message.
bool PumpIdleUnless(DWORD timeoutMs, const std::function<bool()> &stop) {
  auto deadline = RealDeadline(timeoutMs);
  std::unique_lock<std::mutex> lock(S().mutex);
  for (;;) {
    if (DispatchOneLocked(lock)) {
      if (stop) {
        lock.unlock();
        const bool stopped = stop();
        lock.lock();
        if (stopped) return false;
      }
      continue;
    }
    if (OtherWorkers() <= 0 && !HasWorkLocked()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    WaitLocked(lock, NextTimerDueLocked(CurrentThreadId()), deadline);
  }
}

// RunFor on the manual clock; false when stop() ended it.
bool RunManualClock(DWORD milliseconds, const std::function<bool()> &stop) {
  const uint64_t end = plat::clock::NowMs() + milliseconds;
  auto stopped = [&] { return stop && stop(); };
  PumpIdleUnless(kRunForStepBoundMs, stop);
  if (stopped()) return false;
  for (;;) {
    const uint64_t now = plat::clock::NowMs();
    if (now >= end) return true;
    uint64_t next = UINT64_MAX;
    {
      std::lock_guard<std::mutex> lock(S().mutex);
      next = NextTimerDueAfterLocked(now);
    }
    plat::clock::Advance(std::min(next, end) - now);
    PumpIdleUnless(kRunForStepBoundMs, stop);
    if (stopped()) return false;
  }
}

}  // namespace
}  // namespace plat::win

namespace plathost {

using namespace plat::win;

HWND CreateHostWindow(int x, int y, int width, int height, const std::u16string &title, WNDPROC proc) {
  if (!proc) proc = DefWindowProcW;
  std::u16string className;
  {
    // One class per procedure, so that WM_NCCREATE and WM_CREATE already
    // reach the host's procedure.
    static auto *classes = new std::map<WNDPROC, std::u16string>;
    std::lock_guard<std::mutex> lock(S().mutex);
    auto it = classes->find(proc);
    if (it == classes->end()) {
      std::u16string name = u"PlatHostWindow";
      for (char c : std::to_string(classes->size())) name.push_back(static_cast<char16_t>(c));
      it = classes->emplace(proc, name).first;
    }
    className = it->second;
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = className.c_str();
  RegisterClassW(&wc);  // fails harmlessly when already registered
  return CreateWindowExW(0, className.c_str(), title.c_str(), WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr,
                         nullptr, nullptr, nullptr);
}

bool PumpUntilIdle(DWORD timeoutMs) { return PumpIdleUnless(timeoutMs, nullptr); }

bool PumpUntil(const std::function<bool()> &cond, DWORD timeoutMs) {
  auto deadline = RealDeadline(timeoutMs);
  for (;;) {
    if (cond && cond()) return true;
    std::unique_lock<std::mutex> lock(S().mutex);
    if (DispatchOneLocked(lock)) continue;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // The condition may depend on other threads that announce nothing, so
    // look again at least every millisecond.
    WaitLocked(lock, NextTimerDueLocked(CurrentThreadId()),
               std::min(deadline, now + std::chrono::milliseconds(1)));
  }
}

void RunFor(DWORD milliseconds) {
  if (!plat::clock::IsManual()) {
    PumpUntil(nullptr, milliseconds);
    return;
  }
  RunManualClock(milliseconds, nullptr);
}

bool RunForUntil(DWORD milliseconds, const std::function<bool()> &stop) {
  if (!plat::clock::IsManual()) return !PumpUntil(stop, milliseconds);
  return RunManualClock(milliseconds, stop);
}

DWORD NextTimerDelay() {
  std::lock_guard<std::mutex> lock(S().mutex);
  const uint64_t due = NextTimerDueLocked(CurrentThreadId());
  if (due == UINT64_MAX) return INFINITE;
  const uint64_t now = plat::clock::NowMs();
  if (due <= now) return 0;
  // INFINITE is reserved for "no timer".
  return static_cast<DWORD>(std::min<uint64_t>(due - now, INFINITE - 1));
}

std::u16string WindowText(HWND wnd) {
  std::lock_guard<std::mutex> lock(S().mutex);
  const Window *w = FindLocked(wnd);
  return w ? w->text : std::u16string();
}

std::vector<MessageBoxRecord> TakeMessageBoxes() {
  std::lock_guard<std::mutex> lock(S().mutex);
  std::vector<MessageBoxRecord> out;
  out.swap(S().messageBoxes);
  return out;
}

}  // namespace plathost
