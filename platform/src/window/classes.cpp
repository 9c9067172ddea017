// Window classes. Names compare without regard to letter case; a class
// name may also be an atom passed in place of a pointer, as on the device.
#include "window/classes.h"

#include <cstdint>

#include "plat/system.h"

namespace plat::win {
namespace {

bool IsAtom(LPCWSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

std::u16string Key(LPCWSTR name) {
  std::u16string key;
  for (const WCHAR *p = name; *p; ++p) key.push_back(*p >= u'A' && *p <= u'Z' ? WCHAR(*p - u'A' + u'a') : *p);
  return key;
}

WORD RegisterLocked(const WNDCLASSW &wc) {
  State &s = S();
  std::u16string key = Key(wc.lpszClassName);
  if (s.classes.count(key)) return 0;
  auto cls = std::make_shared<WindowClass>();
  cls->info = wc;
  cls->name = wc.lpszClassName;
  cls->info.lpszClassName = cls->name.c_str();
  cls->info.lpszMenuName = nullptr;
  cls->atom = s.nextAtom++;
  s.classes.emplace(std::move(key), cls);
  return cls->atom;
}

void EnsureBuiltinsLocked() {
  static bool registered = false;  // guarded by the lock
  if (registered) return;
  registered = true;
  WNDCLASSW button{};
  // No CS_DBLCLKS: every press of a push button is a press, so a quick
  // second tap clicks again instead of arriving as a double click.
  button.style = CS_HREDRAW | CS_VREDRAW;
  button.lpfnWndProc = ButtonProc;
  button.lpszClassName = WC_BUTTONW;
  RegisterLocked(button);
}

}  // namespace

std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR name) {
  EnsureBuiltinsLocked();
  if (!name) return nullptr;
  if (IsAtom(name)) {
    WORD atom = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    for (auto &entry : S().classes)
      if (entry.second->atom == atom) return entry.second;
    return nullptr;
  }
  auto it = S().classes.find(Key(name));
  return it == S().classes.end() ? nullptr : it->second;
}

}  // namespace plat::win

using plat::win::S;

PLATAPI WORD RegisterClassW(const WNDCLASSW *wc) {
  if (!wc || !wc->lpszClassName || plat::win::IsAtom(wc->lpszClassName) || !wc->lpszClassName[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> lock(S().mutex);
  plat::win::EnsureBuiltinsLocked();
  WORD atom = plat::win::RegisterLocked(*wc);
  if (!atom) SetLastError(ERROR_ALREADY_EXISTS);
  return atom;
}

PLATAPI BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  std::lock_guard<std::mutex> lock(S().mutex);
  auto cls = plat::win::FindClassLocked(className);
  if (!cls) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (cls->windowCount > 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  S().classes.erase(plat::win::Key(cls->name.c_str()));
  return TRUE;
}

PLATAPI BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW *wc) {
  std::lock_guard<std::mutex> lock(S().mutex);
  auto cls = plat::win::FindClassLocked(className);
  if (!cls || !wc) {
    SetLastError(cls ? ERROR_INVALID_PARAMETER : ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  *wc = cls->info;
  return TRUE;
}
