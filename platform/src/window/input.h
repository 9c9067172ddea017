// Stylus input: injected events wait in one queue in arrival order and are
// turned into window messages one at a time, when the previous one has been
// taken, so that what a handler does (capture above all) applies to the
// events after it.
#pragma once

#include "window/win_state.h"

namespace plat::win {

// Under the lock: hit-tests the oldest injected event and posts its message
// to the target window's thread (or drops it when no enabled window is
// there). Does nothing while an earlier stylus message still waits in any
// queue. True when an event was taken.
bool ResolveStylusLocked();
// Under the lock: injected events not yet taken, or stylus messages not yet
// retrieved.
bool StylusPendingLocked();

}  // namespace plat::win
