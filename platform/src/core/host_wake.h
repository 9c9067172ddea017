// The host's wake hook (plathost::SetWakeHook): how a host that waits in
// its own toolkit's event loop, not in the platform's, hears that there is
// platform work for it.
#pragma once

namespace plat {

// Calls the host's wake hook, if one is set. Called after every change a
// waiting thread may care about (window system) and after drawing on the
// screen (GDI), possibly with either layer's lock held: the hook is
// documented as quick and as calling nothing of the platform.
void WakeHost();

}  // namespace plat
