// The handle owners beside CDC: a thread owner that joins while serving
// the thread's sends, a critical section that serialises two threads, and
// GDI owners that delete, give up and put back what they hold.
#include <gtest/gtest.h>

#include <atomic>

#include "framework_fixture.h"

namespace {

using Owners = FrameworkTest;

// A window of the test thread that a worker sends to.
class CountingWnd : public CWnd {
 public:
  std::atomic<int> sends{0};

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_USER + 1) {
      ++sends;
      return 7;
    }
    return CWnd::WindowProc(msg, wp, lp);
  }
};

struct SendingWork {
  HWND target = nullptr;
  LRESULT answer = 0;
  static DWORD Main(LPVOID self) {
    auto *w = static_cast<SendingWork *>(self);
    w->answer = SendMessageW(w->target, WM_USER + 1, 0, 0);
    return 0;
  }
};

// A plain wait would deadlock: the worker waits inside SendMessageW for
// the very thread that waits for it.
TEST_F(Owners, ThreadOwnerJoinsWhileServingTheThreadsSends) {
  CountingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"w", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
  const LONG before = PlatRunningThreadCount();
  SendingWork work{wnd.m_hWnd};
  {
    ThreadOwner thread;
    ASSERT_TRUE(thread.Start(&SendingWork::Main, &work));
    EXPECT_TRUE(thread);
    // Starting again joins the first thread before the second one runs.
    ASSERT_TRUE(thread.Start(&SendingWork::Main, &work));
  }
  EXPECT_EQ(wnd.sends, 2);
  EXPECT_EQ(work.answer, 7);
  EXPECT_EQ(PlatRunningThreadCount(), before);
}

struct Counting {
  CriticalSection lock;
  int64_t total = 0;
  static DWORD Main(LPVOID self) {
    auto *c = static_cast<Counting *>(self);
    for (int i = 0; i < 20000; ++i) {
      CriticalSectionLock held(c->lock);
      // Recursive for the owning thread.
      CriticalSectionLock again(c->lock);
      ++c->total;
    }
    return 0;
  }
};

TEST_F(Owners, CriticalSectionSerialisesTwoThreads) {
  Counting counting;
  {
    ThreadOwner a, b;
    ASSERT_TRUE(a.Start(&Counting::Main, &counting));
    ASSERT_TRUE(b.Start(&Counting::Main, &counting));
  }
  EXPECT_EQ(counting.total, 40000);
}

bool IsBitmap(HBITMAP bmp) {
  BITMAP info{};
  return GetObjectW(AsGdiObj(bmp), sizeof info, &info) != 0;
}

TEST_F(Owners, GdiOwnersDeleteGiveUpAndPutBack) {
  ScreenDcOwner screen;
  ASSERT_TRUE(screen);
  HBITMAP kept = nullptr;
  HBITMAP deleted = nullptr;
  {
    BitmapOwner a(CreateCompatibleBitmap(screen.get(), 4, 4));
    BitmapOwner b(CreateCompatibleBitmap(screen.get(), 4, 4));
    kept = a.Release();
    deleted = b.get();
    EXPECT_FALSE(a);
  }
  EXPECT_TRUE(IsBitmap(kept));
  EXPECT_FALSE(IsBitmap(deleted));

  MemoryDcOwner memory;
  EXPECT_FALSE(memory);
  ASSERT_TRUE(memory.Make(screen.get()));
  const HDC made = memory.get();
  EXPECT_TRUE(memory.Make(screen.get()));
  EXPECT_EQ(memory.get(), made);  // made once
  const HGDIOBJ original = SelectObject(memory.get(), AsGdiObj(kept));
  {
    BitmapOwner other(CreateCompatibleBitmap(screen.get(), 2, 2));
    SelectionGuard selected(memory.get(), AsGdiObj(other.get()));
  }
  // The guard put the bitmap back before its owner deleted the other one.
  EXPECT_EQ(SelectObject(memory.get(), original), AsGdiObj(kept));
  DeleteObject(AsGdiObj(kept));
}

}  // namespace
