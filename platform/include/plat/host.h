// The host API: what hosts and tests use to set up the platform, drive it
// and look at it. Not part of the device's interface; the component never
// includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plat/types.h"
#include "plat/window.h"

namespace plathost {

// Screen: a framebuffer of this size and depth (16 = RGB565, 24, 32).
// May be called again to resize; the content is cleared to black.
PLATCXXAPI bool InitScreen(int width, int height, int bitsPerPixel);
PLATCXXAPI int ScreenWidth();
PLATCXXAPI int ScreenHeight();
PLATCXXAPI int ScreenBitsPerPixel();

// Clock: real by default. In manual mode time stands still until the host
// advances it (or a thread calls Sleep).
PLATCXXAPI void SetManualClock(bool manual);
PLATCXXAPI bool IsManualClock();
PLATCXXAPI void AdvanceClock(DWORD milliseconds);
// Advances the manual clock in steps of at most one timer's due time and
// pumps the calling thread's messages after each step, so timers fire in
// due order at their due times. On the real clock it pumps for that long.
PLATCXXAPI void RunFor(DWORD milliseconds);
// RunFor that returns as soon as stop() holds, checked after every message
// it handles; what is due or queued then stays pending. A host that writes
// the screen by time uses it to see the screen a handler left while it
// held the clock (a Sleep on the manual clock moves it), before the timers
// that fell due meanwhile run. False when stop() ended it early.
PLATCXXAPI bool RunForUntil(DWORD milliseconds, const std::function<bool()> &stop);

// Registry: loads the .reg file (a missing file starts empty) and persists
// every later change to it. False, with the reason as the last error and
// nothing changed, for a file that is not a regular one or not registry
// text (it is never written). An empty path keeps the registry in memory.
PLATCXXAPI bool SetRegistryFile(const std::string &posixPath);
// Empties the registry and stops persisting (the file is left as it is).
PLATCXXAPI void ClearRegistry();

// Memory status: a simulated figure of available physical bytes (0 = use
// the real figure).
PLATCXXAPI void SetSimulatedMemory(uint64_t availableBytes);

// The executable path that GetModuleFileNameW(null) reports, in the
// device's style; empty restores the real one.
PLATCXXAPI void SetModulePath(const std::u16string &devicePath);

// Path conversions between POSIX and the device's style.
PLATCXXAPI std::u16string ToDevicePath(const std::string &posixPath);
PLATCXXAPI std::string ToPosixPath(const std::u16string &devicePath);

// A top-level window for the host, on the calling thread.
PLATCXXAPI HWND CreateHostWindow(int x, int y, int width, int height, const std::u16string &title,
                              WNDPROC proc);

// Pumps the calling thread's messages until nothing is left to do: no
// queued or sent message, no pending paint, no timer due and no worker
// thread running. Returns false when the real-time bound passed first.
PLATCXXAPI bool PumpUntilIdle(DWORD timeoutMs);
// Pumps until cond() holds (checked after every message and while
// waiting). Returns false when the real-time bound passed first.
PLATCXXAPI bool PumpUntil(const std::function<bool()> &cond, DWORD timeoutMs);

// Stylus input in screen coordinates.
PLATCXXAPI void StylusDown(int x, int y);
PLATCXXAPI void StylusMove(int x, int y);
PLATCXXAPI void StylusUp(int x, int y);

// Screen content as 8-bit RGB rows, top first. RGB565 expands by plain
// shifts (r5 << 3, g6 << 2, b5 << 3) so known colours read back exactly.
PLATCXXAPI std::vector<uint8_t> ReadScreenRgb();
PLATCXXAPI bool SaveScreenPng(const std::string &posixPath);
PLATCXXAPI bool SaveScreenRectPng(const std::string &posixPath, const RECT &rc);
// Writes 8-bit RGB rows (top first) as a PNG.
PLATCXXAPI bool SaveRgbPng(const std::string &posixPath, int width, int height, const uint8_t *rgb);
// Contents of any bitmap as 8-bit RGB rows, top first.
PLATCXXAPI bool ReadBitmapRgb(HBITMAP bmp, int *width, int *height, std::vector<uint8_t> *rgb);
// Blits and stretches use the processor's best row kernels (AVX2 where it
// has them) unless portableOnly is set; both give the same pixels. For
// tests and benchmarks that check or measure each.
PLATCXXAPI void UsePortableRowKernels(bool portableOnly);

PLATCXXAPI std::u16string WindowText(HWND wnd);

// ---- for hosts that wait in an event loop of their own (a desktop window)

// The hook is called after every change that may give a thread of the
// window system work (a message sent or posted, a timer set, a paint
// requested, an event signalled, a thread ended, the clock advanced) and
// after every drawing call on the screen, from whichever thread made the
// change and possibly with the platform's locks held. It must return at
// once and call nothing of the platform: a host posts an event to its own
// loop, which then pumps with PeekMessageW. Null removes it. When
// SetWakeHook returns, no thread is still running the previous hook.
using WakeHook = void (*)();
PLATCXXAPI void SetWakeHook(WakeHook hook);

// Milliseconds until the calling thread's next timer is due on the
// platform clock: 0 when one is due now, INFINITE when it has none.
PLATCXXAPI DWORD NextTimerDelay();

// A counter that moves on whenever something was drawn on the screen (and
// when it is set up again), so a host redraws only after a change.
PLATCXXAPI uint64_t ScreenGeneration();

// The screen's own pixel rows and the generation they belong to.
struct ScreenPixels {
  const uint8_t *top = nullptr;  // first byte of the top row
  ptrdiff_t pitch = 0;           // bytes from one row to the next
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // 16: RGB565, little-endian
  uint64_t generation = 0;
};
// Calls 'read' with the screen's pixels, without copying them; nothing is
// drawn while it runs. 'read' must not call the platform.
PLATCXXAPI void ReadScreenPixels(const std::function<void(const ScreenPixels &)> &read);

// Recorded requests that a real device would have acted on.
struct MessageBoxRecord {
  std::u16string text;
  std::u16string caption;
};
PLATCXXAPI std::vector<MessageBoxRecord> TakeMessageBoxes();
PLATCXXAPI std::vector<std::u16string> TakeSounds();

// Loads the component (or any library) after the platform is set up.
PLATCXXAPI HMODULE LoadComponent(const std::u16string &devicePath);
// Every library loaded later from this device folder or below it stays
// loaded until the process ends, however often it is freed (its detach
// entry runs at no FreeLibrary). Loading stays lazy: nothing is loaded here.
PLATCXXAPI void KeepLibrariesLoaded(const std::u16string &deviceFolder);

}  // namespace plathost
