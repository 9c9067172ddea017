// CreateWindowExW and DestroyWindow.
#include <algorithm>
#include <vector>

#include "core/bridge.h"
#include "plat/system.h"
#include "window/classes.h"
#include "window/timers.h"
#include "window/visible_area.h"
#include "window/window_tree.h"

namespace plat::win {
namespace {

// Handles are plain numbers rather than addresses: the first is 0x20000, the second 0x20004, and
// so on.
constexpr uintptr_t kFirstWindow = 0x20000;
constexpr uintptr_t kWindowStep = 4;

// Children come before their parent: for A with children B and C, where B holds D, the result is
// D, B, C, A. Handles are stored instead of pointers because the caller uses them after unlocking,
// when a handler may already have removed a window.
void CollectPostOrderLocked(Window *w, std::vector<HWND> &out) {
  for (Window *c : w->children) CollectPostOrderLocked(c, out);
  out.push_back(w->handle);
}

// Looking through the top-level list is enough, since CreateWindowExW sets an owner only on
// windows created without WS_CHILD. It finds direct ownership only; deeper levels follow from the
// recursion in DestroyWindow.
void CollectOwnedLocked(const Window *w, std::vector<HWND> &out) {
  for (Window *top : S().topLevels)
    if (top->owner == w) out.push_back(top->handle);
}

// Removes a window whose WM_NCDESTROY has been handled: out of its
// siblings and the table; other windows it owned lose their owner.
HRGN RemoveLocked(HWND wnd) {
  State &s = S();
  Window *w = FindLocked(wnd);
  if (!w) return nullptr;
  // The list is chosen through w->parent, so this has to happen while the window is still in the
  // table.
  auto &list = SiblingListLocked(w);
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
  for (Window *child : w->children) child->parent = nullptr;  // only if a child escaped destruction
  for (auto &entry : s.windows)
    if (entry.second->owner == w) entry.second->owner = nullptr;
  if (w->cls) --w->cls->windowCount;
  // Read before the erase, which drops the table's hold on the window. The caller destroys the
  // region after unlocking.
  HRGN region = w->region;
  s.windows.erase(reinterpret_cast<uintptr_t>(wnd));
  return region;
}

// Flags the whole subtree before any message goes out, so that a handler can neither create a
// child in it nor give it the focus, and a nested DestroyWindow on one of its windows returns at
// once.
void MarkDestroyingLocked(Window *w) {
  w->destroying = true;
  for (Window *c : w->children) MarkDestroyingLocked(c);
}

}  // namespace
}  // namespace plat::win

using namespace plat::win;

