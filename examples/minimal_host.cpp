// minimal_host PICTURE SHOT.png: the smallest complete host of the
// component. It sets the platform up as a device would (a 240 x 320 screen
// at 16 bits, the registry in memory), loads the component, makes a host
// window and a view filling it, opens PICTURE, waits for the load, zooms
// in once and turns a quarter, and saves the screen as SHOT.png.
//
// Built against an installed prefix with one command line (the README's):
//   c++ -std=c++20 minimal_host.cpp -o minimal_host
//       -DLXVIEWER_COMPONENT="\"$(pkg-config --variable=component lxviewer)\""
//       $(pkg-config --cflags --libs lxviewer)
#include <cstdio>
#include <filesystem>
#include <string>

#include "lxviewer/lxviewer.h"  // the exports, LxViewerApi
#include "plat/host.h"          // host API: screen, registry, pumping, screenshots

#ifndef LXVIEWER_COMPONENT
#error "define LXVIEWER_COMPONENT as the component's path: pkg-config --variable=component lxviewer"
#endif

namespace {

// What the view tells the host window about the load.
bool loaded = false;
uint32_t loadResult = 0;

// The host window's procedure: it paints its own background and hears the
// view's load messages; everything else goes to the default procedure.
LRESULT HostProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(wnd, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      return 1;
    }
    case WM_PHOTO_LOADSTART:
      return 0;
    case WM_PHOTO_LOADDONE:
      loaded = true;
      loadResult = static_cast<uint32_t>(lp);  // 0: the picture is shown
      return 0;
    default:
      return DefWindowProcW(wnd, msg, wp, lp);
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: minimal_host PICTURE SHOT.png\n");
    return 2;
  }
  // 1. The platform, before the component is loaded: it reads its
  //    settings when it is loaded.
  plathost::InitScreen(240, 320, 16);
  plathost::SetRegistryFile("");  // settings in memory only; a .reg path persists them

  // 2. The component, loaded by path (the platform maps "\a\b.dll" to
  //    /a/b.so), and its entry points.
  HMODULE lib = plathost::LoadComponent(plathost::ToDevicePath(LXVIEWER_COMPONENT));
  LxViewerApi lx;
  if (!lib || !lx.Resolve(lib)) {
    std::fprintf(stderr, "minimal_host: cannot load the component %s\n", LXVIEWER_COMPONENT);
    return 1;
  }

  // 3. A host window and a view filling it.
  HWND host = plathost::CreateHostWindow(0, 0, 240, 320, u"", HostProc);
  LXHANDLE h = lx.Init();
  if (!host || !h || !lx.CreateView(h, host, 0, 0, 240, 320, RGB(0, 0, 0))) {
    std::fprintf(stderr, "minimal_host: cannot make the host window and the view\n");
    return 1;
  }

  // 4. Open the picture; the load runs on a worker thread and ends with
  //    WM_PHOTO_LOADDONE to the host window. Paths are absolute.
  const std::string picture = std::filesystem::absolute(argv[1]).string();
  lx.OpenFile(h, plathost::ToDevicePath(picture).c_str());
  if (lx.LastOpenResult(h) != LX_OK || !plathost::PumpUntil([] { return loaded; }, 60000) || loadResult != LX_OK) {
    std::fprintf(stderr, "minimal_host: %s: cannot be shown (0x%08X)\n", argv[1],
                 loaded ? loadResult : lx.LastOpenResult(h));
    lx.UnInit(h);
    return 1;
  }

  // 5. Work the view as a host does, let it repaint, save the screen.
  lx.Zoom(h, 1);
  lx.Rotate(h, 90);
  plathost::PumpUntilIdle(60000);
  int width = 0, height = 0, zoom = 0, x = 0, y = 0;
  lx.GetPhotoSize(h, &width, &height);
  lx.GetPosInfo(h, &zoom, &x, &y);
  const bool saved = plathost::SaveScreenPng(argv[2]);
  std::printf("%s: %d x %d, zoom %d%%, shown in %s\n", argv[1], width, height, zoom, saved ? argv[2] : "nothing");

  // 6. Tear down: the handle (view, photo), the window, the component.
  lx.UnInit(h);
  DestroyWindow(host);
  FreeLibrary(lib);
  return saved ? 0 : 1;
}
