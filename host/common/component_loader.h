// Loading the component as every host does: LoadLibraryW of
// "<folder>\lxviewer.dll" after the platform is set up (the component reads
// its settings when it is loaded), then its exports resolved.
#pragma once

#include <string>

#include "lxviewer/lxviewer.h"

namespace lxhost {

// The folder of this executable as a POSIX path ("." when unknown).
std::string ExecutableFolder();

// The component, loaded and resolved; freed on destruction.
class Component {
 public:
  Component() = default;
  ~Component();
  Component(const Component &) = delete;
  Component &operator=(const Component &) = delete;

  // False with *error set when the library or one of its entry points is
  // missing. The codec plugins of folder/Filters are pinned as well (see
  // PinCodecPlugins).
  bool Load(const std::string &folder, std::string *error);
  const LxViewerApi &api() const { return api_; }

 private:
  HMODULE module_ = nullptr;
  LxViewerApi api_;
};

// Keeps every codec plugin of folder/Filters loaded once a photo has
// loaded it (nothing is loaded here, so a run pays only for the plugins it
// uses): a photo binds its plugin for itself and frees it when it goes, so
// without this each picture would load and unload its decoder (and the
// decoder's own libraries) anew. Unloading a library with thread-local
// storage (libjpeg-turbo's) while the process goes on also confuses the
// leak check that the sanitizer builds run at exit. The loader unmaps them
// when the process ends.
void PinCodecPlugins(const std::string &folder);

}  // namespace lxhost
