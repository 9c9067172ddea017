// Dynamic libraries: LoadLibraryW, GetProcAddressW, FreeLibrary.
//
// Module handles are table references. The table keeps one dynamic-loader
// reference per library and its own count of LoadLibraryW calls, so
// DllMain sees exactly one attach (first load) and one detach (last free),
// however often the library is loaded. A host may ask that the libraries
// of a folder stay loaded once loaded (KeepLoadedUnder).
//
// The loader lock is recursive and held while DllMain runs, so an attach
// entry may itself load libraries; as on the device, an attach entry must
// not wait for another thread that loads a library.
#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "plat/system.h"
#include "plat/text.h"
#include "system/device_path.h"
#include "system/system_state.h"
#include "system/utf.h"

namespace plat {
namespace {

struct Library {
  void *dl = nullptr;
  std::string path;
  int loads = 0;
  DLLMAIN_PROC entry = nullptr;
};

struct LibraryTable {
  std::recursive_mutex mutex;
  uintptr_t next = 0x20000004;  // a range apart from window and kernel handles
  std::unordered_map<uintptr_t, Library> byHandle;
  std::unordered_map<void *, uintptr_t> byDl;
  // Folders (with a trailing '/') whose libraries stay loaded once loaded.
  std::vector<std::string> keptFolders;
};

LibraryTable &Table() {
  static LibraryTable *table = new LibraryTable;
  return *table;
}

std::string LoadedPath(void *dl) {
  struct link_map *map = nullptr;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
  return map->l_name;
}

// dlsym also searches the library's dependencies; the device's look-up
// finds only the module's own exports, so a symbol defined elsewhere (the
// platform layer's own calls, say) counts as missing.
void *OwnSymbol(void *dl, const std::string &loadedPath, const char *name) {
  void *symbol = dlsym(dl, name);
  if (!symbol) return nullptr;
  Dl_info info;
  if (dladdr(symbol, &info) == 0 || !info.dli_fname) return nullptr;
  return std::strcmp(info.dli_fname, loadedPath.c_str()) == 0 ? symbol : nullptr;
}

bool EndsWithDll(const std::u16string &name) {
  return name.size() >= 4 && lstrcmpiW(name.c_str() + name.size() - 4, u".dll") == 0;
}

// The name to hand to the dynamic loader: ".dll" becomes ".so"; a name
// with a folder goes through the device-path mapping, a bare name is left
// to the loader's search.
std::string LoaderName(LPCWSTR path) {
  std::u16string name(path);
  if (EndsWithDll(name)) name.replace(name.size() - 4, 4, u".so");
  const bool hasFolder = name.find_first_of(u"\\/") != std::u16string::npos;
  return hasFolder ? ResolvePosixPath(DevicePathToPosix(name)) : Utf16ToUtf8(name);
}

HMODULE AsModule(uintptr_t value) { return reinterpret_cast<HMODULE>(value); }

bool KeptLocked(const LibraryTable &table, const std::string &path) {
  if (table.keptFolders.empty()) return false;
  std::string resolved = path;
  if (char *absolute = realpath(path.c_str(), nullptr)) {
    resolved = absolute;
    std::free(absolute);
  }
  for (const std::string &folder : table.keptFolders)
    if (resolved.compare(0, folder.size(), folder) == 0) return true;
  return false;
}

}  // namespace

void KeepLoadedUnder(const std::string &posixFolder) {
  std::string folder = posixFolder;
  if (char *absolute = realpath(posixFolder.c_str(), nullptr)) {
    folder = absolute;
    std::free(absolute);
  }
  if (folder.empty()) return;
  if (folder.back() != '/') folder.push_back('/');
  LibraryTable &table = Table();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  for (const std::string &kept : table.keptFolders)
    if (kept == folder) return;
  table.keptFolders.push_back(folder);
}

bool LoadedLibraryPath(HMODULE module, std::string *posixPath) {
  LibraryTable &table = Table();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  auto it = table.byHandle.find(reinterpret_cast<uintptr_t>(module));
  if (it == table.byHandle.end()) return false;
  *posixPath = it->second.path;
  return true;
}

}  // namespace plat

PLATAPI HMODULE LoadLibraryW(LPCWSTR path) {
  if (!path || !path[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string name = plat::LoaderName(path);
  plat::LibraryTable &table = plat::Table();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  void *dl = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  auto known = table.byDl.find(dl);
  if (known != table.byDl.end()) {
    // Already loaded: the table holds one loader reference already.
    dlclose(dl);
    ++table.byHandle[known->second].loads;
    return plat::AsModule(known->second);
  }
  const uintptr_t value = table.next;
  table.next += 4;
  plat::Library library;
  library.dl = dl;
  library.path = plat::LoadedPath(dl);
  if (!library.path.empty() && library.path[0] != '/') {
    if (char *absolute = realpath(library.path.c_str(), nullptr)) {
      library.path = absolute;
      std::free(absolute);
    }
  }
  // A kept library holds one load of its own that nothing frees.
  library.loads = KeptLocked(table, library.path) ? 2 : 1;
  library.entry = reinterpret_cast<DLLMAIN_PROC>(plat::OwnSymbol(dl, plat::LoadedPath(dl), "DllMain"));
  const DLLMAIN_PROC entry = library.entry;
  table.byHandle.emplace(value, std::move(library));
  table.byDl.emplace(dl, value);
  const HMODULE module = plat::AsModule(value);
  if (entry && !entry(module, DLL_PROCESS_ATTACH, nullptr)) {
    // As on the device: a refused attach is followed by a detach, and the
    // load fails.
    entry(module, DLL_PROCESS_DETACH, nullptr);
    table.byHandle.erase(value);
    table.byDl.erase(dl);
    dlclose(dl);
    SetLastError(ERROR_DLL_INIT_FAILED);
    return nullptr;
  }
  return module;
}

PLATAPI FARPROC GetProcAddressW(HMODULE module, LPCWSTR name) {
  plat::LibraryTable &table = plat::Table();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  auto it = table.byHandle.find(reinterpret_cast<uintptr_t>(module));
  if (it == table.byHandle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Look-ups by ordinal (a small integer in place of the name) are not
  // supported: nothing here exports by ordinal.
  if (!name || reinterpret_cast<uintptr_t>(name) < 0x10000 || !name[0]) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  const std::string symbolName = plat::Utf16ToUtf8(name);
  void *symbol = plat::OwnSymbol(it->second.dl, plat::LoadedPath(it->second.dl), symbolName.c_str());
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

PLATAPI BOOL FreeLibrary(HMODULE module) {
  plat::LibraryTable &table = plat::Table();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  const uintptr_t value = reinterpret_cast<uintptr_t>(module);
  auto it = table.byHandle.find(value);
  if (it == table.byHandle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--it->second.loads > 0) return TRUE;
  const plat::Library library = it->second;
  // Leave the table entry in place while the detach entry runs, so it may
  // still ask for its own path.
  if (library.entry) library.entry(module, DLL_PROCESS_DETACH, nullptr);
  table.byHandle.erase(value);
  table.byDl.erase(library.dl);
  dlclose(library.dl);
  return TRUE;
}
