// Kernel objects of the platform layer: files, threads and events share one
// handle space and one CloseHandle. Each part of the layer derives its own
// object from KernelObject and registers it here; the handle it gets back is
// a table reference, never an address. Handle values come from an
// increasing counter and are never reused, so a stale handle fails cleanly
// instead of reaching a newer object.
//
// Thread safety: every function here may be called from any thread. A
// lookup returns a shared_ptr, so an object stays alive while a call works
// on it even if another thread closes the handle meanwhile.
#pragma once

#include <memory>

#include "plat/types.h"

namespace plat {

enum class KernelObjectKind {
  kFile,
  kThread,
  kEvent,
};

class KernelObject {
 public:
  explicit KernelObject(KernelObjectKind kind) : kind_(kind) {}
  virtual ~KernelObject() = default;
  KernelObject(const KernelObject &) = delete;
  KernelObject &operator=(const KernelObject &) = delete;

  KernelObjectKind kind() const { return kind_; }

  // Called once when the handle is closed, before the table drops its
  // reference (the object may live on while a call still holds it). Runs
  // without the table's lock held.
  virtual void OnHandleClosed() {}

 private:
  const KernelObjectKind kind_;
};

// Registers an object and returns its new handle; null for a null object.
HANDLE RegisterKernelObject(std::shared_ptr<KernelObject> object);

// The object behind a handle; null for a null, invalid, closed or
// never-issued handle.
std::shared_ptr<KernelObject> LookupKernelObject(HANDLE handle);

// The object behind a handle when it is of the given kind, else null.
template <typename T>
std::shared_ptr<T> LookupKernelObjectAs(HANDLE handle, KernelObjectKind kind) {
  std::shared_ptr<KernelObject> object = LookupKernelObject(handle);
  if (!object || object->kind() != kind) return nullptr;
  return std::static_pointer_cast<T>(object);
}

// Removes the handle from the table (calling OnHandleClosed). Returns false
// for a handle that is not open. CloseHandle is this plus the error code.
bool ReleaseKernelHandle(HANDLE handle);

}  // namespace plat
