// Owners of the platform handles the component makes: each releases its
// handle in its destructor, so no exit path leaks one. GDI objects, the
// screen's, a window's and memory device contexts, the selection of an object into a
// device context, threads (joined while serving the sends the thread makes
// to the owner's thread), critical sections, files and libraries.
//
// Header-only and inline, so code that uses them needs the platform layer
// but not the framework's library.
#pragma once

#include <utility>

#include "plat/ext.h"
#include "plat/platform.h"

// ----------------------------------------------------------- GDI objects
// A brush, bitmap, region or font, deleted with DeleteObject.
template <typename Handle>
class GdiObjectOwner {
 public:
  GdiObjectOwner() = default;
  explicit GdiObjectOwner(Handle h) : h_(h) {}
  ~GdiObjectOwner() { Reset(); }
  GdiObjectOwner(GdiObjectOwner &&o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  GdiObjectOwner &operator=(GdiObjectOwner &&o) noexcept {
    std::swap(h_, o.h_);
    return *this;
  }
  // Deletes the object held and takes h.
  void Reset(Handle h = nullptr) {
    if (h_) DeleteObject(AsGdiObj(h_));
    h_ = h;
  }
  // Gives the object up without deleting it (to a caller that owns it
  // from then on).
  Handle Release() { return std::exchange(h_, nullptr); }
  Handle get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  Handle h_ = nullptr;
};

using BrushOwner = GdiObjectOwner<HBRUSH>;
using BitmapOwner = GdiObjectOwner<HBITMAP>;
using RegionOwner = GdiObjectOwner<HRGN>;

// --------------------------------------------------------- device contexts
// The screen's device context, given back with ReleaseDC.
class ScreenDcOwner {
 public:
  ScreenDcOwner() : dc_(GetDC(nullptr)) {}
  ~ScreenDcOwner() {
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  ScreenDcOwner(const ScreenDcOwner &) = delete;
  ScreenDcOwner &operator=(const ScreenDcOwner &) = delete;
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HDC dc_ = nullptr;
};

// A memory device context, deleted with DeleteDC. Empty until made, or
// made at once compatible with a device context (null: the screen).
class MemoryDcOwner {
 public:
  MemoryDcOwner() = default;
  explicit MemoryDcOwner(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
  ~MemoryDcOwner() { Reset(); }
  MemoryDcOwner(MemoryDcOwner &&o) noexcept : dc_(std::exchange(o.dc_, nullptr)) {}
  MemoryDcOwner &operator=(MemoryDcOwner &&o) noexcept {
    std::swap(dc_, o.dc_);
    return *this;
  }
  // Makes one compatible with dc unless one is held; false when none is.
  bool Make(HDC compatibleWith) {
    if (!dc_) dc_ = CreateCompatibleDC(compatibleWith);
    return dc_ != nullptr;
  }
  void Reset() {
    if (dc_) DeleteDC(dc_);
    dc_ = nullptr;
  }
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HDC dc_ = nullptr;
};

// A window's device context, taken with GetDC and given back with
// ReleaseDC. It draws onto the window at once, outside the paint cycle
// (what a transition needs).
class WindowDcOwner {
 public:
  explicit WindowDcOwner(HWND window) : window_(window), dc_(window ? GetDC(window) : nullptr) {}
  ~WindowDcOwner() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDcOwner(const WindowDcOwner &) = delete;
  WindowDcOwner &operator=(const WindowDcOwner &) = delete;
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
};

// Selects an object into a device context and puts the previous one back.
class SelectionGuard {
 public:
  SelectionGuard(HDC dc, HGDIOBJ obj) : dc_(dc), previous_(SelectObject(dc, obj)) {}
  ~SelectionGuard() {
    if (previous_) SelectObject(dc_, previous_);
  }
  SelectionGuard(const SelectionGuard &) = delete;
  SelectionGuard &operator=(const SelectionGuard &) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// ---------------------------------------------------------------- threads
// A thread the owner started. Join, Reset and the destructor wait for it
// to end while handling the messages sent to the waiting thread meanwhile
// (the thread may be inside a SendMessageW to it, which a plain wait would
// deadlock), then close the handle.
class ThreadOwner {
 public:
  ThreadOwner() = default;
  ~ThreadOwner() { Join(); }
  ThreadOwner(ThreadOwner &&o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  ThreadOwner &operator=(ThreadOwner &&o) noexcept {
    if (this != &o) {
      Join();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  ThreadOwner(const ThreadOwner &) = delete;
  ThreadOwner &operator=(const ThreadOwner &) = delete;

  // Joins a thread still held, then starts main(param); false when the
  // thread cannot be made.
  bool Start(LPTHREAD_START_ROUTINE main, LPVOID param) {
    Join();
    DWORD id = 0;
    h_ = CreateThread(nullptr, 0, main, param, 0, &id);
    return h_ != nullptr;
  }
  void Join() {
    if (!h_) return;
    WaitForSingleObjectServingSends(h_, INFINITE);
    CloseHandle(h_);
    h_ = nullptr;
  }
  // True once the thread has ended (it still needs joining).
  bool Ended() const { return !h_ || WaitForSingleObject(h_, 0) == WAIT_OBJECT_0; }
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HANDLE h_ = nullptr;
};

// ------------------------------------------------------ critical sections
// A critical section, initialised with its owner and deleted with it.
// Recursive for its owning thread, as the platform's are.
class CriticalSection {
 public:
  CriticalSection() { InitializeCriticalSection(&cs_); }
  ~CriticalSection() { DeleteCriticalSection(&cs_); }
  CriticalSection(const CriticalSection &) = delete;
  CriticalSection &operator=(const CriticalSection &) = delete;
  void Enter() { EnterCriticalSection(&cs_); }
  void Leave() { LeaveCriticalSection(&cs_); }

 private:
  CRITICAL_SECTION cs_;
};

// Holds a critical section for its own life.
class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CriticalSection &cs) : cs_(cs) { cs_.Enter(); }
  ~CriticalSectionLock() { cs_.Leave(); }
  CriticalSectionLock(const CriticalSectionLock &) = delete;
  CriticalSectionLock &operator=(const CriticalSectionLock &) = delete;

 private:
  CriticalSection &cs_;
};

// ----------------------------------------------------- files and libraries
// A file opened with CreateFileW, closed with CloseHandle.
class FileOwner {
 public:
  FileOwner() = default;
  explicit FileOwner(HANDLE file) : h_(file == INVALID_HANDLE_VALUE ? nullptr : file) {}
  ~FileOwner() {
    if (h_) CloseHandle(h_);
  }
  FileOwner(FileOwner &&o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  FileOwner &operator=(FileOwner &&o) noexcept {
    std::swap(h_, o.h_);
    return *this;
  }
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HANDLE h_ = nullptr;
};

// A library loaded with LoadLibraryW, freed with FreeLibrary.
class LibraryOwner {
 public:
  LibraryOwner() = default;
  explicit LibraryOwner(HMODULE module) : h_(module) {}
  ~LibraryOwner() { Reset(); }
  LibraryOwner(LibraryOwner &&o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  LibraryOwner &operator=(LibraryOwner &&o) noexcept {
    std::swap(h_, o.h_);
    return *this;
  }
  void Reset(HMODULE module = nullptr) {
    if (h_) FreeLibrary(h_);
    h_ = module;
  }
  HMODULE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HMODULE h_ = nullptr;
};
