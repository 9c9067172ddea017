// lxview thumb FILE --size WxH --out THUMB.png
#include <cstdio>
#include <vector>

#include "commands.h"
#include "host_setup.h"
#include "plat/host.h"

namespace lxview {

// The screen lxview makes when the command needs no view.
constexpr int kDefaultScreenWidth = 240;
constexpr int kDefaultScreenHeight = 320;

int RunThumb(const Options &o) {
  if (o.files.size() != 1 || o.out.empty() || !o.haveSize) {
    std::fprintf(stderr, "usage: lxview thumb FILE --size WxH --out THUMB.png\n");
    return kExitUsage;
  }
  PlatformSetup platform;
  if (!platform.Init(kDefaultScreenWidth, kDefaultScreenHeight, o.memory, std::string())) return kExitFailure;
  Component component;
  if (!component.Load()) return kExitFailure;
  const LxViewerApi &api = component.api();
  LXHANDLE handle = api.Init();
  if (!handle) return kExitFailure;
  if (o.orient) api.SetOrientation(handle, 1);

  const std::u16string path = DevicePathOf(o.files[0]);
  HBITMAP bitmap = api.GetThumbNail(handle, path.c_str(), o.width, o.height);
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool ok = bitmap && plathost::ReadBitmapRgb(bitmap, &width, &height, &rgb) &&
            plathost::SaveRgbPng(o.out, width, height, rgb.data());
  if (bitmap) DeleteObject(AsGdiObj(bitmap));
  api.UnInit(handle);

  if (!ok) {
    std::printf("result=fail\n");
    return kExitFailure;
  }
  std::printf("result=ok width=%d height=%d\n", width, height);
  return kExitOk;
}

}  // namespace lxview
