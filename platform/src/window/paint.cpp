// The paint cycle: update regions, WM_PAINT, BeginPaint and EndPaint.
#include "window/paint.h"

#include <vector>

#include "core/bridge.h"
#include "plat/gdi.h"
#include "plat/system.h"

namespace plat::win {
namespace {

// Tracks what each window still has to draw and turns it into WM_PAINT. Invalidation adds to
// Window::update and notifies; FindPaintTargetLocked later picks a window with something left, and
// BeginPaint takes its region, clears it and makes a device context for it. UpdateWindow does not
// wait for that search but sends WM_PAINT at once. Helpers ending in Locked expect the state's
// mutex held, while the entry points that touch this state take it themselves and release it
// before sending messages or creating a device context.
RectSet ClientRegion(const Window *w, const RECT *rc) {
  RECT client{0, 0, w->Width(), w->Height()};
  RectSet region(client);
  if (rc) region.Intersect(*rc);
  return region;
}

bool NeedsPaintLocked(const Window *w) {
  return (!w->update.IsEmpty() || w->internalPaint) && IsVisibleLocked(w);
}

// A window of another thread, or one outside the filter, does not end the search, because its
// children may still match. A missing WS_VISIBLE cuts the whole branch, since nothing below a
// hidden window counts as visible.
Window *FindInTreeLocked(Window *w, DWORD thread, const Window *filter) {
  if (w->thread == thread && NeedsPaintLocked(w) && (!filter || IsDescendantLocked(w, filter))) return w;
  if (!(w->style & WS_VISIBLE)) return nullptr;
  for (Window *c : w->children)
    if (Window *found = FindInTreeLocked(c, thread, filter)) return found;
  return nullptr;
}

// Gathers handles, not pointers: the caller sends WM_PAINT after unlocking, and one window's
// procedure may destroy another window in the list.
void CollectNeedingPaintLocked(Window *w, std::vector<HWND> &out) {
  if (NeedsPaintLocked(w)) out.push_back(w->handle);
  for (Window *c : w->children) CollectNeedingPaintLocked(c, out);
}

// The windows a call with a null handle means: every top-level window.
std::vector<Window *> TargetsLocked(HWND wnd, bool &ok) {
  ok = true;
  if (!wnd || wnd == DesktopHandle()) return S().topLevels;
  Window *w = FindLocked(wnd);
  if (!w) ok = false;
  return w ? std::vector<Window *>{w} : std::vector<Window *>{};
}

void ApplyRedrawLocked(Window *w, const RectSet *region, UINT flags) {
  RectSet client = region ? *region : ClientRegion(w, nullptr);
  client.Intersect(RECT{0, 0, w->Width(), w->Height()});
  if (flags & RDW_INVALIDATE) InvalidateLocked(w, client, (flags & RDW_ERASE) != 0);
  // A pending erase goes with the last of the region. Left set, it would make a later invalidation
  // without erase clear the background.
  if (flags & RDW_VALIDATE) {
    w->update.Subtract(client);
    if (w->update.IsEmpty()) w->eraseRequested = false;
  }
  if ((flags & RDW_INTERNALPAINT) && IsVisibleLocked(w)) {
    w->internalPaint = true;
    S().changed.notify_all();
  }
  // The region is already clipped to the parent and is moved into each child's coordinates. With
  // 0,0-50,50 and a child at 30,30 it becomes -30,-30-20,20, which the child clips to 0,0-20,20.
  if (flags & RDW_ALLCHILDREN) {
    for (Window *c : w->children) {
      RectSet childRegion = client;
      childRegion.Offset(-c->rect.left, -c->rect.top);
      ApplyRedrawLocked(c, &childRegion, flags);
    }
  }
}

}  // namespace

void InvalidateLocked(Window *w, const RectSet &client, bool erase) {
  if (!IsVisibleLocked(w)) return;
  RectSet region = client;
  region.Intersect(RECT{0, 0, w->Width(), w->Height()});
  // Leaves before eraseRequested is touched, so a rectangle wholly outside the window neither
  // requests an erase nor wakes anyone.
  if (region.IsEmpty()) return;
  w->update.Union(region);
  if (erase) w->eraseRequested = true;
  S().changed.notify_all();
}

void InvalidateAllLocked(Window *w, bool erase) { InvalidateLocked(w, ClientRegion(w, nullptr), erase); }

Window *FindPaintTargetLocked(DWORD thread, HWND filter) {
  const Window *filterWindow = filter ? FindLocked(filter) : nullptr;
  // A filter whose window is gone must match nothing. Passed on as null, it would mean no filter
  // and match every window of the thread.
  if (filter && !filterWindow) return nullptr;
  for (Window *top : S().topLevels)
    if (Window *found = FindInTreeLocked(top, thread, filterWindow)) return found;
  return nullptr;
}

}  // namespace plat::win

