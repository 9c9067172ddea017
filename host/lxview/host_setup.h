// Setting up the platform the way a device host would, and loading the
// component from the folder of this executable.
#pragma once

#include <cstdint>
#include <string>

#include "component_loader.h"
#include "lxviewer/lxviewer.h"

namespace lxview {

// The component, loaded from the folder of this executable with the
// hosts' shared loader; a failure is told on standard error.
class Component : public lxhost::Component {
 public:
  bool Load();
};

using lxhost::ExecutableFolder;

// Screen, manual clock, simulated memory, the registry's settings file and
// the executable path the process reports, set up before the component is
// loaded (it reads its settings when it is loaded). With a skin folder,
// the process poses as an executable in a temporary folder whose Skin is
// that folder and whose Filters are ours (removed again by the
// destructor). Failures print a line on standard error.
class PlatformSetup {
 public:
  PlatformSetup() = default;
  ~PlatformSetup();
  PlatformSetup(const PlatformSetup &) = delete;
  PlatformSetup &operator=(const PlatformSetup &) = delete;

  bool Init(int width, int height, uint64_t memory, const std::string &skinFolder, const std::string &registryFile);

 private:
  std::string poseFolder_;
};

// A file argument in the device's style: relative POSIX paths are made
// absolute first.
std::u16string DevicePathOf(const std::string &posixPath);

}  // namespace lxview
