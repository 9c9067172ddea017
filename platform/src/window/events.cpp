// Events: manual-reset or auto-reset, on the window system's lock.
#include "plat/system.h"
#include "window/waitable.h"
#include "window/win_state.h"

namespace plat::win {
namespace {

// Events are kernel objects holding one flag, which SetEvent and ResetEvent change through
// SetEventState under the window system's lock. Waiting code gets at them through LookupWaitable,
// tests SignalledLocked and calls ConsumeLocked when a wait succeeds. Setting an event also
// announces the change, so that waiting threads look again.
class EventObject : public Waitable {
 public:
  EventObject(bool manualReset, bool initial)
      : Waitable(KernelObjectKind::kEvent), manualReset_(manualReset), signalled_(initial) {}
  bool SignalledLocked() const override { return signalled_; }
  // An auto-reset event falls back to unsignalled here, so one set releases one wait; a
  // manual-reset event stays set until ResetEvent.
  void ConsumeLocked() override {
    if (!manualReset_) signalled_ = false;
  }
  void SetLocked(bool signalled) { signalled_ = signalled; }

 private:
  const bool manualReset_;
  bool signalled_;
};

BOOL SetEventState(HANDLE h, bool signalled) {
  auto event = LookupKernelObjectAs<EventObject>(h, KernelObjectKind::kEvent);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    event->SetLocked(signalled);
  }
  // Only setting can end a wait, so a reset wakes nobody.
  if (signalled) S().changed.notify_all();
  return TRUE;
}

}  // namespace

std::shared_ptr<Waitable> LookupWaitable(HANDLE h) {
  std::shared_ptr<KernelObject> object = LookupKernelObject(h);
  if (!object) return nullptr;
  // The static cast below relies on this check: only kinds whose objects derive from Waitable may
  // pass.
  if (object->kind() != KernelObjectKind::kThread && object->kind() != KernelObjectKind::kEvent) return nullptr;
  return std::static_pointer_cast<Waitable>(object);
}

}  // namespace plat::win

// Events are anonymous: a name is accepted and ignored, since one process
// is all there is.
PLATAPI HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR) {
  HANDLE h = plat::RegisterKernelObject(
      std::make_shared<plat::win::EventObject>(manualReset != FALSE, initialState != FALSE));
  if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

PLATAPI BOOL SetEvent(HANDLE h) { return plat::win::SetEventState(h, true); }
PLATAPI BOOL ResetEvent(HANDLE h) { return plat::win::SetEventState(h, false); }
