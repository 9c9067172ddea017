/*
 * Runs the window procedure behind the test windows and keeps the log they write to. A message is
 * stamped with tick and thread, added to the one shared log, offered to the current hook and, if
 * the hook declines, passed to DefWindowProcW; WM_PAINT goes its own way between BeginPaint and
 * EndPaint. The log is guarded by a mutex, but the hook is not, so it has to be in place before
 * another thread's windows run. The fixture clears both before a test and destroys the windows
 * made through it afterwards.
 */
#include "window_test_support.h"

namespace wintest {
namespace {

Hook g_hook;

WORD RegisterRecorder(LPCWSTR name, UINT style) {
  WNDCLASSW wc{};
  wc.style = style;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = name;
  return RegisterClassW(&wc);
}

}  // namespace

void MessageLog::Add(const Logged &entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(entry);
}

std::vector<Logged> MessageLog::All() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_;
}

std::vector<Logged> MessageLog::Of(UINT msg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Logged> out;
  for (const Logged &e : entries_)
    if (e.msg == msg) out.push_back(e);
  return out;
}

std::vector<Logged> MessageLog::Of(HWND wnd, UINT msg) const {
  std::vector<Logged> out;
  // Filters the copy that the other overload returns. The lock must not be held here, as that
  // overload takes the same non-recursive mutex.
  for (const Logged &e : Of(msg))
    if (e.wnd == wnd) out.push_back(e);
  return out;
}

void MessageLog::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
}

MessageLog &Log() {
  static MessageLog log;
  return log;
}

void SetHook(Hook hook) { g_hook = std::move(hook); }

LRESULT RecordingProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  Logged entry{wnd, msg, wp, lp, GetTickCount(), GetCurrentThreadId(), RECT{}};
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    // BeginPaint can send WM_ERASEBKGND, which is logged by a nested call. Adding the paint entry
    // afterwards puts the erase first in the log and lets the entry carry rcPaint.
    BeginPaint(wnd, &ps);
    entry.paint = ps.rcPaint;
    Log().Add(entry);
    LRESULT result = 0;
    // For WM_PAINT the hook gets the DC as wParam and its answer is ignored, so EndPaint is
    // reached either way.
    if (g_hook) g_hook(wnd, msg, reinterpret_cast<WPARAM>(ps.hdc), 0, &result);
    EndPaint(wnd, &ps);
    return 0;
  }
  Log().Add(entry);
  LRESULT result = 0;
  if (g_hook && g_hook(wnd, msg, wp, lp, &result)) return result;
  return DefWindowProcW(wnd, msg, wp, lp);
}

LPCWSTR DblClkClass() {
  // The static registers the class once, on first use; registering the same name again would fail.
  static WORD atom = RegisterRecorder(u"TestRecorderDbl", CS_DBLCLKS);
  (void)atom;
  return u"TestRecorderDbl";
}

LPCWSTR PlainClass() {
  static WORD atom = RegisterRecorder(u"TestRecorder", 0);
  (void)atom;
  return u"TestRecorder";
}

HWND MakeTop(int x, int y, int w, int h, DWORD style, LPCWSTR cls) {
  return CreateWindowExW(0, cls ? cls : PlainClass(), u"top", style, x, y, w, h, nullptr, nullptr, nullptr,
                         nullptr);
}

HWND MakeChild(HWND parent, int x, int y, int w, int h, int id, DWORD style, LPCWSTR cls) {
  return CreateWindowExW(0, cls ? cls : PlainClass(), u"child", style, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

void WindowTest::SetUp() {
  plathost::SetManualClock(true);
  SetHook(nullptr);
  Log().Clear();
}

void WindowTest::TearDown() {
  // Hooks often capture a test's locals, which are gone by now, and destroying windows still sends
  // messages.
  SetHook(nullptr);
  for (HWND wnd : tops_)
    if (IsWindow(wnd)) DestroyWindow(wnd);
  plathost::PumpUntilIdle(5000);
  ReleaseCapture();
  plathost::TakeMessageBoxes();
}

HWND WindowTest::Top(int x, int y, int w, int h, DWORD style, LPCWSTR cls) {
  HWND wnd = MakeTop(x, y, w, h, style, cls);
  tops_.push_back(wnd);
  return wnd;
}

}  // namespace wintest
