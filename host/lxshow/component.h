// Setting the platform up as a desktop host does (a screen of the chosen
// size at 16 bits per pixel, the real clock) and loading the component from
// the folder of this executable, as every host does.
#pragma once

#include <string>

#include "lxviewer/lxviewer.h"

namespace lxshow {

// The component, loaded with LoadLibraryW from "<folder>\lxviewer.dll" and
// resolved; freed on destruction.
class Component {
 public:
  Component() = default;
  ~Component();
  Component(const Component &) = delete;
  Component &operator=(const Component &) = delete;

  // False with *error set when the library or one of its entry points is
  // missing. The codec plugins of folder/Filters are loaded too and kept
  // for the rest of the process (see PinCodecPlugins).
  bool Load(const std::string &folder, std::string *error);
  const LxViewerApi &api() const { return api_; }

 private:
  HMODULE module_ = nullptr;
  LxViewerApi api_;
};

// Loads every codec plugin of folder/Filters once more and never frees it:
// a photo binds its plugin for itself and frees it when it goes, so
// without this each picture would load and unload its decoder (and the
// decoder's own libraries) anew. Unloading a library with thread-local
// storage (libjpeg-turbo's) while the process goes on also confuses the
// leak check that the sanitizer builds run at exit. The loader unmaps them
// when the process ends.
void PinCodecPlugins(const std::string &folder);

// The folder of this executable as a POSIX path.
std::string ExecutableFolder();

// A POSIX path in the device's style, as the component takes it.
std::u16string DevicePathOf(const std::string &posixPath);

}  // namespace lxshow
