// Timers on the manual clock: due order and times, replacement, KillTimer,
// coalescing and callbacks.
#include <thread>
#include <utility>

#include "window_test_support.h"

namespace {

using wintest::Log;

// On the manual clock the due times are exact, so tests compare them for equality and need no real
// waiting.
class TimersTest : public wintest::WindowTest {
 protected:
  // (elapsed ms since 'start', timer id) of every WM_TIMER the window got.
  std::vector<std::pair<DWORD, UINT_PTR>> Fired(HWND wnd, DWORD start) {
    std::vector<std::pair<DWORD, UINT_PTR>> out;
    // The tick was read when the window procedure got the message, so this is the time of
    // delivery, which can be later than the due time.
    for (const auto &e : Log().Of(wnd, WM_TIMER)) out.emplace_back(e.tick - start, e.wp);
    return out;
  }
};

TEST_F(TimersTest, TimersFireInDueOrderAtTheirDueTimes) {
  HWND wnd = Top(0, 0, 10, 10);
  Pump();
  Log().Clear();
  DWORD start = GetTickCount();
  SetTimer(wnd, 1, 30, nullptr);
  SetTimer(wnd, 2, 50, nullptr);
  SetTimer(wnd, 3, 70, nullptr);
  // Periods of 30, 50 and 70 give five, three and two firings in 150 ms. The end is included:
  // timers 1 and 2 both fall due at 150 and still fire, in that order.
  plathost::RunFor(150);
  std::vector<std::pair<DWORD, UINT_PTR>> expected = {{30, 1},  {50, 2},  {60, 1},  {70, 3},  {90, 1},
                                                      {100, 2}, {120, 1}, {140, 3}, {150, 1}, {150, 2}};
  EXPECT_EQ(Fired(wnd, start), expected);
  EXPECT_EQ(GetTickCount() - start, 150u);
}

// A handler that sleeps moves the manual clock past other timers' due
// times; RunForUntil hands control back right after it, before they fire.
TEST_F(TimersTest, RunForUntilStopsAfterTheMessageThatMovedTheClock) {
  HWND wnd = Top(0, 0, 10, 10);
  Pump();
  Log().Clear();
  const DWORD start = GetTickCount();
  SetTimer(wnd, 1, 10, [](HWND w, UINT, UINT_PTR id, DWORD) {
    // Killed before the sleep, or this timer would be due again when the handler returns.
    KillTimer(w, id);
    Sleep(100);
  });
  SetTimer(wnd, 2, 50, nullptr);
  // Timer 1 fires at 10 and sleeps to 110, past the 50 at which timer 2 is due. The condition then
  // holds and the run stops early, which is reported as false.
  EXPECT_FALSE(plathost::RunForUntil(200, [&] { return GetTickCount() - start > 60; }));
  EXPECT_EQ(GetTickCount() - start, 110u);
  EXPECT_TRUE(Log().Of(wnd, WM_TIMER).empty());  // timer 2 is due but has not run
  // A run of 0 ms still delivers what is already due. The condition stays false, so the run ends
  // by its time and returns true; timer 2 is logged at 110, not at 50.
  EXPECT_TRUE(plathost::RunForUntil(0, [&] { return GetTickCount() - start > 1000; }));
  std::vector<std::pair<DWORD, UINT_PTR>> expected = {{110, 2}};
  EXPECT_EQ(Fired(wnd, start), expected);
}

TEST_F(TimersTest, SameIdReplacesTheTimer) {
  HWND wnd = Top(0, 0, 10, 10);
  DWORD start = GetTickCount();
  EXPECT_EQ(SetTimer(wnd, 4, 100, nullptr), 4u);
  EXPECT_EQ(SetTimer(wnd, 4, 30, nullptr), 4u);
  plathost::RunFor(100);
  // Were the first timer still alive, there would also be an entry at 100, the last moment of the
  // run.
  std::vector<std::pair<DWORD, UINT_PTR>> expected = {{30, 4}, {60, 4}, {90, 4}};
  EXPECT_EQ(Fired(wnd, start), expected);
}

TEST_F(TimersTest, AnOverdueTimerSendsOneMessage) {
  HWND wnd = Top(0, 0, 10, 10);
  Pump();
  SetTimer(wnd, 1, 10, nullptr);
  plathost::AdvanceClock(100);  // ten periods pass without a pump
  Pump();
  EXPECT_EQ(Log().Of(wnd, WM_TIMER).size(), 1u);
}

TEST_F(TimersTest, KillTimerSilencesATimerThatIsAlreadyDue) {
  HWND wnd = Top(0, 0, 10, 10);
  Pump();
  SetTimer(wnd, 1, 10, nullptr);
  SetTimer(wnd, 2, 10, nullptr);
  SetTimer(wnd, 3, 10, nullptr);
  // All three timers are now due, but nothing has been pumped, so no message has been taken yet.
  plathost::AdvanceClock(20);
  EXPECT_TRUE(KillTimer(wnd, 1));
  // Killed from another thread while due.
  std::thread([&] { EXPECT_TRUE(KillTimer(wnd, 2)); }).join();
  // Killed after its message was taken but before it was dispatched.
  MSG msg;
  // Timers 1 and 2 are dead by now, so the only message to take is that of timer 3.
  ASSERT_TRUE(PeekMessageW(&msg, wnd, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_TRUE(KillTimer(wnd, 3));
  // The message in hand is stale and must not reach the window procedure. The run after it covers
  // ten more periods, in which none of the three may fire.
  DispatchMessageW(&msg);
  plathost::RunFor(100);
  EXPECT_TRUE(Log().Of(wnd, WM_TIMER).empty());
  EXPECT_FALSE(KillTimer(wnd, 1)) << "already gone";
}

struct CallbackRecord {
  HWND wnd;
  UINT msg;
  UINT_PTR id;
  DWORD time;
};
// Global because a timer procedure is a plain function without a context argument. It outlives a
// test, so a test that uses it has to clear it first.
std::vector<CallbackRecord> g_callbacks;

void RecordCallback(HWND wnd, UINT msg, UINT_PTR id, DWORD time) { g_callbacks.push_back({wnd, msg, id, time}); }

TEST_F(TimersTest, CallbackTimersCallTheirProcedureInsteadOfTheWindow) {
  g_callbacks.clear();
  HWND wnd = Top(0, 0, 10, 10);
  Pump();
  DWORD start = GetTickCount();
  SetTimer(wnd, 901, 10, RecordCallback);
  // Without a window the id passed in is not used; the system picks one and returns it, and
  // KillTimer needs that value.
  UINT_PTR threadTimer = SetTimer(nullptr, 0, 25, RecordCallback);
  EXPECT_NE(threadTimer, 0u);
  plathost::RunFor(30);
  KillTimer(wnd, 901);
  // This timer belongs to no window, so destroying the test's windows would not end it.
  KillTimer(nullptr, threadTimer);
  // The window timer fires at 10, 20 and 30 and the thread timer at 25, so the thread timer's call
  // is at index 2.
  ASSERT_EQ(g_callbacks.size(), 4u);
  EXPECT_EQ(g_callbacks[0].wnd, wnd);
  EXPECT_EQ(g_callbacks[0].msg, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(g_callbacks[0].id, 901u);
  EXPECT_EQ(g_callbacks[0].time - start, 10u);
  EXPECT_EQ(g_callbacks[2].wnd, nullptr);
  EXPECT_EQ(g_callbacks[2].id, threadTimer);
  EXPECT_EQ(g_callbacks[2].time - start, 25u);
  EXPECT_EQ(g_callbacks[3].time - start, 30u);
  EXPECT_TRUE(Log().Of(wnd, WM_TIMER).empty()) << "the window procedure sees no WM_TIMER";
}

TEST_F(TimersTest, TimerSetFromAnotherThreadFiresOnTheOwnersLoop) {
  HWND wnd = Top(0, 0, 10, 10);
  Pump();
  // Joined before the clock moves, so the timer is due exactly at the end of the 40 ms run.
  std::thread([&] { SetTimer(wnd, 7, 40, nullptr); }).join();
  plathost::RunFor(40);
  auto fired = Log().Of(wnd, WM_TIMER);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].thread, GetCurrentThreadId());
}

TEST_F(TimersTest, DestroyedWindowsLoseTheirTimers) {
  HWND wnd = Top(0, 0, 10, 10);
  HWND child = wintest::MakeChild(wnd, 0, 0, 5, 5);
  SetTimer(child, 1, 10, nullptr);
  DestroyWindow(child);
  EXPECT_EQ(SetTimer(child, 1, 10, nullptr), 0u);
  EXPECT_FALSE(KillTimer(child, 1));
  // Long enough for five periods of the child's timer, had it outlived its window.
  plathost::RunFor(50);
  EXPECT_TRUE(Log().Of(child, WM_TIMER).empty());
}

}  // namespace
