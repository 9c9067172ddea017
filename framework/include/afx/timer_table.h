// CTimerTable: the timers of one window as a table of ids and handlers. A
// window class that owns timers keeps one, adds an entry per timer, starts
// and stops them through it, and passes its WM_TIMER to Dispatch; StopAll
// kills every timer of the table (when the window goes, or a mode ends).
//
// Handlers are member functions bound without allocating:
//   timers_.Add(105, CTimerTable::Handler::Of<&CSkinButton::OnTooltipDelay>(this));
// Everything runs on the window's thread, except that Start may be called
// from another thread (the platform queues the timer on the window's).
// Header-only: code built without the framework's library can use it.
#pragma once

#include <array>
#include <cstddef>

#include "plat/platform.h"

class CTimerTable {
 public:
  // What a timer runs when it fires: a member function of some object.
  class Handler {
   public:
    Handler() = default;
    template <auto Method, typename Object>
    static Handler Of(Object *object) {
      Handler h;
      h.object_ = object;
      h.call_ = [](void *o) { (static_cast<Object *>(o)->*Method)(); };
      return h;
    }
    void operator()() const {
      if (call_) call_(object_);
    }
    explicit operator bool() const { return call_ != nullptr; }

   private:
    void (*call_)(void *) = nullptr;
    void *object_ = nullptr;
  };

  static constexpr size_t kCapacity = 8;

  // The window the timers run on; set once it exists.
  void Attach(HWND window) { window_ = window; }
  HWND Window() const { return window_; }

  // Adds a timer; false when the id is already there, the table is full or
  // the handler is empty. Entries are added before the timers run, on the
  // window's thread, and stay for the table's life.
  bool Add(UINT_PTR id, Handler handler) {
    if (Has(id) || count_ == entries_.size() || !handler) return false;
    entries_[count_++] = Entry{id, handler};
    return true;
  }
  bool Has(UINT_PTR id) const { return Find(id) != nullptr; }
  // Starts (or restarts) a timer of the table; false for an id the table
  // lacks or without a window.
  bool Start(UINT_PTR id, UINT milliseconds) {
    if (!Has(id) || !window_) return false;
    return ::SetTimer(window_, id, milliseconds, nullptr) != 0;
  }
  void Stop(UINT_PTR id) {
    if (window_) ::KillTimer(window_, id);
  }
  void StopAll() {
    for (size_t i = 0; i < count_; ++i) Stop(entries_[i].id);
  }
  // Runs the handler of a WM_TIMER; false for an id the table lacks.
  bool Dispatch(UINT_PTR id) const {
    const Entry *entry = Find(id);
    if (!entry) return false;
    entry->handler();
    return true;
  }

 private:
  struct Entry {
    UINT_PTR id = 0;
    Handler handler;
  };
  const Entry *Find(UINT_PTR id) const {
    for (size_t i = 0; i < count_; ++i) {
      if (entries_[i].id == id) return &entries_[i];
    }
    return nullptr;
  }

  HWND window_ = nullptr;
  std::array<Entry, kCapacity> entries_{};
  size_t count_ = 0;
};
