// CWnd: attachment during creation, the window map, default handling and
// destruction.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework_fixture.h"

namespace {

// Records what reaches WindowProc, and whether the object was already
// attached when it did.
class RecordingWnd : public CWnd {
 public:
  // One entry for a message, taken on arrival, so a test can check the state of the object at that
  // moment and not only once creation is over.
  struct Seen {
    UINT msg;
    bool attached;  // m_hWnd set and FromHandle finds this object
  };
  std::vector<Seen> seen;
  bool refuseCreate = false;
  int postNcDestroyCalls = 0;
  int* deletedFlag = nullptr;  // set when the object deleted itself

  const char *GetRuntimeClassName() const override { return "RecordingWnd"; }
  bool Saw(UINT msg) const {
    for (const Seen &s : seen)
      if (s.msg == msg) return true;
    return false;
  }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    // Recorded before any handling, so a refused WM_CREATE is listed as well. The handle member
    // and the map are two separate links, and both must hold.
    seen.push_back({msg, m_hWnd != nullptr && FromHandle(m_hWnd) == this});
    // Returning -1 from WM_CREATE makes the system abandon the creation and destroy the window.
    if (msg == WM_CREATE && refuseCreate) return -1;
    return CWnd::WindowProc(msg, wp, lp);
  }
  // A count rather than a flag, so that a second call would show up as 2.
  void PostNcDestroy() override { ++postNcDestroyCalls; }
};

// Takes a width and a height where RECT holds right and bottom edges: Rect(5, 5, 20, 20) is {5, 5,
// 25, 25}.
RECT Rect(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

using Wnd = FrameworkTest;

TEST_F(Wnd, AttachedBeforeTheFirstMessageReachesWindowProc) {
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"top", WS_POPUP | WS_VISIBLE, Rect(0, 0, 100, 80), nullptr, 0));
  ASSERT_FALSE(wnd.seen.empty());
  // The order matters here: the object has to be attached by WM_NCCREATE, ahead of WM_CREATE.
  EXPECT_EQ(wnd.seen.front().msg, static_cast<UINT>(WM_NCCREATE));
  EXPECT_TRUE(wnd.Saw(WM_CREATE));
  for (const auto &s : wnd.seen) EXPECT_TRUE(s.attached) << "message 0x" << std::hex << s.msg;
  EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
  EXPECT_STREQ(wnd.GetRuntimeClassName(), "RecordingWnd");
  // The map is not kept in the window's user data, which stays free.
  EXPECT_EQ(GetWindowLongW(wnd, GWL_USERDATA), 0);
  // Wider than 32 bits on purpose: a slot that kept only the low half would give back 0x56789ABC
  // and fail the last check.
  const LONG_PTR full = static_cast<LONG_PTR>(0x123456789ABCLL);
  SetWindowLongW(wnd, GWL_USERDATA, full);
  EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
  EXPECT_EQ(GetWindowLongW(wnd, GWL_USERDATA), full);
}

TEST_F(Wnd, DefaultClassAsksForDoubleClicksAndHasNoBrush) {
  WNDCLASSW wc{};
  ASSERT_TRUE(GetClassInfoW(nullptr, CWnd::DefaultClassName(), &wc));
  // Without CS_DBLCLKS the system sends a second quick click as another plain button press.
  EXPECT_TRUE(wc.style & CS_DBLCLKS);
  EXPECT_EQ(wc.hbrBackground, nullptr);
  EXPECT_EQ(CWnd::DefaultClassName(), CWnd::DefaultClassName());
}

TEST_F(Wnd, ChildStyleParentLookupAndNestedCreation) {
  // A parent whose WM_CREATE creates its child, as the view makes its
  // buttons: both objects are attached at once.
  class Parent : public RecordingWnd {
   public:
    RecordingWnd child;
    BOOL childCreated = FALSE;

   protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
      // Runs while the parent's own CreateEx is still under way, so the parent's handle must
      // already be usable here. The child's creation messages arrive nested inside this one.
      if (msg == WM_CREATE) childCreated = child.Create(nullptr, u"child", WS_VISIBLE, Rect(5, 5, 20, 20), this, 7);
      return RecordingWnd::WindowProc(msg, wp, lp);
    }
  };
  Parent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_POPUP | WS_VISIBLE, Rect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(parent.childCreated);
  // The caller passed just WS_VISIBLE, so Create has to add WS_CHILD itself.
  EXPECT_TRUE(parent.child.GetStyle() & WS_CHILD);
  EXPECT_EQ(parent.child.GetDlgCtrlID(), 7);
  EXPECT_EQ(parent.child.GetParent(), &parent);
  for (const auto &s : parent.child.seen) EXPECT_TRUE(s.attached);
  EXPECT_EQ(CWnd::FromHandle(parent.child.m_hWnd), &parent.child);
  // The parent sits at the screen's origin and the child at (5, 5) inside it, so each edge moves
  // by 5: left 0 becomes 5 and bottom 20 becomes 25.
  RECT rc{0, 0, 20, 20};
  parent.child.ClientToScreen(&rc);
  EXPECT_EQ(rc.left, 5);
  EXPECT_EQ(rc.bottom, 25);
}

