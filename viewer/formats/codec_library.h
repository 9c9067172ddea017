// Binding of a codec library: the three-step search (the executable's
// folder, its Filters\ folder, the bare name), every entry point required or
// the library counts as absent. Each photo object and image loader binds and
// frees its own library.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "afx/owners.h"
#include "plat/platform.h"

// The paths Load tries, in order, for an executable at exePath (device
// style; null when unknown): its folder (cut after the last backslash)
// joined with fileName, that folder's "Filters\" subfolder, then the bare
// name for the loader's own search. Candidates of MAX_PATH characters or
// more are left out, never truncated.
std::vector<std::u16string> CodecLibraryCandidates(LPCWSTR exePath, LPCWSTR fileName);

class CodecLibrary {
 public:
  CodecLibrary() = default;
  ~CodecLibrary() = default;
  CodecLibrary(const CodecLibrary &) = delete;
  CodecLibrary &operator=(const CodecLibrary &) = delete;

  // Frees a library already held, then searches for fileName ("zrJpegDec.dll")
  // and looks up every name in entryPoints. Returns true when the library was
  // found and has them all; otherwise it is freed and counts as absent.
  bool Load(LPCWSTR fileName, std::initializer_list<LPCWSTR> entryPoints);
  void Free();
  bool IsLoaded() const { return bool(module_); }
  // The entry point at position i of the list given to Load.
  template <typename Fn>
  Fn Entry(size_t i) const {
    return i < entries_.size() ? reinterpret_cast<Fn>(entries_[i]) : nullptr;
  }
  // An entry point beyond those Load requires, looked up by name: null when
  // no library is held or it lacks the entry.
  template <typename Fn>
  Fn Lookup(LPCWSTR name) const {
    return module_ ? reinterpret_cast<Fn>(GetProcAddressW(module_.get(), name)) : nullptr;
  }

 private:
  LibraryOwner module_;
  std::vector<FARPROC> entries_;
};
