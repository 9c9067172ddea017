// The platform clock behind GetTickCount, Sleep and timers: real time by
// default, or a manual clock that stands still until a host, a test or a
// thread's Sleep advances it.
#pragma once

#include <cstdint>

namespace plat::clock {

// Milliseconds of the platform clock, 64-bit (GetTickCount is its low 32
// bits).
uint64_t NowMs();
bool IsManual();
void SetManual(bool manual);
// Advances the manual clock (ignored on the real clock).
void Advance(uint64_t ms);

}  // namespace plat::clock
