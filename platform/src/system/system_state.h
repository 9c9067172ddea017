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

}  // namespace plat