using namespace plat::win;

PLATAPI BOOL InvalidateRect(HWND wnd, const RECT *rc, BOOL erase) {
  std::lock_guard<std::mutex> lock(S().mutex);
  bool ok = false;
  // With a null handle the same rectangle is read in each top-level window's own client
  // coordinates, not as one area of the screen.
  for (Window *w : TargetsLocked(wnd, ok)) InvalidateLocked(w, ClientRegion(w, rc), erase != FALSE);
  if (!ok) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return ok ? TRUE : FALSE;
}

PLATAPI BOOL InvalidateRgn(HWND wnd, HRGN rgn, BOOL erase) {
  plat::RectSet region;
  // The region's rectangles are read before locking, because GDI is not called with the state's
  // mutex held.
  if (rgn && !plat::RegionRects(rgn, &region)) return FALSE;
  std::lock_guard<std::mutex> lock(S().mutex);
  Window *w = FindLocked(wnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  InvalidateLocked(w, rgn ? region : ClientRegion(w, nullptr), erase != FALSE);
  return TRUE;
}

PLATAPI BOOL ValidateRect(HWND wnd, const RECT *rc) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window *w = FindLocked(wnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (rc) {
    w->update.Subtract(*rc);
  } else {
    // Validating the whole window also cancels an internal paint request. Validating a rectangle
    // leaves that request standing, so WM_PAINT can still follow with an empty update region.
    w->update.Clear();
    w->internalPaint = false;
  }
  if (w->update.IsEmpty()) w->eraseRequested = false;
  return TRUE;
}

PLATAPI BOOL RedrawWindow(HWND wnd, const RECT *rc, HRGN rgn, UINT flags) {
  plat::RectSet region;
  bool haveRegion = false;
  if (rgn) {
    if (!plat::RegionRects(rgn, &region)) return FALSE;
    haveRegion = true;
  } else if (rc) {
    region = plat::RectSet(*rc);
    haveRegion = true;
  }
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    bool ok = false;
    std::vector<Window *> targets = TargetsLocked(wnd, ok);
    if (!ok) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    for (Window *w : targets) ApplyRedrawLocked(w, haveRegion ? &region : nullptr, flags);
  }
  // Runs after the block above has released the mutex, which UpdateWindow locks again; std::mutex
  // is not recursive.
  if ((flags & (RDW_UPDATENOW | RDW_ERASENOW)) && wnd) UpdateWindow(wnd);
  return TRUE;
}

PLATAPI BOOL UpdateWindow(HWND wnd) {
  std::vector<HWND> pending;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window *w = FindLocked(wnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    CollectNeedingPaintLocked(w, pending);
  }
  for (HWND h : pending) SendMessageW(h, WM_PAINT, 0, 0);
  return TRUE;
}

PLATAPI BOOL GetUpdateRect(HWND wnd, LPRECT rc, BOOL) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window *w = FindLocked(wnd);
  if (!w) return FALSE;
  RECT bounds = w->update.Bounds();
  if (rc) *rc = bounds;
  return w->update.IsEmpty() ? FALSE : TRUE;
}

PLATAPI HDC BeginPaint(HWND wnd, LPPAINTSTRUCT ps) {
  if (!ps) return nullptr;
  plat::RectSet region;
  bool erase = false;
  POINT origin{};
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window *w = FindLocked(wnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // Copying and clearing under one lock keeps later changes: an invalidation that arrives during
    // painting starts a fresh region and leads to another WM_PAINT.
    region = w->update;
    erase = w->eraseRequested;
    w->update.Clear();
    w->eraseRequested = false;
    w->internalPaint = false;
    origin = ScreenOriginLocked(w);
  }
  *ps = PAINTSTRUCT{};
  ps->rcPaint = region.Bounds();
  // rcPaint stays in client coordinates, while the device context gets the region in screen
  // coordinates. For a window at 100,50 the rectangle 0,0-20,20 becomes 100,50-120,70.
  plat::RectSet screen = region;
  screen.Offset(origin.x, origin.y);
  ps->hdc = plat::CreateWindowDeviceContext(wnd, true, &screen);
  // The procedure draws the background into the new device context. A result of 0 means it did not
  // erase, so fErase tells the painter to do it.
  if (erase && ps->hdc) ps->fErase = SendMessageW(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0) == 0;
  return ps->hdc;
}

PLATAPI BOOL EndPaint(HWND wnd, const PAINTSTRUCT *ps) {
  if (!ps) return FALSE;
  if (ps->hdc) ReleaseDC(wnd, ps->hdc);
  return TRUE;
}
