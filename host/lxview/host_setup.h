// Setting up the platform the way a device host would, and loading the
// component from the folder of this executable.
#pragma once

#include <cstdint>
#include <string>

#include "lxviewer/lxviewer.h"

namespace lxview {

// The component, loaded with LoadLibraryW and resolved; freed on
// destruction.
class Component {
 public:
  Component() = default;
  ~Component();
  Component(const Component &) = delete;
  Component &operator=(const Component &) = delete;

  // Loads "<folder of this executable>\lxviewer.dll". False with a message
  // on standard error when it or one of its entry points is missing.
  bool Load();
  const LxViewerApi &api() const { return api_; }

 private:
  HMODULE module_ = nullptr;
  LxViewerApi api_;
};

// The folder of this executable as a POSIX path.
std::string ExecutableFolder();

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
