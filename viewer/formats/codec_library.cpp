#include "formats/codec_library.h"

namespace {

// Paths are held in fixed buffers of MAX_PATH characters on the device, so
// a candidate that needs MAX_PATH characters or more is skipped rather
// than cut into the name of some other file.
bool FitsPathBuffer(const std::u16string &path) { return path.size() < MAX_PATH; }

}  // namespace

std::vector<std::u16string> CodecLibraryCandidates(LPCWSTR exePath, LPCWSTR fileName) {
  std::vector<std::u16string> out;
  if (!fileName || !fileName[0]) return out;
  std::u16string name(fileName);
  if (exePath) {
    std::u16string exe(exePath);
    size_t slash = exe.rfind(u'\\');
    if (slash != std::u16string::npos) {
      std::u16string folder = exe.substr(0, slash + 1);  // cut after the last backslash
      for (const std::u16string &candidate : {folder + name, folder + u"Filters\\" + name}) {
        if (FitsPathBuffer(candidate)) out.push_back(candidate);
      }
    }
  }
  if (FitsPathBuffer(name)) out.push_back(name);  // the loader's own search
  return out;
}

bool CodecLibrary::Load(LPCWSTR fileName, std::initializer_list<LPCWSTR> entryPoints) {
  Free();
  WCHAR exe[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  for (const std::u16string &candidate : CodecLibraryCandidates(n ? exe : nullptr, fileName)) {
    module_.Reset(LoadLibraryW(candidate.c_str()));
    if (module_) break;
  }
  if (!module_) return false;
  entries_.reserve(entryPoints.size());
  for (LPCWSTR name : entryPoints) {
    FARPROC fn = GetProcAddressW(module_.get(), name);
    if (!fn) {
      // A library without every entry point counts as absent.
      Free();
      return false;
    }
    entries_.push_back(fn);
  }
  return true;
}

void CodecLibrary::Free() {
  entries_.clear();
  module_.Reset();
}
