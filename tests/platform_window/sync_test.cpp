// Threads, events, waits, critical sections, interlocked operations and
// the manual clock.
#include <atomic>
#include <thread>

#include "window_test_support.h"

namespace {

// SetUp runs before each test, so each starts on the manual clock whatever the test before it did.
class SyncTest : public ::testing::Test {
 protected:
  void SetUp() override { plathost::SetManualClock(true); }
};

// Shared by pointer between a test and its thread. It lives on the test's stack, so the test has
// to wait for the thread before it returns, and 'gate' has to be set before the thread starts
// because it is not atomic.
struct ThreadRecord {
  std::atomic<DWORD> seenId{0};
  HANDLE gate = nullptr;  // the thread waits for it before returning
};

// Stores the id before it waits at the gate, then ends with an exit code that cannot be mistaken
// for STILL_ACTIVE.
DWORD RecordAndReturn(LPVOID param) {
  auto *record = static_cast<ThreadRecord *>(param);
  record->seenId = GetCurrentThreadId();
  if (record->gate) WaitForSingleObject(record->gate, INFINITE);
  return 42;
}

TEST_F(SyncTest, SuspendedThreadRunsOnResumeAndStaysWaitableAfterItEnds) {
  ThreadRecord record;
  DWORD id = 0;
  // Starting suspended makes the checks up to ResumeThread independent of scheduling; a running
  // thread could store its id or end at any moment.
  HANDLE thread = CreateThread(nullptr, 0, RecordAndReturn, &record, CREATE_SUSPENDED, &id);
  ASSERT_NE(thread, nullptr);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  EXPECT_EQ(record.seenId.load(), 0u) << "a suspended thread must not run";

  // ResumeThread returns the suspend count from before the call: 1 for the thread created
  // suspended, then 0 once it runs.
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(ResumeThread(thread), 0u) << "a running thread is not suspended";
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(record.seenId.load(), id) << "the id CreateThread reports is the thread's own";
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  // The std::thread is long gone; the handle still answers.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
  EXPECT_FALSE(GetExitCodeThread(thread, &code));
}

TEST_F(SyncTest, RunningThreadCountFollowsThreadsUntilTheyEnd) {
  ThreadRecord record;
  // The closed gate keeps the thread alive while it is counted. Without it the thread could end
  // before the count or the exit code is read.
  record.gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The test compares with this starting value and not with zero, so other threads that happen to
  // be running do not matter.
  LONG before = PlatRunningThreadCount();
  HANDLE thread = CreateThread(nullptr, 0, RecordAndReturn, &record, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(PlatRunningThreadCount(), before + 1);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, STILL_ACTIVE);
  SetEvent(record.gate);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  // The count has to be down again by the time a wait on the thread returns, with no further
  // delay.
  EXPECT_EQ(PlatRunningThreadCount(), before);
  CloseHandle(thread);
  CloseHandle(record.gate);
}

TEST_F(SyncTest, AutoResetEventReleasesOneWaitManualResetStaysSignalled) {
  // The second argument chooses manual reset and the third the initial state, so this event resets
  // itself and starts signalled.
  HANDLE autoEvent = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT) << "the first wait resets it";

  HANDLE manualEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_TIMEOUT);
  SetEvent(manualEvent);
  EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
  ResetEvent(manualEvent);
  EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_TIMEOUT);

  CloseHandle(autoEvent);
  CloseHandle(manualEvent);
  EXPECT_FALSE(SetEvent(manualEvent)) << "a closed handle fails";
}

TEST_F(SyncTest, EventWakesAThreadWaitingOnIt) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // Starts as WAIT_FAILED so that a result never stored cannot pass for WAIT_OBJECT_0.
  std::atomic<DWORD> result{WAIT_FAILED};
  std::thread waiter([&] { result = WaitForSingleObject(event, INFINITE); });
  // It does not matter whether the waiter is already waiting: an auto-reset event stays signalled
  // until one wait takes it.
  SetEvent(event);
  waiter.join();
  EXPECT_EQ(result.load(), WAIT_OBJECT_0);
  CloseHandle(event);
}

// The result of the wait becomes the thread's exit code, which is how the test reads it.
DWORD WaitHundredOnEvent(LPVOID param) { return WaitForSingleObject(static_cast<HANDLE>(param), 100); }

TEST_F(SyncTest, TimedWaitEndsWhenTheManualClockPassesItsTimeout) {
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, WaitHundredOnEvent, never, 0, nullptr);
  // Real time does not end the wait; only advancing the clock does.
  while (WaitForSingleObject(thread, 0) == WAIT_TIMEOUT) {
    // The thread may not have begun its wait yet, and time advanced before then does not count
    // towards its 100 ms. Small steps repeated until it ends work however late it starts.
    plathost::AdvanceClock(10);
    std::this_thread::yield();
  }
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, WAIT_TIMEOUT);
  CloseHandle(thread);
  CloseHandle(never);
}

TEST_F(SyncTest, SleepAdvancesTheManualClockByItsArgument) {
  DWORD before = GetTickCount();
  Sleep(1000);
  // The unsigned difference stays right even if the tick count wraps between the two readings.
  EXPECT_EQ(GetTickCount() - before, 1000u);
  plathost::AdvanceClock(25);
  EXPECT_EQ(GetTickCount() - before, 1025u);
  // Back on the real clock time goes on from where the manual clock stood.
  plathost::SetManualClock(false);
  EXPECT_GE(GetTickCount() - before, 1025u);
  plathost::SetManualClock(true);
}

TEST_F(SyncTest, CriticalSectionIsRecursiveForItsOwnerAndExcludesOthers) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs)) << "the owner enters again";
  BOOL otherGotIt = TRUE;
  // A second thread is needed because the owner would simply enter again. Joining at once lets
  // both threads use the plain BOOL without a race.
  std::thread([&] { otherGotIt = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(otherGotIt);
  // Entered twice, so it has to be left twice before another thread can get in.
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  std::thread([&] {
    otherGotIt = TryEnterCriticalSection(&cs);
    // Only the thread that entered may leave, so this has to happen before the thread ends.
    if (otherGotIt) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_TRUE(otherGotIt);
  DeleteCriticalSection(&cs);
}

TEST_F(SyncTest, CountersStayExactUnderContention) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 5000;
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  long guarded = 0;
  LONG volatile interlocked = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        EnterCriticalSection(&cs);
        // A plain increment on a plain long; only the critical section keeps updates from being
        // lost.
        ++guarded;
        LeaveCriticalSection(&cs);
        InterlockedIncrement(&interlocked);
        InterlockedExchangeAdd(&interlocked, 2);
        InterlockedDecrement(&interlocked);
      }
    });
  for (auto &t : threads) t.join();
  EXPECT_EQ(guarded, kThreads * kRounds);
  // Each round adds 1, adds 2 and takes 1 away, a net 2. With 4 threads of 5000 rounds that makes
  // 40000, against 20000 for the guarded counter.
  EXPECT_EQ(interlocked, 2 * kThreads * kRounds);
  DeleteCriticalSection(&cs);
}

TEST_F(SyncTest, InterlockedExchangesReturnThePreviousValue) {
  LONG volatile v = 5;
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  // The new value comes before the one to compare with. Here v is 9 and not 8, so 1 is not stored;
  // the next call compares with 9 and stores it.
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 8), 9) << "no match: unchanged";
  EXPECT_EQ(v, 9);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 9), 9);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(InterlockedExchangeAdd(&v, 4), 1);
  EXPECT_EQ(v, 5);
}

}  // namespace
