#include "window_classes.h"

#include <map>
#include <mutex>

namespace afx {
namespace {

constexpr const char16_t *kDefaultClassName = u"LxFrameworkWnd";
constexpr const char16_t *kSuperclassPrefix = u"LxFramework:";

struct ClassTable {
  std::mutex mutex;
  const FrameworkClass defaultClass{kDefaultClassName, DefWindowProcW};
  bool defaultRegistered = false;
  // Keyed by the requested class name in lower case.
  std::map<std::u16string, FrameworkClass> superclasses;
};

ClassTable &Table() {
  static ClassTable *table = new ClassTable;
  return *table;
}

std::u16string Fold(LPCWSTR name) {
  std::u16string out;
  for (const WCHAR *p = name; *p; ++p) out.push_back(CharLowerChar16(*p));
  return out;
}

// Registers a class, accepting one that an earlier registration of the
// framework left (same name, framework procedure).
bool RegisterFrameworkClass(const WNDCLASSW &wc) {
  if (RegisterClassW(&wc)) return true;
  WNDCLASSW existing{};
  return GetClassInfoW(nullptr, wc.lpszClassName, &existing) && existing.lpfnWndProc == FrameworkWndProc;
}

void EnsureDefaultLocked(ClassTable &table) {
  if (table.defaultRegistered) return;
  WNDCLASSW wc{};
  // Double clicks for the stylus; no background brush, so erasing leaves
  // the window's pixels alone and the window paints all of itself.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = FrameworkWndProc;
  wc.hbrBackground = nullptr;
  wc.lpszClassName = kDefaultClassName;
  table.defaultRegistered = RegisterFrameworkClass(wc);
}

}  // namespace

const FrameworkClass &DefaultClass() {
  ClassTable &table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  EnsureDefaultLocked(table);
  return table.defaultClass;
}

bool ResolveClass(LPCWSTR className, FrameworkClass *out) {
  ClassTable &table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  EnsureDefaultLocked(table);
  if (!className || lstrcmpiW(className, kDefaultClassName) == 0) {
    *out = table.defaultClass;
    return table.defaultRegistered;
  }
  // Class atoms are not supported here: the framework names its classes.
  if (reinterpret_cast<uintptr_t>(className) < 0x10000) return false;
  const std::u16string key = Fold(className);
  auto it = table.superclasses.find(key);
  if (it != table.superclasses.end()) {
    *out = it->second;
    return true;
  }
  WNDCLASSW base{};
  if (!GetClassInfoW(nullptr, className, &base)) return false;
  if (base.lpfnWndProc == FrameworkWndProc) {
    // Already one of ours (a superclass asked for by its own name).
    return false;
  }
  FrameworkClass super{std::u16string(kSuperclassPrefix) + key, base.lpfnWndProc};
  WNDCLASSW wc = base;
  wc.lpfnWndProc = FrameworkWndProc;
  wc.lpszClassName = super.name.c_str();
  wc.lpszMenuName = nullptr;
  if (!RegisterFrameworkClass(wc)) return false;
  *out = table.superclasses.emplace(key, std::move(super)).first->second;
  return true;
}

}  // namespace afx
