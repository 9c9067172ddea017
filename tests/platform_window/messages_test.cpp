// Sending and posting between threads, retrieval order, and the waits that
// keep serving sends.
#include <atomic>
#include <string>
#include <thread>

#include "window_test_support.h"

namespace {

using wintest::Log;
using wintest::SetHook;

constexpr UINT kPing = WM_USER + 1;   // doubles wParam
constexpr UINT kRelay = WM_USER + 2;  // sends kPing back to the window in lParam
constexpr int kRounds = 200;

class MessagesTest : public wintest::WindowTest {};

bool Answer(HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT *result) {
  if (msg == kPing) {
    *result = static_cast<LRESULT>(wp * 2);
    return true;
  }
  if (msg == kRelay) {
    // A send made while handling a send from that same thread.
    *result = SendMessageW(reinterpret_cast<HWND>(lp), kPing, wp, 0) + 1;
    return true;
  }
  return false;
}

TEST_F(MessagesTest, TwoThreadsSendingToEachOtherBothFinish) {
  SetHook(Answer);
  HWND mine = Top(0, 0, 10, 10, WS_POPUP);
  std::atomic<HWND> theirs{nullptr};
  HANDLE mainDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> theirFailures{0};
  std::thread other([&] {
    HWND wnd = wintest::MakeTop(0, 0, 10, 10, WS_POPUP);
    theirs = wnd;
    for (int i = 0; i < kRounds; ++i) {
      if (SendMessageW(mine, kPing, static_cast<WPARAM>(i), 0) != 2 * i) ++theirFailures;
      if (SendMessageW(mine, kRelay, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(wnd)) != 2 * i + 1)
        ++theirFailures;
    }
    // Keep answering until the main thread is through with its sends.
    WaitForSingleObjectServingSends(mainDone, INFINITE);
    DestroyWindow(wnd);
  });
  while (!theirs.load()) std::this_thread::yield();
  int failures = 0;
  for (int i = 0; i < kRounds; ++i) {
    if (SendMessageW(theirs, kPing, static_cast<WPARAM>(i), 0) != 2 * i) ++failures;
    if (SendMessageW(theirs, kRelay, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(mine)) != 2 * i + 1)
      ++failures;
  }
  SetEvent(mainDone);
  // The other thread may still be sending; a plain join would block it.
  while (!plathost::PumpUntil([&] { return !IsWindow(theirs.load()); }, 1000)) {
  }
  other.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(theirFailures.load(), 0);
  CloseHandle(mainDone);
}

TEST_F(MessagesTest, CrossThreadSendWaitsForTheOwnerToPump) {
  HWND mine = Top(0, 0, 50, 50);
  HWND other = Top(60, 0, 20, 20);
  Pump();
  Log().Clear();
  std::atomic<bool> sending{false};
  std::atomic<DWORD> handledOn{0};
  SetHook([&](HWND, UINT msg, WPARAM, LPARAM, LRESULT *result) {
    if (msg != kPing) return false;
    handledOn = GetCurrentThreadId();
    *result = InSendMessage() ? 7 : 0;
    return true;
  });
  std::atomic<LRESULT> answer{0};
  std::thread sender([&] {
    sending = true;
    answer = SendMessageW(mine, kPing, 0, 0);
  });
  while (!sending.load()) std::this_thread::yield();
  for (int i = 0; i < 10000; ++i) std::this_thread::yield();  // let the send reach the queue
  // None of these may handle the waiting send.
  SetWindowPos(mine, HWND_TOP, 5, 5, 40, 40, 0);
  ShowWindow(other, SW_HIDE);
  InvalidateRect(mine, nullptr, TRUE);
  SendMessageW(mine, WM_NULL, 0, 0);
  DestroyWindow(other);
  EXPECT_EQ(handledOn.load(), 0u);
  EXPECT_TRUE(plathost::PumpUntil([&] { return handledOn.load() != 0; }, 5000));
  sender.join();
  EXPECT_EQ(handledOn.load(), GetCurrentThreadId()) << "handled on the owning thread";
  EXPECT_EQ(answer.load(), 7) << "InSendMessage is true while handling another thread's send";
}

struct WorkerArgs {
  HWND target;
  std::atomic<DWORD> handledOn{0};
};

DWORD SendThenEnd(LPVOID param) {
  auto *args = static_cast<WorkerArgs *>(param);
  for (int i = 0; i < 5; ++i) Sleep(1);
  SendMessageW(args->target, kPing, 21, 0);
  return 0;
}

// Two ways a window thread waits for a worker that sends to it before it
// ends: a plain wait would never end, since the worker waits for this
// thread; each of these handles the send and returns once the worker is done.
struct JoinCase {
  const char *name;
  bool (*wait)(HANDLE worker);
};

class JoinWaits : public MessagesTest, public testing::WithParamInterface<JoinCase> {};

TEST_P(JoinWaits, HandleTheSendsOfTheThreadTheyWaitFor) {
  WorkerArgs args;
  args.target = Top(0, 0, 10, 10);
  SetHook([&](HWND, UINT msg, WPARAM, LPARAM, LRESULT *) {
    if (msg == kPing) args.handledOn = GetCurrentThreadId();
    return false;
  });
  HANDLE worker = CreateThread(nullptr, 0, SendThenEnd, &args, 0, nullptr);
  EXPECT_TRUE(GetParam().wait(worker));
  EXPECT_EQ(args.handledOn.load(), GetCurrentThreadId()) << "done only after the worker's send";
  EXPECT_EQ(WaitForSingleObject(worker, 0), WAIT_OBJECT_0);
  CloseHandle(worker);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JoinWaits,
    testing::Values(
        JoinCase{"serving_wait", [](HANDLE w) { return WaitForSingleObjectServingSends(w, INFINITE) == WAIT_OBJECT_0; }},
        // Idle means no worker runs any more.
        JoinCase{"pump_until_idle", [](HANDLE) { return plathost::PumpUntilIdle(10000); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MessagesTest, PostedMessagesArriveInOrderThenQuit) {
  HWND wnd = Top(0, 0, 10, 10);
  Pump();
  Log().Clear();
  PostMessageW(wnd, kPing, 1, 0);
  PostThreadMessageW(GetCurrentThreadId(), kPing, 2, 0);
  PostMessageW(wnd, kPing, 3, 0);
  PostQuitMessage(9);
  PostMessageW(wnd, kPing, 4, 0);
  std::vector<WPARAM> threadMessages;
  MSG msg;
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
    if (!msg.hwnd) threadMessages.push_back(msg.wParam);
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(got, FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 9u);
  std::vector<WPARAM> seen;
  for (const auto &e : Log().Of(wnd, kPing)) seen.push_back(e.wp);
  EXPECT_EQ(seen, (std::vector<WPARAM>{1, 3, 4})) << "posted messages come before the quit request";
  EXPECT_EQ(threadMessages, (std::vector<WPARAM>{2}));
}

TEST_F(MessagesTest, PeekWithoutRemoveLeavesTheMessage) {
  HWND wnd = Top(0, 0, 10, 10);
  Pump();
  PostMessageW(wnd, kPing, 5, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, kPing, kPing, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessageW(&msg, wnd, kPing, kPing, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, kPing, kPing, PM_REMOVE));
}

TEST_F(MessagesTest, SendToAWindowWhoseThreadEndedReturnsAtOnce) {
  HWND orphan = nullptr;
  std::thread([&] { orphan = wintest::MakeTop(0, 0, 10, 10, WS_POPUP); }).join();
  ASSERT_TRUE(IsWindow(orphan));
  EXPECT_EQ(SendMessageW(orphan, kPing, 1, 0), 0);
  EXPECT_FALSE(PostMessageW(orphan, kPing, 1, 0));
  EXPECT_FALSE(DestroyWindow(orphan)) << "only the owning thread destroys a window";
}

}  // namespace
