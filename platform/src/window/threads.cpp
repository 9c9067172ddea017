// Threads on std::thread: detached, with their state in a kernel object so
// that a handle can be waited on and queried after the thread has ended.
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include "plat/ext.h"
#include "plat/system.h"
#include "window/waitable.h"
#include "window/win_state.h"

namespace plat::win {
namespace {

std::atomic<LONG> g_running{0};
thread_local bool t_platformThread = false;

class ThreadObject : public Waitable {
 public:
  ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID param, DWORD id)
      : Waitable(KernelObjectKind::kThread), start_(start), param_(param), id_(id) {}

  bool SignalledLocked() const override { return ended_; }

  DWORD id() const { return id_; }
  bool endedLocked() const { return ended_; }
  DWORD exitCodeLocked() const { return exitCode_; }
  bool suspendedLocked() const { return suspended_; }
  void setSuspendedLocked(bool s) { suspended_ = s; }

  // Starts the thread; false when the system refused one.
  static bool Launch(const std::shared_ptr<ThreadObject> &self) {
    g_running.fetch_add(1);
    try {
      std::thread([self] { self->Run(); }).detach();
    } catch (const std::system_error &) {
      g_running.fetch_sub(1);
      return false;
    }
    return true;
  }

 private:
  void Run() {
    AdoptThreadId(id_);
    t_platformThread = true;
    DWORD code = start_(param_);
    // The queue goes before the thread counts as ended, so that a thread
    // waiting for this one never sees it ended with sends still pending.
    DropOwnQueue();
    {
      std::lock_guard<std::mutex> lock(S().mutex);
      exitCode_ = code;
      ended_ = true;
      g_running.fetch_sub(1);
    }
    S().changed.notify_all();
  }

  const LPTHREAD_START_ROUTINE start_;
  const LPVOID param_;
  const DWORD id_;
  bool suspended_ = false;
  bool ended_ = false;
  DWORD exitCode_ = STILL_ACTIVE;
};

std::shared_ptr<ThreadObject> LookupThread(HANDLE h) {
  return LookupKernelObjectAs<ThreadObject>(h, KernelObjectKind::kThread);
}

}  // namespace

LONG RunningThreadCount() { return g_running.load(); }
bool IsPlatformThread() { return t_platformThread; }

}  // namespace plat::win

using plat::win::S;

PLATAPI HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID param,
                            DWORD flags, DWORD *threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DWORD id = plat::win::AllocateThreadId();
  auto thread = std::make_shared<plat::win::ThreadObject>(start, param, id);
  bool suspended = (flags & CREATE_SUSPENDED) != 0;
  thread->setSuspendedLocked(suspended);  // not yet shared with anyone
  HANDLE h = plat::RegisterKernelObject(thread);
  if (!h) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (!suspended && !plat::win::ThreadObject::Launch(thread)) {
    plat::ReleaseKernelHandle(h);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) *threadId = id;
  return h;
}

PLATAPI DWORD ResumeThread(HANDLE h) {
  auto thread = plat::win::LookupThread(h);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    if (!thread->suspendedLocked()) return 0;
    thread->setSuspendedLocked(false);
  }
  if (!plat::win::ThreadObject::Launch(thread)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return static_cast<DWORD>(-1);
  }
  return 1;
}

PLATAPI BOOL GetExitCodeThread(HANDLE h, DWORD *exitCode) {
  auto thread = plat::win::LookupThread(h);
  if (!thread || !exitCode) {
    SetLastError(thread ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(S().mutex);
  *exitCode = thread->endedLocked() ? thread->exitCodeLocked() : STILL_ACTIVE;
  return TRUE;
}

PLATAPI DWORD GetCurrentThreadId(void) { return plat::win::CurrentThreadId(); }

PLATAPI LONG PlatRunningThreadCount(void) { return plat::win::RunningThreadCount(); }
