// Host API: the system services' settings (registry file, simulated
// memory, module path), path conversion and loading the component.
#include "plat/host.h"
#include "plat/system.h"
#include "system/device_path.h"
#include "system/registry.h"
#include "system/system_state.h"

namespace plathost {

bool SetRegistryFile(const std::string &posixPath) { return plat::SetRegistryFilePath(posixPath); }

void ClearRegistry() { plat::ResetRegistry(); }

void SetSimulatedMemory(uint64_t availableBytes) { plat::SetSimulatedAvailableMemory(availableBytes); }

void SetModulePath(const std::u16string &devicePath) { plat::SetModulePathOverride(devicePath); }

std::u16string ToDevicePath(const std::string &posixPath) { return plat::PosixPathToDevice(posixPath); }

// Text mapping alone: the result keeps the caller's letter case, which may differ from the name on
// disk.
std::string ToPosixPath(const std::u16string &devicePath) { return plat::DevicePathToPosix(devicePath); }

HMODULE LoadComponent(const std::u16string &devicePath) { return LoadLibraryW(devicePath.c_str()); }

void KeepLibrariesLoaded(const std::u16string &deviceFolder) {
  // Resolved against the disk as well, so the folder is spelled as its real entries are. A
  // component with no match at the time of this call keeps the caller's spelling.
  plat::KeepLoadedUnder(plat::ResolvePosixPath(plat::DevicePathToPosix(deviceFolder)));
}

}  // namespace plathost
