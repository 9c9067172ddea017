// Timers: kept per window (or per thread), turned into WM_TIMER by the
// owning thread's message loop when due.
#pragma once

#include <cstdint>

#include "window/win_state.h"

namespace plat::win {

// Under the lock: the earliest due timer of the thread (for windows under
// 'filter' when it is given) as a WM_TIMER message, or false. With
// 'remove' the timer is rescheduled one period from now, so at most one
// WM_TIMER per timer is ever pending.
bool TakeDueTimerLocked(DWORD thread, HWND filter, bool remove, MSG *out);
// Under the lock: the earliest due time of the thread's timers
// (UINT64_MAX: none); with thread 0, of all timers after 'after'.
uint64_t NextTimerDueLocked(DWORD thread);
uint64_t NextTimerDueAfterLocked(uint64_t after);
// Under the lock: the callback of a live timer, and whether it lives.
bool FindTimerLocked(HWND wnd, UINT_PTR id, TIMERPROC *proc);
// Under the lock: drops every timer of a window being destroyed.
void DropWindowTimersLocked(HWND wnd);

}  // namespace plat::win
