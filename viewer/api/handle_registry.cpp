#include "api/handle_registry.h"

#include <mutex>
#include <unordered_set>

namespace handle_registry {
namespace {

// Built on first use (thread-safe) and destroyed with the component's
// other static objects when the library is unloaded.
struct Registry {
  std::mutex lock;
  std::unordered_set<const void *> live;
};

Registry &TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void Add(CViewerHandle *handle) {
  Registry &r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.live.insert(handle);
}

void Remove(CViewerHandle *handle) {
  Registry &r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.live.erase(handle);
}

CViewerHandle *Find(const void *handle) {
  if (!handle) return nullptr;
  Registry &r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  if (r.live.count(handle) == 0) return nullptr;
  return static_cast<CViewerHandle *>(const_cast<void *>(handle));
}

int Count() {
  Registry &r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  return static_cast<int>(r.live.size());
}

}  // namespace handle_registry
