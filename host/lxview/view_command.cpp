// lxview view FILE [options] [--do ACTIONS] [--record DIR] [--animation FILE]
//   [--step MS] --out SHOT.png
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "actions.h"
#include "clock_runner.h"
#include "commands.h"
#include "host_setup.h"
#include "host_window.h"
#include "output.h"
#include "plat/host.h"
#include "result_text.h"

namespace lxview {

// How long lxview waits for a load to end, in real time.
constexpr DWORD kLoadLimitMs = 60000;

// Needs exactly one file. Once the view exists, a failed load does not end the run: the actions,
// the shot and the fields still follow, and the failure shows in the printed result and the exit
// code.
int RunView(const Options &o) {
  if (o.files.size() != 1 || o.out.empty()) {
    std::fprintf(stderr, "lxview: view needs one FILE and --out SHOT.png\n%s", Usage("view").c_str());
    return kExitUsage;
  }
  std::error_code ec;
  if (!o.skin.empty() && !std::filesystem::is_directory(o.skin, ec)) {
    ReportFailure(o.skin, "no such skin folder");
    return kExitUsage;
  }
  PlatformSetup platform;
  if (!platform.Init(o.width, o.height, o.memory, o.skin, o.registry)) return kExitFailure;
  // Recorded screens are named by the manual time since here.
  ClockRunner clock(Recording{o.record, o.animation, o.step});
  if (!clock.Begin()) return kExitFailure;
  Component component;
  if (!component.Load()) return kExitFailure;
  const LxViewerApi &api = component.api();

  HWND host = nullptr;
  LXHANDLE handle = nullptr;
  if (!MakeHostAndHandle(api, o, &host, &handle)) return kExitFailure;
  HWND view = MakeView(api, handle, host, o);
  if (!view) return kExitFailure;
  Settle();

  const std::string &file = o.files[0];
  const std::u16string path = DevicePathOf(file);
  // Must be read before OpenFile; otherwise a load that finishes during the call would already be
  // in the count and the wait would run to its limit.
  const int donesBefore = Events().loadDones;
  // Set up before the file is opened, so that bands arriving early in the load are not missed.
  ShootBands(view, o.bandShots);
  api.OpenFile(handle, path.c_str());
  uint32_t result = api.LastOpenResult(handle);
  bool timedOut = false;
  if (result == LX_OK) {
    // The load's own result arrives with WM_PHOTO_LOADDONE.
    if (plathost::PumpUntil([&] { return Events().loadDones > donesBefore; }, kLoadLimitMs)) {
      result = Events().lastLoadResult;
    } else {
      ReportFailure(file, "the load did not end within " + std::to_string(kLoadLimitMs) + " ms");
      // result was LX_OK until now, so a failing code is stored for the printed fields and the
      // exit code. timedOut then stops the general report below from printing a second line for
      // the same failure.
      result = LX_E_FAIL;
      timedOut = true;
    }
  }
  if (result != LX_OK && !timedOut) ReportFailure(file, result);
  // Ends the band shots before settling and running actions, so later drawing is not taken for
  // part of this load.
  ShootBands(nullptr, {});
  Settle();

  clock.Record();
  const bool acted = ActionRunner(api, handle, view, clock).Run(o.actions);
  const bool recorded = clock.Finish();

  const bool saved = WritePng(o.out, [](const std::string &p) { return plathost::SaveScreenPng(p); });

  // Zeros are what the fields show if the calls below leave these values unwritten, as may happen
  // after a failed load.
  int width = 0, height = 0, zoom = 0, x = 0, y = 0;
  api.GetPhotoSize(handle, &width, &height);
  api.GetPosInfo(handle, &zoom, &x, &y);
  FILE *fields = FieldStream(o.out);
  std::fprintf(fields, "result=0x%08X width=%d height=%d zoom=%d x=%d y=%d bands=%d\n", result, width, height, zoom,
               x, y, Events().bands);
  // The text has to be fetched while the host window still exists, so this comes before
  // DestroyWindow.
  const std::string text = HostText(host);
  if (!text.empty()) std::fprintf(fields, "text=%s\n", text.c_str());
  std::fflush(fields);

  api.UnInit(handle);
  DestroyWindow(host);
  return result == LX_OK && saved && acted && recorded && FailedBandShots() == 0 ? kExitOk : kExitFailure;
}

}  // namespace lxview
