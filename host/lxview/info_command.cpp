// lxview info FILE
#include <cstdio>

#include "commands.h"
#include "host_setup.h"
#include "result_text.h"

namespace lxview {

// Some formats answer with a count (the frames of a GIF), so only codes
// with the top bit set and the BMP and JPEG memory code are failures.
static bool IsFailureCode(uint32_t code) { return (code & 0x80000000u) != 0 || code == LX_E_MEMORY; }

int RunInfo(const Options &o) {
  if (o.files.size() != 1) {
    std::fprintf(stderr, "lxview: info needs one FILE\n%s", Usage("info").c_str());
    return kExitUsage;
  }
  PlatformSetup platform;
  if (!platform.Init(240, 320, o.memory, o.skin, o.registry)) return kExitFailure;
  Component component;
  if (!component.Load()) return kExitFailure;
  const LxViewerApi &api = component.api();
  LXHANDLE handle = api.Init();
  if (!handle) return kExitFailure;
  if (o.orient) api.SetOrientation(handle, 1);

  const std::u16string path = DevicePathOf(o.files[0]);
  int width = 0, height = 0;
  const uint32_t result = api.GetFileInfo(handle, path.c_str(), &width, &height);
  api.UnInit(handle);
  std::printf("result=0x%08X width=%d height=%d\n", result, width, height);
  if (!IsFailureCode(result)) return kExitOk;
  ReportFailure(o.files[0], result);
  return kExitFailure;
}

}  // namespace lxview
