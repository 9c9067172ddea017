// GetModuleFileNameW: the executable's path (or one the host poses as), or
// a loaded library's, in the device's style.
#include <unistd.h>

#include <climits>
#include <cstring>
#include <mutex>

#include "plat/system.h"
#include "system/device_path.h"
#include "system/system_state.h"

namespace plat {
namespace {

std::mutex g_mutex;
std::u16string g_override;

std::u16string ExecutablePath() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_override.empty()) return g_override;
  }
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return PosixPathToDevice(std::string_view(buffer, static_cast<size_t>(n)));
}

}  // namespace

void SetModulePathOverride(const std::u16string &devicePath) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_override = devicePath;
}

}  // namespace plat

PLATAPI DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  std::u16string path;
  if (module == nullptr) {
    path = plat::ExecutablePath();
  } else {
    std::string posix;
    if (!plat::LoadedLibraryPath(module, &posix)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    path = plat::PosixPathToDevice(posix);
  }
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  // Fails rather than truncate: a cut path would name another folder.
  if (!buffer || path.size() + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}
