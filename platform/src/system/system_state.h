// Settings of the system services that the host API changes.
#pragma once

#include <cstdint>
#include <string>

#include "plat/types.h"

namespace plat {

// 0 = report the real figure.
void SetSimulatedAvailableMemory(uint64_t bytes);

// The executable path GetModuleFileNameW(null) reports, in the device's
// style; empty = the real one.
void SetModulePathOverride(const std::u16string &devicePath);

// The POSIX path of a loaded library; false for an unknown module.
bool LoadedLibraryPath(HMODULE module, std::string *posixPath);
// Libraries loaded from this folder (a resolved POSIX path) or below it from
// now on take one load more than asked for, which is never freed: they stay
// mapped until the process ends.
void KeepLoadedUnder(const std::string &posixFolder);

}  // namespace plat
