// lxview thumb FILE --size WxH --out THUMB.png
#include <cstdio>
#include <vector>

#include "commands.h"
#include "host_setup.h"
#include "output.h"
#include "plat/host.h"
#include "result_text.h"

namespace lxview {

// The screen lxview makes when the command needs no view.
constexpr int kDefaultScreenWidth = 240;
constexpr int kDefaultScreenHeight = 320;

// Some formats answer the file-information call with a count, so only
// codes with the top bit set and the BMP and JPEG memory code are failures.
static bool IsFailureCode(uint32_t code) { return (code & 0x80000000u) != 0 || code == LX_E_MEMORY; }

int RunThumb(const Options &o) {
  if (o.files.size() != 1 || o.out.empty() || !o.haveSize) {
    std::fprintf(stderr, "lxview: thumb needs one FILE, --size WxH and --out THUMB.png\n%s", Usage("thumb").c_str());
    return kExitUsage;
  }
  PlatformSetup platform;
  if (!platform.Init(kDefaultScreenWidth, kDefaultScreenHeight, o.memory, o.skin, o.registry)) return kExitFailure;
  Component component;
  if (!component.Load()) return kExitFailure;
  const LxViewerApi &api = component.api();
  LXHANDLE handle = api.Init();
  if (!handle) return kExitFailure;
  if (o.orient) api.SetOrientation(handle, 1);

  const std::string &file = o.files[0];
  const std::u16string path = DevicePathOf(file);
  HBITMAP bitmap = api.GetThumbNail(handle, path.c_str(), o.width, o.height);
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool ok = false;
  if (!bitmap) {
    // The thumbnail says nothing about why; the file information does.
    int w = 0, h = 0;
    const uint32_t code = api.GetFileInfo(handle, path.c_str(), &w, &h);
    if (IsFailureCode(code)) {
      ReportFailure(file, code);
    } else {
      ReportFailure(file, "the component made no thumbnail of it at " + std::to_string(o.width) + "x" +
                              std::to_string(o.height));
    }
  } else if (!plathost::ReadBitmapRgb(bitmap, &width, &height, &rgb)) {
    ReportFailure(file, "the thumbnail bitmap cannot be read");
  } else {
    ok = WritePng(o.out, [&](const std::string &p) { return plathost::SaveRgbPng(p, width, height, rgb.data()); });
  }
  if (bitmap) DeleteObject(AsGdiObj(bitmap));
  api.UnInit(handle);

  FILE *fields = FieldStream(o.out);
  if (!ok) {
    std::fprintf(fields, "result=fail\n");
    return kExitFailure;
  }
  std::fprintf(fields, "result=ok width=%d height=%d\n", width, height);
  return kExitOk;
}

}  // namespace lxview
