// Host API: the wake hook. The window system and GDI call plat::WakeHost
// after every change; the hook is one atomic function pointer, so setting
// it races with nothing.
#include <atomic>

#include "core/host_wake.h"
#include "plat/host.h"

namespace {

std::atomic<plathost::WakeHook> g_hook{nullptr};

}  // namespace

namespace plat {

void WakeHost() {
  if (plathost::WakeHook hook = g_hook.load(std::memory_order_acquire)) hook();
}

}  // namespace plat

namespace plathost {

void SetWakeHook(WakeHook hook) { g_hook.store(hook, std::memory_order_release); }

}  // namespace plathost
