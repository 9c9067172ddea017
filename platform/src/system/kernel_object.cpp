// The kernel handle table and CloseHandle.
#include "core/kernel_object.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "plat/system.h"

namespace plat {
namespace {

// Handle values step by four, like the device's, from a base of their own:
// far from small integers and from the ranges of window and module
// handles, so a handle of the wrong kind never names a kernel object.
constexpr uintptr_t kFirstHandle = 0x10000004;
constexpr uintptr_t kHandleStep = 4;

struct HandleTable {
  std::mutex mutex;
  uintptr_t next = kFirstHandle;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
};

HandleTable &Table() {
  // Never destroyed: threads may still close handles while statics unwind.
  static HandleTable *table = new HandleTable;
  return *table;
}

}  // namespace

HANDLE RegisterKernelObject(std::shared_ptr<KernelObject> object) {
  if (!object) return nullptr;
  HandleTable &table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  uintptr_t value = table.next;
  table.next += kHandleStep;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupKernelObject(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  HandleTable &table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == table.objects.end() ? nullptr : it->second;
}

bool ReleaseKernelHandle(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  std::shared_ptr<KernelObject> object;
  {
    HandleTable &table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == table.objects.end()) return false;
    object = std::move(it->second);
    table.objects.erase(it);
  }
  // Outside the lock: closing may take the object's own locks, and its
  // destructor (when this was the last reference) may close other handles.
  object->OnHandleClosed();
  return true;
}

}  // namespace plat

PLATAPI BOOL CloseHandle(HANDLE h) {
  if (!plat::ReleaseKernelHandle(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
