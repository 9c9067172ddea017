// Critical sections (recursive, as on the device) and interlocked
// operations.
#include <mutex>
#include <new>

#include "plat/system.h"

namespace {

// Each critical section owns a std::recursive_mutex on the heap, reached through its impl field:
// InitializeCriticalSection creates it, the enter and leave calls lock and unlock it through Impl,
// and DeleteCriticalSection frees it and clears the field. The interlocked operations share none
// of this state; they are sequentially consistent atomics on the caller's own LONG.
std::recursive_mutex *Impl(LPCRITICAL_SECTION cs) {
  return cs ? static_cast<std::recursive_mutex *>(cs->impl) : nullptr;
}

}  // namespace

PLATAPI void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  if (cs) cs->impl = new (std::nothrow) std::recursive_mutex;
}

PLATAPI void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs) return;
  delete Impl(cs);
  cs->impl = nullptr;
}

PLATAPI void EnterCriticalSection(LPCRITICAL_SECTION cs) {
  if (std::recursive_mutex *m = Impl(cs)) m->lock();
}

PLATAPI BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  std::recursive_mutex *m = Impl(cs);
  return m && m->try_lock() ? TRUE : FALSE;
}

PLATAPI void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  if (std::recursive_mutex *m = Impl(cs)) m->unlock();
}

PLATAPI LONG InterlockedIncrement(LONG volatile *value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }

PLATAPI LONG InterlockedDecrement(LONG volatile *value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }

PLATAPI LONG InterlockedExchange(LONG volatile *target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

PLATAPI LONG InterlockedCompareExchange(LONG volatile *target, LONG exchange, LONG comparand) {
  // On a mismatch the builtin stores the value it found in comparand; on a match the two are equal
  // already, so comparand is the old value either way. With 5 in the target, comparand 5 and
  // exchange 9 leave 9 and return 5; comparand 4 leaves 5 and also returns 5.
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

PLATAPI LONG InterlockedExchangeAdd(LONG volatile *target, LONG value) {
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
