// The platform clock, Sleep and GetTickCount, and the host's clock calls.
#include "window/clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "plat/host.h"
#include "plat/system.h"
#include "window/win_state.h"

namespace plat::clock {
namespace {

std::atomic<bool> g_manual{false};
std::atomic<uint64_t> g_manualNow{0};
// Added to the real elapsed time, so that leaving the manual clock never
// makes time run backwards.
std::atomic<int64_t> g_realOffset{0};

int64_t SteadyMs() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
      .count();
}

uint64_t RealNowMs() { return static_cast<uint64_t>(SteadyMs() + g_realOffset.load()); }

// Changes of the clock are made under the window system's lock and
// announced, so a thread that just found a timer not yet due and is about to
// wait cannot miss the advance.
void Announce() { win::S().changed.notify_all(); }

}  // namespace

uint64_t NowMs() { return g_manual.load() ? g_manualNow.load() : RealNowMs(); }

bool IsManual() { return g_manual.load(); }

void SetManual(bool manual) {
  {
    std::lock_guard<std::mutex> lock(win::S().mutex);
    if (manual == g_manual.load()) return;
    if (manual) {
      g_manualNow.store(RealNowMs());
      g_manual.store(true);
    } else {
      uint64_t now = g_manualNow.load();
      g_realOffset.store(std::max<int64_t>(g_realOffset.load(), static_cast<int64_t>(now) - SteadyMs()));
      g_manual.store(false);
    }
  }
  Announce();
}

void Advance(uint64_t ms) {
  if (!g_manual.load()) return;
  {
    std::lock_guard<std::mutex> lock(win::S().mutex);
    g_manualNow.fetch_add(ms);
  }
  Announce();
}

}  // namespace plat::clock

PLATAPI DWORD GetTickCount(void) { return static_cast<DWORD>(plat::clock::NowMs()); }

PLATAPI void Sleep(DWORD milliseconds) {
  if (plat::clock::IsManual()) {
    // The manual clock jumps; the thread still gives up the processor for
    // a moment so that polling loops let other threads progress.
    plat::clock::Advance(milliseconds);
    if (milliseconds == 0)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return;
  }
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace plathost {

void SetManualClock(bool manual) { plat::clock::SetManual(manual); }
bool IsManualClock() { return plat::clock::IsManual(); }
void AdvanceClock(DWORD milliseconds) { plat::clock::Advance(milliseconds); }

}  // namespace plathost
