// lxview view FILE [--size WxH] [--view X,Y,W,H] [--color 0xBBGGRR]
//   [--memory BYTES] [--skin DIR] [--do ACTIONS] --out SHOT.png
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "actions.h"
#include "commands.h"
#include "host_setup.h"
#include "host_window.h"
#include "plat/host.h"

namespace lxview {

// How long lxview waits for a load to end, in real time.
constexpr DWORD kLoadLimitMs = 60000;

int RunView(const Options &o) {
  if (o.files.size() != 1 || o.out.empty()) {
    std::fprintf(stderr, "usage: lxview view FILE [--size WxH] [--view X,Y,W,H] [--color 0xBBGGRR] "
                         "[--memory BYTES] [--skin DIR] [--do ACTIONS] --out SHOT.png\n");
    return kExitUsage;
  }
  for (const Action &action : o.actions) {
    if (action.kind == Action::kButton) {
      std::fprintf(stderr, "lxview: btn: not supported yet (the view has no skin buttons)\n");
      return kExitUsage;
    }
  }
  std::error_code ec;
  if (!o.skin.empty() && !std::filesystem::is_directory(o.skin, ec)) {
    std::fprintf(stderr, "lxview: no skin folder %s\n", o.skin.c_str());
    return kExitUsage;
  }
  PlatformSetup platform;
  if (!platform.Init(o.width, o.height, o.memory, o.skin)) return kExitFailure;
  Component component;
  if (!component.Load()) return kExitFailure;
  const LxViewerApi &api = component.api();

  HWND host = CreateRecordingHostWindow(o.width, o.height);
  LXHANDLE handle = api.Init();
  if (!host || !handle) {
    std::fprintf(stderr, "lxview: cannot make the host window or the viewer handle\n");
    return kExitFailure;
  }
  if (o.orient) api.SetOrientation(handle, 1);
  const int vx = o.haveView ? o.viewX : 0, vy = o.haveView ? o.viewY : 0;
  const int vw = o.haveView ? o.viewWidth : o.width, vh = o.haveView ? o.viewHeight : o.height;
  HWND view = api.CreateView(handle, host, vx, vy, vw, vh, o.colour);
  if (!view) {
    std::fprintf(stderr, "lxview: cannot make the view\n");
    api.UnInit(handle);
    return kExitFailure;
  }
  Settle();

  const std::u16string path = DevicePathOf(o.files[0]);
  const int donesBefore = Events().loadDones;
  api.OpenFile(handle, path.c_str());
  uint32_t result = api.LastOpenResult(handle);
  if (result == LX_OK) {
    // The load's own result arrives with WM_PHOTO_LOADDONE.
    if (plathost::PumpUntil([&] { return Events().loadDones > donesBefore; }, kLoadLimitMs)) {
      result = Events().lastLoadResult;
    } else {
      std::fprintf(stderr, "lxview: the load did not end within %u ms\n", kLoadLimitMs);
      result = LX_E_FAIL;
    }
  }
  Settle();

  ActionRunner(api, handle, view).Run(o.actions);

  bool saved = plathost::SaveScreenPng(o.out);
  if (!saved) std::fprintf(stderr, "lxview: cannot write %s\n", o.out.c_str());

  int width = 0, height = 0, zoom = 0, x = 0, y = 0;
  api.GetPhotoSize(handle, &width, &height);
  api.GetPosInfo(handle, &zoom, &x, &y);
  std::printf("result=0x%08X width=%d height=%d zoom=%d x=%d y=%d\n", result, width, height, zoom, x, y);
  std::fflush(stdout);

  api.UnInit(handle);
  DestroyWindow(host);
  return result == LX_OK && saved ? kExitOk : kExitFailure;
}

}  // namespace lxview
