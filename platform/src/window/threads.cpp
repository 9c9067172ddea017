// Threads on std::thread, with their state in a kernel object so that a
// handle can be waited on and queried after the thread has ended. The
// std::thread objects are kept and joined once their threads have ended:
// by the next thread start, and by an exit handler before the process
// ends, so that no thread is still on its way out while the process exits
// (the sanitizers' leak check stops every thread at exit and trips over
// one that is half gone).
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "plat/ext.h"
#include "plat/system.h"
#include "window/waitable.h"
#include "window/win_state.h"

namespace plat::win {
namespace {

std::atomic<LONG> g_running{0};
thread_local bool t_platformThread = false;

// The std::thread of every thread started, until it is joined. Never
// destroyed; the exit handler joins the ended threads and detaches the
// ones still running.
class ThreadReaper {
 public:
  static ThreadReaper &Get() {
    static ThreadReaper *reaper = [] {
      auto *r = new ThreadReaper;
      std::atexit([] { Get().AtExit(); });
      return r;
    }();
    return *reaper;
  }

  void Keep(DWORD id, std::thread thread) {
    JoinEnded();
    std::lock_guard<std::mutex> lock(mutex_);
    threads_.emplace(id, std::move(thread));
  }

  // Called by a thread once its start routine has returned: what is left
  // to it is quick.
  void Ended(DWORD id) {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_.push_back(id);
  }

  // Joins the threads that have said they ended (quick: they have only
  // their exit left to run).
  void JoinEnded() {
    std::vector<std::thread> done;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A thread may end before its starter has kept it: its id stays
      // listed until then.
      auto kept = [&](DWORD id) {
        auto it = threads_.find(id);
        if (it == threads_.end()) return false;
        done.push_back(std::move(it->second));
        threads_.erase(it);
        return true;
      };
      ended_.erase(std::remove_if(ended_.begin(), ended_.end(), kept), ended_.end());
    }
    for (std::thread &t : done) {
      if (t.joinable()) t.join();
    }
  }

  // At exit: joins the threads that have ended and lets the ones still at
  // work go on unjoined.
  void AtExit() {
    JoinEnded();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto &[id, thread] : threads_) {
      if (thread.joinable()) thread.detach();
    }
    threads_.clear();
  }

 private:
  std::mutex mutex_;
  std::unordered_map<DWORD, std::thread> threads_;
  std::vector<DWORD> ended_;  // ended, not yet joined (or not yet kept)
};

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
    ThreadReaper &reaper = ThreadReaper::Get();
    try {
      reaper.Keep(self->id_, std::thread([self] { self->Run(); }));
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
    ThreadReaper::Get().Ended(id_);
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
