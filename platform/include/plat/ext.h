// Calls of the platform layer that the device's interface lacks but a
// desktop implementation of the component needs. They are kept apart from
// the device's calls so that component code shows where it relies on them.
#pragma once

#include "plat/types.h"

// Waits for a thread or an event like WaitForSingleObject, but keeps
// handling messages sent to the calling thread from other threads while it
// waits. A window thread uses it to join a worker that may still be
// sending to it, so neither blocks the other.
PLATAPI DWORD WaitForSingleObjectServingSends(HANDLE h, DWORD milliseconds);

// The number of threads made by CreateThread that are still running.
PLATAPI LONG PlatRunningThreadCount(void);