TEST_F(Wnd, RefusedCreationLeavesTheObjectDetached) {
  RecordingWnd wnd;
  wnd.refuseCreate = true;
  // The object was attached from WM_NCCREATE on, so a refusal has to undo that. The window still
  // goes through WM_NCDESTROY, which is why PostNcDestroy is counted once.
  EXPECT_FALSE(wnd.CreateEx(0, nullptr, u"no", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_EQ(wnd.postNcDestroyCalls, 1);
  EXPECT_TRUE(wnd.Saw(WM_NCDESTROY));
  // An unregistered class name must fail too, here on an object that has already been through one
  // failed creation.
  EXPECT_FALSE(wnd.CreateEx(0, u"NoSuchClass", u"no", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
}

TEST_F(Wnd, DestroyDetachesAndCallsPostNcDestroyLast) {
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"w", WS_POPUP | WS_VISIBLE, Rect(0, 0, 50, 50), nullptr, 0));
  // Copied first, because destruction clears m_hWnd and the checks below need the old value.
  HWND handle = wnd.m_hWnd;
  ASSERT_TRUE(wnd.DestroyWindow());
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(CWnd::FromHandle(handle), nullptr);
  EXPECT_TRUE(wnd.Saw(WM_DESTROY));
  EXPECT_EQ(wnd.seen.back().msg, static_cast<UINT>(WM_NCDESTROY));
  EXPECT_EQ(wnd.postNcDestroyCalls, 1);
  // With no window attached a second call reports failure.
  EXPECT_FALSE(wnd.DestroyWindow());
}

TEST_F(Wnd, AnObjectMayDeleteItselfInPostNcDestroy) {
  class SelfDeleting : public CWnd {
   public:
    // The flag belongs to the test and outlives the object, so the destructor can still write to
    // it.
    explicit SelfDeleting(bool *gone) : gone_(gone) {}
    ~SelfDeleting() override { *gone_ = true; }

   protected:
    // Allowed only for an object made with new, and only if CWnd touches no member after this call
    // returns.
    void PostNcDestroy() override { delete this; }

   private:
    bool *gone_;
  };
  bool gone = false;
  auto *wnd = new SelfDeleting(&gone);
  ASSERT_TRUE(wnd->CreateEx(0, nullptr, u"s", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
  HWND handle = wnd->m_hWnd;
  // Destroyed from inside its own message handling.
  SendMessageW(handle, WM_CLOSE, 0, 0);
  // Goes by the saved handle because wnd may already be deleted. If WM_CLOSE destroyed the window,
  // the call just fails.
  DestroyWindow(handle);
  EXPECT_TRUE(gone);
}

TEST_F(Wnd, TheDestructorDestroysTheWindow) {
  HWND handle;
  {
    // The inner block ends the object's life before the checks, leaving only the saved handle.
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"d", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
    handle = wnd.m_hWnd;
  }
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(CWnd::FromHandle(handle), nullptr);
}

TEST_F(Wnd, DefaultCallsTheClassProcedureWithTheCurrentMessage) {
  class TextWnd : public CWnd {
   public:
    int setTextCalls = 0;

   protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
      if (msg == WM_SETTEXT) {
        // Default takes no arguments, so CWnd must remember the message being handled, with its
        // parameters, until WindowProc returns.
        ++setTextCalls;
        return Default();  // the class procedure stores the text
      }
      return CWnd::WindowProc(msg, wp, lp);
    }
  };
  TextWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"first", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
  wnd.SetWindowText(u"second");
  // The creation text "first" must not arrive as WM_SETTEXT, or the count would be 2.
  EXPECT_EQ(wnd.setTextCalls, 1);
  CString text;
  wnd.GetWindowText(text);
  EXPECT_EQ(text, u"second");
  EXPECT_EQ(plathost::WindowText(wnd), u"second");
}

TEST_F(Wnd, StyleHelpers) {
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"s", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
  // The first argument lists bits to remove and the second bits to add; the result tells whether
  // the style changed.
  EXPECT_TRUE(wnd.ModifyStyle(0, WS_BORDER));
  EXPECT_TRUE(wnd.GetStyle() & WS_BORDER);
  EXPECT_FALSE(wnd.ModifyStyle(0, WS_BORDER));  // nothing changed
}

// Windows made and looked up on several threads at once: the map, the
// creation records and the class registration stay consistent.
TEST_F(Wnd, ThreadsCreateAndLookUpWindowsConcurrently) {
  constexpr int kThreads = 4;
  constexpr int kWindows = 40;
  // Workers add to a shared atomic count, and the test thread judges it once they have all ended.
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&failures] {
      for (int i = 0; i < kWindows; ++i) {
        // Created and destroyed on the same thread in each round, since a window can be destroyed
        // only by the thread that made it.
        RecordingWnd wnd;
        if (!wnd.CreateEx(0, nullptr, u"t", WS_POPUP, Rect(0, 0, 4, 4), nullptr, 0) ||
            CWnd::FromHandle(wnd.m_hWnd) != &wnd) {
          ++failures;
        }
        for (const auto &s : wnd.seen)
          if (!s.attached) ++failures;
      }
    });
  }
  // Joining comes first: destroying a std::thread that is still joinable ends the program.
  for (auto &thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
