/*
 * Keeps one process-wide table from window handles to CWnd objects; each function holds its mutex
 * only for the table access, so the lock does not guard the object that LookupWindow returns.
 */
#include "window_map.h"

#include <mutex>
#include <unordered_map>

namespace afx {
namespace {

struct WindowMap {
  std::mutex mutex;
  std::unordered_map<HWND, CWnd *> objects;
};

WindowMap &Map() {
  static WindowMap *map = new WindowMap;  // outlives every window
  return *map;
}

}  // namespace

CWnd *LookupWindow(HWND wnd) {
  if (!wnd) return nullptr;
  WindowMap &map = Map();
  std::lock_guard<std::mutex> lock(map.mutex);
  auto it = map.objects.find(wnd);
  return it == map.objects.end() ? nullptr : it->second;
}

void MapWindow(HWND wnd, CWnd *object) {
  WindowMap &map = Map();
  std::lock_guard<std::mutex> lock(map.mutex);
  map.objects[wnd] = object;
}

void UnmapWindow(HWND wnd, const CWnd *object) {
  WindowMap &map = Map();
  std::lock_guard<std::mutex> lock(map.mutex);
  auto it = map.objects.find(wnd);
  // A handle mapped to another object meanwhile keeps its newer entry.
  if (it != map.objects.end() && it->second == object) map.objects.erase(it);
}

}  // namespace afx
