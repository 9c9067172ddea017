// lxview effects A B [options] [--effect N] [--do ACTIONS] [--record DIR]
//   [--animation FILE] [--step MS] --out SHOT.png
#include <cstdio>
#include <string>

#include "actions.h"
#include "clock_runner.h"
#include "commands.h"
#include "host_setup.h"
#include "host_window.h"
#include "output.h"
#include "plat/host.h"

namespace lxview {

// Actions, recording and screenshot go ahead even when the demonstration reports a failure, so its
// code is still printed; the exit status is 0 only if all four succeeded.
int RunEffects(const Options &o) {
  if (o.files.size() != 2 || o.out.empty()) {
    std::fprintf(stderr, "lxview: effects needs two FILEs and --out SHOT.png\n%s", Usage("effects").c_str());
    return kExitUsage;
  }
  PlatformSetup platform;
  if (!platform.Init(o.width, o.height, o.memory, o.skin, o.registry)) return kExitFailure;
  // Declared after platform and so destroyed before it, while the temporary skin folder still
  // exists.
  Component component;
  if (!component.Load()) return kExitFailure;
  const LxViewerApi &api = component.api();
  ClockRunner clock(Recording{o.record, o.animation, o.step});
  if (!clock.Begin()) return kExitFailure;

  HWND host = nullptr;
  LXHANDLE handle = nullptr;
  if (!MakeHostAndHandle(api, o, &host, &handle)) return kExitFailure;
  Settle();
  const std::u16string a = DevicePathOf(o.files[0]);
  const std::u16string b = DevicePathOf(o.files[1]);
  const uint32_t result = static_cast<uint32_t>(api.EffectDemo(handle, host, a.c_str(), b.c_str(), o.effect));
  // Record settles only when recording is on; this call brings the window to the same state
  // without it, before the actions start.
  Settle();
  clock.Record();

  // Stylus actions land on the demonstration window, which covers the host.
  const bool acted = ActionRunner(api, handle, host, clock).Run(o.actions);
  const bool recorded = clock.Finish();
  // The screenshot has to come before EffectStop, while the demonstration is still up, and after
  // Finish, so that it shows the state the recording ended in.
  const bool saved = WritePng(o.out, [](const std::string &p) { return plathost::SaveScreenPng(p); });
  api.EffectStop(handle);
  Settle();

  FILE *fields = FieldStream(o.out);
  std::fprintf(fields, "result=0x%08X\n", result);
  std::fflush(fields);
  api.UnInit(handle);
  DestroyWindow(host);
  return result == LX_OK && acted && saved && recorded ? kExitOk : kExitFailure;
}

}  // namespace lxview
