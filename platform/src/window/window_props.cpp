// Window properties: identity, text, long values, region, enabled state,
// focus, capture, and the headless message box.
#include <algorithm>

#include "core/bridge.h"
#include "plat/host.h"
#include "plat/system.h"
#include "window/paint.h"
#include "window/visible_area.h"

using namespace plat::win;

PLATAPI BOOL IsWindow(HWND wnd) {
  std::lock_guard<std::mutex> lock(S().mutex);
  return FindLocked(wnd) ? TRUE : FALSE;
}

PLATAPI BOOL IsWindowVisible(HWND wnd) {
  std::lock_guard<std::mutex> lock(S().mutex);
  const Window *w = FindLocked(wnd);
  return w && IsVisibleLocked(w) ? TRUE : FALSE;
}

PLATAPI BOOL IsWindowEnabled(HWND wnd) {
  std::lock_guard<std::mutex> lock(S().mutex);
  const Window *w = FindLocked(wnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
PLATAPI BOOL EnableWindow(HWND wnd, BOOL enable) {
  bool wasDisabled = false;
  bool lostCapture = false;
  bool lostFocus = false;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window *w = FindLocked(wnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // Both sides are true or both false exactly when the window is already in the requested state,
    // for example enable = TRUE on an enabled window. No message is sent then.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) {
      w->style &= ~static_cast<DWORD>(WS_DISABLED);
    } else {
      w->style |= WS_DISABLED;
      // A disabled window keeps neither the stylus nor the focus.
      if (S().capture == wnd) {
        // Only noted here; the message waits until the lock is released, because its handler may
        // call functions that take the lock.
        S().capture = nullptr;
        lostCapture = true;
      }
      // Capture is a single value for all threads, but focus is kept per queue, so the queue of
      // the window's own thread is looked up, which need not be the caller's.
      ThreadQueue *q = QueueLocked(w->thread);
      if (q && q->focus == wnd) {
        q->focus = nullptr;
        lostFocus = true;
      }
    }
  }
  // The losses are reported before WM_ENABLE, and by then the state has changed, so a handler
  // asking GetCapture no longer gets this window because of the old capture.
  if (lostCapture) SendMessageW(wnd, WM_CAPTURECHANGED, 0, 0);
  if (lostFocus) SendMessageW(wnd, WM_KILLFOCUS, 0, 0);
  SendMessageW(wnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

PLATAPI DWORD GetWindowThreadProcessId(HWND wnd, DWORD *processId) {
  std::lock_guard<std::mutex> lock(S().mutex);
  const Window *w = FindLocked(wnd);
  if (!w) return 0;
  // Every known window reports process 1. For an unknown one the result is 0 and *processId stays
  // untouched.
  if (processId) *processId = 1;
  return w->thread;
}

PLATAPI int GetDlgCtrlID(HWND wnd) {
  std::lock_guard<std::mutex> lock(S().mutex);
  const Window *w = FindLocked(wnd);
  return w ? static_cast<int>(w->id) : 0;
}

PLATAPI HWND GetDlgItem(HWND parent, int id) {
  std::lock_guard<std::mutex> lock(S().mutex);
  const Window *p = FindLocked(parent);
  if (!p) return nullptr;
  // Searches direct children only, front to back. As new children are inserted at the front, the
  // newest of several with the same id wins unless they were reordered.
  for (const Window *c : p->children)
    if (c->id == id) return c->handle;
  return nullptr;
}

PLATAPI BOOL SetWindowTextW(HWND wnd, LPCWSTR text) {
  // The change goes through the window procedure, which can react to it or refuse it by returning
  // 0.
  return SendMessageW(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

// Reads the stored text directly rather than sending WM_GETTEXT, so any
// thread may read it without waiting for the owner.
PLATAPI int GetWindowTextW(HWND wnd, LPWSTR buffer, int max) {
  if (!buffer || max <= 0) return 0;
  std::lock_guard<std::mutex> lock(S().mutex);
  const Window *w = FindLocked(wnd);
  if (!w) {
    buffer[0] = 0;
    return 0;
  }
  // 'max' includes the terminator: "Hello" with max = 4 gives "Hel" and returns 3.
  int n = std::min(static_cast<int>(w->text.size()), max - 1);
  std::copy(w->text.begin(), w->text.begin() + n, buffer);
  buffer[n] = 0;
  return n;
}

PLATAPI int GetWindowTextLengthW(HWND wnd) {
  std::lock_guard<std::mutex> lock(S().mutex);
  const Window *w = FindLocked(wnd);
  return w ? static_cast<int>(w->text.size()) : 0;
}

// A result of 0 may be a stored value or a failure. Success leaves the last error as it was, so a
// caller who must tell them apart clears it beforehand.
PLATAPI LONG_PTR GetWindowLongW(HWND wnd, int index) {
  std::lock_guard<std::mutex> lock(S().mutex);
  const Window *w = FindLocked(wnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_USERDATA:
      return w->userData;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWL_ID:
      return w->id;
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

// Style changes take effect as flags only; they neither move nor repaint.
PLATAPI LONG_PTR SetWindowLongW(HWND wnd, int index, LONG_PTR value) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window *w = FindLocked(wnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWL_USERDATA:
      old = w->userData;
      w->userData = value;
      break;
    case GWL_STYLE:
      old = static_cast<LONG_PTR>(w->style);
      // Replaces the whole style word, so to change one flag a caller reads the value, alters it
      // and writes it back.
      w->style = static_cast<DWORD>(value);
      break;
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      break;
    case GWL_ID:
      old = w->id;
      w->id = value;
      break;
    case GWL_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      // The returned old procedure can be kept and called through CallWindowProcW, which is how a
      // window is subclassed.
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
  // Cleared on success so that an old value of 0 can be told from a failure.
  SetLastError(0);
  return old;
}

// On success the window takes over the region and destroys it when it is replaced or the window
// goes; on failure it stays with the caller. A null region removes the current one.
PLATAPI int SetWindowRgn(HWND wnd, HRGN rgn, BOOL redraw) {
  plat::RectSet rects;
  if (rgn && !plat::RegionRects(rgn, &rects)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HRGN old = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window *w = FindLocked(wnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;  // the caller keeps the region
    }
    // The snapshot has to precede the change: InvalidateExposedLocked needs the earlier state to
    // find what the new shape uncovers.
    VisibilitySnapshot before = TakeSnapshotLocked();
    old = w->region;
    w->region = rgn;
    w->regionRects = rects;
    InvalidateExposedLocked(before);
    if (redraw) InvalidateAllLocked(w, true);
  }
  // Setting the same region again must not destroy it, since the window still uses it.
  if (old && old != rgn) plat::DestroyRegion(old);
  return 1;
}

// Focus belongs to the calling thread's queue, so only that thread's own windows are accepted, and
// none already being destroyed. Null takes the focus away from all of them.
PLATAPI HWND SetFocus(HWND wnd) {
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    ThreadQueue &q = OwnQueueLocked();
    // A handle whose window has gone counts as no focus and gets no message.
    old = q.focus && FindLocked(q.focus) ? q.focus : nullptr;
    if (wnd) {
      const Window *w = FindLocked(wnd);
      if (!w || w->thread != q.thread || w->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
    }
    if (old == wnd) return old;
    // Stored before the messages go out, so a WM_KILLFOCUS handler that calls GetFocus already
    // sees the new window.
    q.focus = wnd;
  }
  if (old) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(wnd), 0);
  if (wnd) SendMessageW(wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

PLATAPI HWND GetFocus(void) {
  std::lock_guard<std::mutex> lock(S().mutex);
  ThreadQueue &q = OwnQueueLocked();
  return q.focus && FindLocked(q.focus) ? q.focus : nullptr;
}

PLATAPI HWND SetCapture(HWND wnd) {
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    if (!FindLocked(wnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    old = S().capture && FindLocked(S().capture) ? S().capture : nullptr;
    S().capture = wnd;
  }
  // Capturing the same window again sends nothing. Otherwise the loser learns the new holder from
  // lParam.
  if (old && old != wnd) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(wnd));
  return old;
}

// Succeeds even when nothing was captured. The capture is cleared before the message, so the
// handler is free to set a new one.
PLATAPI BOOL ReleaseCapture(void) {
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    old = S().capture && FindLocked(S().capture) ? S().capture : nullptr;
    S().capture = nullptr;
  }
  if (old) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

PLATAPI HWND GetCapture(void) {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().capture && FindLocked(S().capture) ? S().capture : nullptr;
}

// Nothing is shown and nobody is waited for: the texts are recorded and IDOK is returned at once.
// A null text is stored as empty, a null caption as "Error".
PLATAPI int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().messageBoxes.push_back(
      plathost::MessageBoxRecord{text ? std::u16string(text) : std::u16string(),
                                 caption ? std::u16string(caption) : std::u16string(u"Error")});
  return IDOK;
}

PLATAPI LRESULT CallWindowProcW(WNDPROC proc, HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Runs on the calling thread with no lock taken here, so the procedure may use the other window
  // functions.
  return proc ? proc(wnd, msg, wp, lp) : 0;
}
