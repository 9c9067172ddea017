// Kernel objects a thread can wait on: threads (signalled when they end)
// and events. Their state is guarded by the window system's lock, so one
// wait can watch an object and the calling thread's incoming sends at once.
#pragma once

#include <memory>

#include "core/kernel_object.h"

namespace plat::win {

class Waitable : public KernelObject {
 public:
  using KernelObject::KernelObject;
  // Under the window system's lock.
  virtual bool SignalledLocked() const = 0;
  // Under the lock, after a successful wait (auto-reset events reset).
  virtual void ConsumeLocked() {}
};

// The waitable object behind a handle, or null.
std::shared_ptr<Waitable> LookupWaitable(HANDLE h);

}  // namespace plat::win
