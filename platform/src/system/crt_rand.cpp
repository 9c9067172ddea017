// The runtime's random numbers: the classic linear congruential generator
// (seed * 214013 + 2531011, output bits 16..30). One generator for the
// process, updated atomically so concurrent callers each get a distinct
// step of the sequence.
#include <atomic>
#include <cstdint>

#include "plat/system.h"

namespace {
std::atomic<uint32_t> g_seed{1};

uint32_t Step(uint32_t seed) { return seed * 214013u + 2531011u; }
}  // namespace

PLATAPI void crt_srand(unsigned int seed) { g_seed.store(seed, std::memory_order_relaxed); }

PLATAPI int crt_rand(void) {
  uint32_t seed = g_seed.load(std::memory_order_relaxed);
  uint32_t next = Step(seed);
  while (!g_seed.compare_exchange_weak(seed, next, std::memory_order_relaxed)) next = Step(seed);
  return static_cast<int>((next >> 16) & 0x7FFF);
}
