// Position, size, z-order and visibility of windows, and coordinate
// conversions.
#include <algorithm>

#include "core/bridge.h"
#include "plat/system.h"
#include "window/paint.h"
#include "window/visible_area.h"
#include "window/window_tree.h"

namespace plat::win {
namespace {

// These calls read and change the rectangle, style, parent and owner in Window records, each under
// the window system's lock. Changes that can uncover or hide something take a visibility snapshot
// first and hand it to InvalidateExposedLocked afterwards, which works out what needs repainting.
// Messages are sent with the lock released, because window procedures call back into these
// functions. Coordinate conversions all go through the screen position of a window's client
// origin.
RECT DesktopRect() {
  int w = 0, h = 0;
  plat::ScreenSize(&w, &h);
  return RECT{0, 0, w, h};
}

// The screen position of a window's client origin; the desktop (or null)
// is the screen itself.
bool OriginOf(HWND wnd, POINT *origin) {
  if (!wnd || wnd == DesktopHandle()) {
    *origin = POINT{0, 0};
    return true;
  }
  std::lock_guard<std::mutex> lock(S().mutex);
  const Window *w = FindLocked(wnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  *origin = ScreenOriginLocked(w);
  return true;
}

}  // namespace
}  // namespace plat::win

using namespace plat::win;

PLATAPI BOOL SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  bool moved = false;
  bool resized = false;
  RECT rect{};
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window *w = FindLocked(wnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // Must come before any change to the rectangle, z-order or style, as it is the state the
    // exposed areas are measured against.
    VisibilitySnapshot before = TakeSnapshotLocked();
    RECT old = w->rect;
    if (!(flags & SWP_NOMOVE)) {
      // Moving keeps the size: {10, 10, 50, 40} moved to (100, 20) becomes {100, 20, 140, 50}.
      w->rect = RECT{x, y, x + old.right - old.left, y + old.bottom - old.top};
    }
    if (!(flags & SWP_NOSIZE)) {
      // Sized from the possibly moved left and top, with negative sizes taken as 0: cx 60 and cy
      // -5 turn {100, 20, 140, 50} into {100, 20, 160, 20}.
      w->rect.right = w->rect.left + std::max(cx, 0);
      w->rect.bottom = w->rect.top + std::max(cy, 0);
    }
    if (!(flags & SWP_NOZORDER)) ReorderLocked(w, insertAfter);
    if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    // Pending repaint area outside the new size is dropped, so a shrunken window is not asked to
    // paint beyond its edge.
    w->update.Intersect(RECT{0, 0, w->Width(), w->Height()});
    if (!(flags & SWP_NOREDRAW)) InvalidateExposedLocked(before);
    moved = old.left != w->rect.left || old.top != w->rect.top;
    resized = old.right - old.left != w->Width() || old.bottom - old.top != w->Height();
    rect = w->rect;
  }
  // Size changes reach the window before the call returns.
  if (resized) SendMessageW(wnd, WM_SIZE, 0, MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top));
  // The position comes from the copy made under the lock, so it is the one this call set even if
  // the WM_SIZE handler has moved the window again.
  if (moved) SendMessageW(wnd, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
  return TRUE;
}

