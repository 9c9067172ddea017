// Host API: the wake hook. The window system and GDI call plat::WakeHost
// after every change, from any thread. Calls share a lock that setting the
// hook takes alone, so once SetWakeHook returns no thread is still inside
// the old hook: a host may tear down what its hook touches (its desktop
// window, its event queue) right after removing it.
#include <mutex>
#include <shared_mutex>

#include "core/host_wake.h"
#include "plat/host.h"

namespace {

std::shared_mutex g_hookLock;
plathost::WakeHook g_hook = nullptr;  // guarded by g_hookLock

}  // namespace

namespace plat {

void WakeHost() {
  std::shared_lock lock(g_hookLock);
  if (g_hook) g_hook();
}

}  // namespace plat

namespace plathost {

void SetWakeHook(WakeHook hook) {
  std::unique_lock lock(g_hookLock);
  g_hook = hook;
}

}  // namespace plathost