// Registers the window under the lock, then sends its creation messages without it. The handle is
// therefore valid inside WM_NCCREATE, and either creation message can still veto the window, which
// is then destroyed and reported as null.
PLATAPI HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                             int width, int height, HWND parent, HMENU menuOrId, HINSTANCE inst, LPVOID param) {
  // A negative size counts as zero: x = 10 with width -5 gives left and right both 10.
  width = std::max(width, 0);
  height = std::max(height, 0);
  HWND handle = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    State &s = S();
    std::shared_ptr<WindowClass> cls = FindClassLocked(className);
    if (!cls) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    Window *parentWindow = nullptr;
    // The desktop counts as no parent: a top-level window then has no owner, and a WS_CHILD window
    // is refused below.
    if (parent && parent != DesktopHandle()) {
      parentWindow = FindLocked(parent);
      if (!parentWindow || parentWindow->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
    }
    bool child = (style & WS_CHILD) != 0;
    if (child && !parentWindow) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    auto w = std::make_unique<Window>();
    if (s.nextWindow == 0) s.nextWindow = kFirstWindow;
    handle = reinterpret_cast<HWND>(s.nextWindow);
    s.nextWindow += kWindowStep;
    w->handle = handle;
    w->thread = CurrentThreadId();
    w->cls = cls;
    w->proc = cls->info.lpfnWndProc;
    // Shown only after WM_CREATE, as on the device.
    w->style = style & ~static_cast<DWORD>(WS_VISIBLE);
    w->exStyle = exStyle;
    if (child) {
      w->parent = parentWindow;
      // Only a child uses this argument as its id. For a top-level window it just travels on in
      // the CREATESTRUCTW.
      w->id = reinterpret_cast<LONG_PTR>(menuOrId);
    } else if (parentWindow) {
      // An owner has to be top-level, so a control passed as parent is replaced by the top-level
      // window that contains it.
      Window *top = parentWindow;
      while (top->parent) top = top->parent;
      w->owner = top;  // an owned top-level window, in screen coordinates
    }
    w->rect = RECT{x, y, x + width, y + height};
    w->text = windowName ? std::u16string(windowName) : std::u16string();
    ++cls->windowCount;
    Window *raw = w.get();
    s.windows.emplace(reinterpret_cast<uintptr_t>(handle), std::move(w));
    // Needs parent and topmost already set, as they decide the list and the position in it.
    InsertOnTopLocked(raw);
    OwnQueueLocked();
  }
  // Handlers see the arguments as the caller gave them, WS_VISIBLE included, although the stored
  // style lacks it for now. The structure lives on this stack frame, so its address is good only
  // during the two creation messages.
  CREATESTRUCTW cs{};
  cs.lpCreateParams = param;
  cs.hInstance = inst;
  cs.hMenu = menuOrId;
  cs.hwndParent = parent;
  cs.cy = height;
  cs.cx = width;
  cs.y = y;
  cs.x = x;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  LPARAM lp = reinterpret_cast<LPARAM>(&cs);
  if (!SendMessageW(handle, WM_NCCREATE, 0, lp)) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (SendMessageW(handle, WM_CREATE, 0, lp) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  // A handler may have destroyed the window while WM_CREATE ran, even though it returned success.
  if (!IsWindow(handle)) return nullptr;
  // Width goes in the low word and height in the high one: 240 x 320 is sent as 0x014000F0.
  SendMessageW(handle, WM_SIZE, 0, MAKELPARAM(width, height));
  SendMessageW(handle, WM_MOVE, 0, MAKELPARAM(x, y));
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return handle;
}

// Works in two phases. Under the lock the subtree is marked, hidden and cut off from input; after
// unlocking, the owned windows go first, then the subtree from the leaves up, since handlers may
// call back into functions that take the same non-recursive mutex.
PLATAPI BOOL DestroyWindow(HWND wnd) {
  std::vector<HWND> owned;
  std::vector<HWND> order;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    State &s = S();
    Window *w = FindLocked(wnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (w->thread != CurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (w->destroying) return TRUE;  // already on its way (a handler destroyed it again)
    // Taken off the screen first, so that what it covered repaints.
    VisibilitySnapshot before = TakeSnapshotLocked();
    MarkDestroyingLocked(w);
    InvalidateExposedLocked(before);
    CollectOwnedLocked(w, owned);
    CollectPostOrderLocked(w, order);
    ThreadQueue &q = OwnQueueLocked();
    for (HWND h : order) {
      DropWindowTimersLocked(h);
      // Capture and focus are dropped silently here, without the WM_CAPTURECHANGED and
      // WM_KILLFOCUS that EnableWindow sends.
      if (s.capture == h) s.capture = nullptr;
      if (q.focus == h) q.focus = nullptr;
      if (s.lastDownWnd == h) s.lastDownValid = false;
    }
    // Messages already posted to the subtree are discarded, while those with a null window stay in
    // the queue.
    q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(),
                                  [&](const MSG &m) {
                                    return m.hwnd && std::find(order.begin(), order.end(), m.hwnd) != order.end();
                                  }),
                   q.posted.end());
  }
  // One that a handler has destroyed meanwhile merely yields FALSE. One belonging to another
  // thread is refused and loses its owner in RemoveLocked.
  for (HWND h : owned) DestroyWindow(h);
  for (HWND h : order) {
    SendMessageW(h, WM_DESTROY, 0, 0);
    SendMessageW(h, WM_NCDESTROY, 0, 0);
    HRGN region = nullptr;
    {
      // Locked anew for each window, because the handlers before and after it must run unlocked.
      std::lock_guard<std::mutex> lock(S().mutex);
      DropWindowTimersLocked(h);  // set again by a destroy handler
      region = RemoveLocked(h);
    }
    if (region) plat::DestroyRegion(region);
  }
  return TRUE;
}
