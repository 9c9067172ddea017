// Waiting for threads and events, plainly or while serving sends.
#include <cstdint>

#include "plat/ext.h"
#include "plat/system.h"
#include "window/clock.h"
#include "window/waitable.h"
#include "window/win_state.h"

namespace plat::win {
namespace {

// Timeouts count on the platform clock: on the manual clock a finite wait
// ends when the clock has been advanced past it.
DWORD Wait(HANDLE h, DWORD milliseconds, bool serveSends) {
  std::shared_ptr<Waitable> object = LookupWaitable(h);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  uint64_t deadline = milliseconds == INFINITE ? UINT64_MAX : plat::clock::NowMs() + milliseconds;
  std::unique_lock<std::mutex> lock(S().mutex);
  for (;;) {
    if (object->SignalledLocked()) {
      object->ConsumeLocked();
      return WAIT_OBJECT_0;
    }
    if (serveSends && ServeOneIncomingSendLocked(lock)) continue;
    if (deadline != UINT64_MAX && plat::clock::NowMs() >= deadline) return WAIT_TIMEOUT;
    WaitLocked(lock, deadline, NoRealDeadline());
  }
}

}  // namespace
}  // namespace plat::win

PLATAPI DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) { return plat::win::Wait(h, milliseconds, false); }

PLATAPI DWORD WaitForSingleObjectServingSends(HANDLE h, DWORD milliseconds) {
  return plat::win::Wait(h, milliseconds, true);
}
