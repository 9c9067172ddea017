/*
 * Prepares the surroundings the component will find: Init works through screen, clock, memory,
 * settings and module path, and stops at the first failure. The module path comes last because a
 * skin changes it from the real program folder to a temporary folder of links. Those links last as
 * long as the PlatformSetup object, so it must outlive their use.
 */
#include "host_setup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "plat/host.h"
#include "result_text.h"

namespace lxview {

namespace fs = std::filesystem;

bool Component::Load() {
  std::string error;
  if (lxhost::Component::Load(ExecutableFolder(), &error)) return true;
  std::fprintf(stderr, "lxview: %s\n", error.c_str());
  return false;
}

PlatformSetup::~PlatformSetup() {
  if (poseFolder_.empty()) return;
  std::error_code ec;
  // Removing a link leaves the folder it points to untouched. The links go first because remove
  // deletes a directory only when it is empty.
  fs::remove(fs::path(poseFolder_) / "Skin", ec);
  fs::remove(fs::path(poseFolder_) / "Filters", ec);
  fs::remove(fs::path(poseFolder_), ec);
}

bool PlatformSetup::Init(int width, int height, uint64_t memory, const std::string &skinFolder,
                         const std::string &registryFile) {
  if (!plathost::InitScreen(width, height, 16)) {
    std::fprintf(stderr, "lxview: cannot make a %dx%d screen\n", width, height);
    return false;
  }
  plathost::SetManualClock(true);
  // Zero means no memory size was asked for, and the platform's own setting stays.
  if (memory) plathost::SetSimulatedMemory(memory);
  if (!registryFile.empty() && !plathost::SetRegistryFile(registryFile)) {
    const std::string problem = FileProblem(registryFile);
    ReportFailure(registryFile, "the settings file cannot be read or written" + (problem.empty() ? "" : ": " + problem));
    return false;
  }

  const std::string bin = ExecutableFolder();
  std::string exe = bin + "/lxview";
  if (!skinFolder.empty()) {
    std::error_code ec;
    // A relative link target would be resolved from the temporary folder, not from the current
    // one.
    fs::path skin = fs::absolute(skinFolder, ec);
    if (ec || !fs::is_directory(skin)) {
      std::fprintf(stderr, "lxview: no skin folder %s\n", skinFolder.c_str());
      return false;
    }
    std::string pattern = (fs::temp_directory_path(ec) / "lxview-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "lxview: cannot make a folder for the skin\n");
      return false;
    }
    // Stored before the links are made, so the destructor clears up whatever follows.
    poseFolder_ = pattern;
    fs::create_directory_symlink(skin, fs::path(poseFolder_) / "Skin", ec);
    fs::create_directory_symlink(fs::path(bin) / "Filters", fs::path(poseFolder_) / "Filters", ec);
    exe = poseFolder_ + "/lxview";
  }
  plathost::SetModulePath(plathost::ToDevicePath(exe));
  return true;
}

std::u16string DevicePathOf(const std::string &posixPath) {
  std::error_code ec;
  fs::path absolute = fs::absolute(posixPath, ec);
  // Normalising works on the text alone: /a/./b/../c.jpg becomes /a/c.jpg. If no absolute path can
  // be had, the argument is converted as given.
  return plathost::ToDevicePath(ec ? posixPath : absolute.lexically_normal().string());
}

}  // namespace lxview
