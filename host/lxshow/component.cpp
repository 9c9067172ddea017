/*
 * Finds the program's folder, converts POSIX paths to the device's style and ties the loaded
 * library to the life of a Component. The resolved entry points lie in that library, so call them
 * only after Load returns true and before the object is destroyed.
 */
#include "component.h"

#include <filesystem>
#include <system_error>

#include "plat/host.h"

namespace lxshow {

std::string ExecutableFolder() {
  std::error_code ec;
  // The link names the running binary whatever the current directory is: /opt/x/lxshow gives
  // /opt/x.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

std::u16string DevicePathOf(const std::string &posixPath) { return plathost::ToDevicePath(posixPath); }

Component::~Component() {
  if (module_) FreeLibrary(module_);
}

bool Component::Load(const std::string &folder, std::string *error) {
  const std::u16string path = plathost::ToDevicePath(folder + "/lxviewer.dll");
  module_ = plathost::LoadComponent(path);
  if (!module_) {
    *error = "cannot load the component from " + folder;
    return false;
  }
  if (!api_.Resolve(module_)) {
    *error = "the component in " + folder + " lacks an entry point";
    return false;
  }
  return true;
}

}  // namespace lxshow
