// lxview slideshow FILE... [options] [--open FILE] [--first I] [--effect N]
//   [--interval MS] [--do ACTIONS] [--record DIR] [--animation FILE]
//   [--step MS] --out SHOT.png
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "actions.h"
#include "clock_runner.h"
#include "commands.h"
#include "host_setup.h"
#include "host_window.h"
#include "output.h"
#include "plat/host.h"
#include "result_text.h"

namespace lxview {
namespace {

// How long lxview waits for the host picture's load, in real time.
constexpr DWORD kLoadLimitMs = 60000;

// The path a slideshow's end named, as the command line gave it.
std::string AsGiven(const std::u16string &path, const std::vector<std::string> &files,
                    const std::vector<std::u16string> &devicePaths) {
  // The two vectors run in parallel, so an index found in devicePaths also names the entry in
  // files. If two entries have the same device path, the spelling given first is returned.
  for (size_t i = 0; i < files.size(); ++i) {
    if (devicePaths[i] == path) return files[i];
  }
  return path.empty() ? std::string() : plathost::ToPosixPath(path);
}

// Opens the host's own picture and waits for its load; false, with the
// reason on standard error, when it did not load.
bool OpenHostPicture(const LxViewerApi &api, LXHANDLE handle, const std::string &file) {
  const std::u16string path = DevicePathOf(file);
  // Taken before OpenFile, so a load that ends inside that call still counts: with 2 loads done
  // before, the wait is over once the counter reaches 3.
  const int donesBefore = Events().loadDones;
  api.OpenFile(handle, path.c_str());
  uint32_t result = api.LastOpenResult(handle);
  if (result == LX_OK) {
    if (!plathost::PumpUntil([&] { return Events().loadDones > donesBefore; }, kLoadLimitMs)) {
      ReportFailure(file, "the load did not end within " + std::to_string(kLoadLimitMs) + " ms");
      // result is still LX_OK here, so falling through would report a timed-out load as a success.
      return false;
    }
    result = Events().lastLoadResult;
  }
  if (result != LX_OK) ReportFailure(file, result);
  return result == LX_OK;
}

}  // namespace

// A step that fails during setup ends the run at once. From the host picture onwards failures are
// only kept in flags, so the screen shot and the output fields are still produced, and the exit
// code combines the flags at the end.
int RunSlideshow(const Options &o) {
  if (o.files.empty() || o.out.empty()) {
    std::fprintf(stderr, "lxview: slideshow needs at least one FILE and --out SHOT.png\n%s",
                 Usage("slideshow").c_str());
    return kExitUsage;
  }
  std::error_code ec;
  // The error_code overload keeps a missing folder from throwing; it simply counts as not being a
  // directory.
  if (!o.skin.empty() && !std::filesystem::is_directory(o.skin, ec)) {
    ReportFailure(o.skin, "no such skin folder");
    return kExitUsage;
  }
  PlatformSetup platform;
  if (!platform.Init(o.width, o.height, o.memory, o.skin, o.registry)) return kExitFailure;
  Component component;
  if (!component.Load()) return kExitFailure;
  const LxViewerApi &api = component.api();
  ClockRunner clock(Recording{o.record, o.animation, o.step});
  if (!clock.Begin()) return kExitFailure;

  HWND host = nullptr;
  LXHANDLE handle = nullptr;
  if (!MakeHostAndHandle(api, o, &host, &handle)) return kExitFailure;
  HWND view = MakeView(api, handle, host, o);
  if (!view) return kExitFailure;
  Settle();
  const bool opened = o.open.empty() || OpenHostPicture(api, handle, o.open);
  Settle();

  std::vector<std::u16string> paths;
  for (const std::string &file : o.files) paths.push_back(DevicePathOf(file));
  // list holds pointers into the strings of paths, so paths must be complete before the first
  // pointer is taken: a later push_back could move the strings and leave the pointers dangling.
  // Both vectors must also outlive the SliderShow call.
  std::vector<LPCWSTR> list;
  for (const std::u16string &path : paths) list.push_back(path.c_str());
  api.SetEffect(handle, o.effect);
  if (o.haveInterval) api.SetSliderTime(handle, o.interval);
  const uint32_t result = static_cast<uint32_t>(api.SliderShow(handle, list.data(), int(list.size()), o.first));
  Settle();
  clock.Record();

  const bool acted = ActionRunner(api, handle, view, clock).Run(o.actions);
  // Finish comes after the actions, which are given the same clock, and its result counts towards
  // the exit code.
  const bool recorded = clock.Finish();
  const bool saved = WritePng(o.out, [](const std::string &p) { return plathost::SaveScreenPng(p); });

  const HostEvents &events = Events();
  FILE *fields = FieldStream(o.out);
  std::fprintf(fields, "result=0x%08X stopped=%d\n", result, events.slideshowStops);
  // lastStopPath is read only once a stop has been counted. paths was filled from o.files in
  // order, as AsGiven's lookup by index requires.
  if (events.slideshowStops > 0) {
    std::fprintf(fields, "stop=%s\n", AsGiven(events.lastStopPath, o.files, paths).c_str());
  }
  const std::string text = HostText(host);
  if (!text.empty()) std::fprintf(fields, "text=%s\n", text.c_str());
  std::fflush(fields);

  api.UnInit(handle);
  DestroyWindow(host);
  return result == LX_OK && opened && acted && saved && recorded ? kExitOk : kExitFailure;
}

}  // namespace lxview
