#include "component_loader.h"

#include <filesystem>
#include <system_error>

#include "plat/host.h"

namespace lxhost {

namespace fs = std::filesystem;

std::string ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

Component::~Component() {
  if (module_) FreeLibrary(module_);
}

bool Component::Load(const std::string &folder, std::string *error) {
  module_ = plathost::LoadComponent(plathost::ToDevicePath(folder + "/lxviewer.dll"));
  if (!module_) {
    *error = "cannot load the component from " + folder;
    return false;
  }
  if (!api_.Resolve(module_)) {
    *error = "the component in " + folder + " lacks an entry point";
    return false;
  }
  PinCodecPlugins(folder);
  return true;
}

void PinCodecPlugins(const std::string &folder) {
  std::error_code ec;
  fs::directory_iterator it(fs::path(folder) / "Filters", ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path &path = it->path();
    if (path.extension() != ".so") continue;
    // Named as the component names them: the platform maps ".dll" to ".so".
    fs::path asDll = path;
    asDll.replace_extension(".dll");
    LoadLibraryW(plathost::ToDevicePath(asDll.string()).c_str());
  }
}

}  // namespace lxhost