PLATAPI BOOL MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(wnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Returns whether the window was visible before, not whether the call succeeded. Every command
// except SW_HIDE simply shows the window.
PLATAPI BOOL ShowWindow(HWND wnd, int cmd) {
  bool show = cmd != SW_HIDE;
  bool wasVisible = false;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window *w = FindLocked(wnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasVisible = (w->style & WS_VISIBLE) != 0;
    // No change means no WM_SHOWWINDOW and no repainting.
    if (wasVisible == show) return wasVisible ? TRUE : FALSE;
  }
  SendMessageW(wnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  std::lock_guard<std::mutex> lock(S().mutex);
  // The WM_SHOWWINDOW handler ran without the lock and may have destroyed the window, so the
  // earlier pointer cannot be reused.
  Window *w = FindLocked(wnd);
  if (!w) return wasVisible ? TRUE : FALSE;
  VisibilitySnapshot before = TakeSnapshotLocked();
  if (show)
    w->style |= WS_VISIBLE;
  else
    w->style &= ~static_cast<DWORD>(WS_VISIBLE);
  InvalidateExposedLocked(before);
  return wasVisible ? TRUE : FALSE;
}

PLATAPI BOOL GetWindowRect(HWND wnd, LPRECT rc) {
  if (!rc) return FALSE;
  if (wnd == DesktopHandle()) {
    *rc = DesktopRect();
    return TRUE;
  }
  std::lock_guard<std::mutex> lock(S().mutex);
  const Window *w = FindLocked(wnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rc = ScreenRectLocked(w);
  return TRUE;
}

PLATAPI BOOL GetClientRect(HWND wnd, LPRECT rc) {
  if (!rc) return FALSE;
  if (wnd == DesktopHandle()) {
    *rc = DesktopRect();
    return TRUE;
  }
  std::lock_guard<std::mutex> lock(S().mutex);
  const Window *w = FindLocked(wnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rc = RECT{0, 0, w->Width(), w->Height()};
  return TRUE;
}

PLATAPI BOOL ClientToScreen(HWND wnd, LPPOINT pt) {
  POINT origin{};
  // OriginOf would take a null window as the screen, so null is refused here first.
  if (!pt || !wnd || !OriginOf(wnd, &origin)) return FALSE;
  pt->x += origin.x;
  pt->y += origin.y;
  return TRUE;
}

PLATAPI BOOL ScreenToClient(HWND wnd, LPPOINT pt) {
  POINT origin{};
  if (!pt || !wnd || !OriginOf(wnd, &origin)) return FALSE;
  pt->x -= origin.x;
  pt->y -= origin.y;
  return TRUE;
}

PLATAPI int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
  POINT a{}, b{};
  if (!OriginOf(from, &a) || !OriginOf(to, &b)) return 0;
  // Going through the screen, one offset serves all points: with origins (30, 40) and (10, 15) it
  // is (20, 25), and the point (5, 5) becomes (25, 30).
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; pts && i < count; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  // Two windows with the same origin give a result of 0, just as a failure does; the cleared error
  // lets the caller tell them apart.
  SetLastError(0);
  return MAKELONG(dx, dy);
}

PLATAPI HWND WindowFromPoint(POINT pt) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window *w = HitTestLocked(pt);
  return w ? w->handle : nullptr;
}

// Null can also mean a top-level window without an owner; the last error is set only for an
// unknown window.
PLATAPI HWND GetParent(HWND wnd) {
  std::lock_guard<std::mutex> lock(S().mutex);
  const Window *w = FindLocked(wnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // As on the device: a child's parent, or a top-level window's owner.
  if (w->parent) return w->parent->handle;
  return w->owner ? w->owner->handle : nullptr;
}

PLATAPI HWND SetParent(HWND wnd, HWND parent) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window *w = FindLocked(wnd);
  Window *p = parent && parent != DesktopHandle() ? FindLocked(parent) : nullptr;
  // A null or desktop parent is valid and leaves p null. Putting a window under its own descendant
  // is refused, as it would make the parent chain a loop that walks up the tree never leave.
  if (!w || (parent && parent != DesktopHandle() && !p) || (p && IsDescendantLocked(p, w))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND old = w->parent ? w->parent->handle : DesktopHandle();
  if (!(w->style & WS_CHILD)) {
    // A popup or other top-level window stays top-level and keeps its
    // screen coordinates; the new "parent" becomes its owner.
    HWND oldOwner = w->owner ? w->owner->handle : nullptr;
    // Owners are top-level windows, so a child given as the parent stands for the top of its own
    // chain.
    Window *top = p;
    while (top && top->parent) top = top->parent;
    w->owner = top == w ? nullptr : top;
    return oldOwner;
  }
  VisibilitySnapshot before = TakeSnapshotLocked();
  // The window must leave its old sibling list before w->parent changes, because the list is found
  // from the window itself; InsertOnTopLocked then puts it in the new one.
  auto &list = SiblingListLocked(w);
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
  w->parent = p;
  if (p) w->owner = nullptr;
  InsertOnTopLocked(w);
  InvalidateExposedLocked(before);
  return old;
}

PLATAPI HWND GetDesktopWindow(void) { return DesktopHandle(); }
