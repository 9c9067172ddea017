// lxview thumb FILE --size WxH --out THUMB.png
// lxview thumb FILE... --size WxH --out-dir DIR [--jobs N]
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "commands.h"
#include "host_setup.h"
#include "output.h"
#include "plat/host.h"
#include "result_text.h"

namespace lxview {
namespace {

// The screen lxview makes when the command needs no view.
constexpr int kDefaultScreenWidth = 240;
constexpr int kDefaultScreenHeight = 320;

// Some formats answer the file-information call with a count, so only
// codes with the top bit set and the BMP and JPEG memory code are failures.
bool IsFailureCode(uint32_t code) { return (code & 0x80000000u) != 0 || code == LX_E_MEMORY; }

// One file's thumbnail: its pixels, or the line that says why there are none.
struct Thumbnail {
  bool made = false;
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::string failure;  // "lxview: FILE: REASON"
};

Thumbnail MakeThumbnail(const LxViewerApi &api, LXHANDLE handle, const std::string &file, int width, int height) {
  Thumbnail t;
  const std::u16string path = DevicePathOf(file);
  HBITMAP bitmap = api.GetThumbNail(handle, path.c_str(), width, height);
  if (!bitmap) {
    // The thumbnail says nothing about why; the file information does.
    int w = 0, h = 0;
    const uint32_t code = api.GetFileInfo(handle, path.c_str(), &w, &h);
    t.failure = IsFailureCode(code) ? FailureLine(file, code)
                                    : FailureLine(file, "the component made no thumbnail of it at " +
                                                            std::to_string(width) + "x" + std::to_string(height));
    return t;
  }
  t.made = plathost::ReadBitmapRgb(bitmap, &t.width, &t.height, &t.rgb);
  if (!t.made) t.failure = FailureLine(file, "the thumbnail bitmap cannot be read");
  DeleteObject(AsGdiObj(bitmap));
  return t;
}

void PrintResult(FILE *fields, const Thumbnail &t) {
  if (t.made)
    std::fprintf(fields, "result=ok width=%d height=%d\n", t.width, t.height);
  else
    std::fprintf(fields, "result=fail\n");
}

int RunOne(const Options &o, const LxViewerApi &api) {
  LXHANDLE handle = api.Init();
  if (!handle) return kExitFailure;
  if (o.orient) api.SetOrientation(handle, 1);
  Thumbnail t = MakeThumbnail(api, handle, o.files[0], o.width, o.height);
  api.UnInit(handle);
  if (!t.made) std::fprintf(stderr, "%s\n", t.failure.c_str());
  if (t.made &&
      !WritePng(o.out, [&](const std::string &p) { return plathost::SaveRgbPng(p, t.width, t.height, t.rgb.data()); }))
    t.made = false;
  PrintResult(FieldStream(o.out), t);
  return t.made ? kExitOk : kExitFailure;
}

// Where each file's thumbnail goes: DIR/<name without its extension>.png.
// A later file whose name is taken by an earlier one fails rather than
// overwrite it (empty target).
std::vector<std::string> TargetsIn(const std::string &dir, const std::vector<std::string> &files,
                                   std::vector<std::string> *failures) {
  std::vector<std::string> targets(files.size());
  std::map<std::string, size_t> taken;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string target = (std::filesystem::path(dir) / std::filesystem::path(files[i]).stem()).string() + ".png";
    const auto [at, fresh] = taken.emplace(target, i);
    if (fresh)
      targets[i] = target;
    else
      (*failures)[i] = FailureLine(files[i], "its thumbnail " + target + " would replace that of " + files[at->second]);
  }
  return targets;
}

// Every worker has a handle of its own: a thumbnail is made on the calling
// thread without the decode lock that serialises a view's loads, so the
// workers run side by side.
int RunBatch(const Options &o, const LxViewerApi &api) {
  std::error_code ec;
  std::filesystem::create_directories(o.outDir, ec);
  if (!std::filesystem::is_directory(o.outDir, ec)) {
    ReportFailure(o.outDir, "the folder cannot be made");
    return kExitFailure;
  }
  const size_t count = o.files.size();
  std::vector<Thumbnail> results(count);
  std::vector<std::string> failures(count);
  const std::vector<std::string> targets = TargetsIn(o.outDir, o.files, &failures);
  std::atomic<size_t> next{0};
  const auto work = [&] {
    LXHANDLE handle = api.Init();
    if (handle && o.orient) api.SetOrientation(handle, 1);
    for (size_t i; (i = next.fetch_add(1)) < count;) {
      if (targets[i].empty()) continue;
      if (!handle) {
        failures[i] = FailureLine(o.files[i], "the component made no handle");
        continue;
      }
      Thumbnail t = MakeThumbnail(api, handle, o.files[i], o.width, o.height);
      if (t.made && !plathost::SaveRgbPng(targets[i], t.width, t.height, t.rgb.data())) {
        t.made = false;
        t.failure = FailureLine(targets[i], "cannot be written");
      }
      failures[i] = t.failure;
      t.rgb.clear();
      results[i] = std::move(t);
    }
    if (handle) api.UnInit(handle);
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t jobs = std::min<size_t>(count, o.jobs > 0 ? size_t(o.jobs) : cores);
  std::vector<std::thread> workers;
  for (size_t j = 1; j < jobs; ++j) workers.emplace_back(work);
  work();
  for (std::thread &w : workers) w.join();

  // In the order of the files: one result line each, and for a failure one
  // line on standard error naming it.
  bool all = true;
  for (size_t i = 0; i < count; ++i) {
    if (!failures[i].empty()) std::fprintf(stderr, "%s\n", failures[i].c_str());
    PrintResult(stdout, results[i]);
    all = all && results[i].made;
  }
  return all ? kExitOk : kExitFailure;
}

}  // namespace

int RunThumb(const Options &o) {
  const bool batch = !o.outDir.empty();
  if (o.files.empty() || !o.haveSize || (batch ? !o.out.empty() : (o.out.empty() || o.files.size() != 1))) {
    std::fprintf(stderr,
                 "lxview: thumb needs one FILE, --size WxH and --out THUMB.png, or FILE..., --size WxH and "
                 "--out-dir DIR\n%s",
                 Usage("thumb").c_str());
    return kExitUsage;
  }
  PlatformSetup platform;
  if (!platform.Init(kDefaultScreenWidth, kDefaultScreenHeight, o.memory, o.skin, o.registry)) return kExitFailure;
  Component component;
  if (!component.Load()) return kExitFailure;
  return batch ? RunBatch(o, component.api()) : RunOne(o, component.api());
}

}  // namespace lxview
