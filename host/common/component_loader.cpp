/*
 * Loads lxviewer.dll from a given folder, resolves its exports and then has the codec plugins
 * under Filters kept loaded. Load stops at the first step that fails, so plugins are pinned only
 * once the component is usable.
 */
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
  // module_ stays set when this fails, so the destructor still frees the library.
  if (!api_.Resolve(module_)) {
    *error = "the component in " + folder + " lacks an entry point";
    return false;
  }
  PinCodecPlugins(folder);
  return true;
}

void PinCodecPlugins(const std::string &folder) {
  plathost::KeepLibrariesLoaded(plathost::ToDevicePath((fs::path(folder) / "Filters").string()));
}

}  // namespace lxhost
