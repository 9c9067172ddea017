// Retrieving the next message of the calling thread, and telling whether
// it has anything left to do.
#pragma once

#include "window/win_state.h"

namespace plat::win {

// Under the lock: one look at the calling thread's work in the device's
// order: messages sent from other threads (handled here), posted messages,
// the quit request, stylus input, paint, timers. True with *msg filled when
// a message is ready.
bool NextMessageLocked(std::unique_lock<std::mutex> &lock, MSG *msg, HWND filter, UINT min, UINT max,
                       bool remove);
// Under the lock: true when the calling thread has a sent or posted message,
// stylus input, a pending paint or a due timer.
bool HasWorkLocked();

}  // namespace plat::win
