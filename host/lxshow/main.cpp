// lxshow: the component in a real window on the desktop. The platform's
// screen is drawn into an SDL window, the mouse is the stylus, the keys
// drive the exports, and the real clock runs the timers.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "component_loader.h"
#include "desktop_window.h"
#include "event_loop.h"
#include "options.h"
#include "picture_list.h"
#include "plat/host.h"
#include "viewer_session.h"
#include "x11_errors.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr DWORD kExitSettleMs = 2000;

int Fail(const std::string &what) {
  std::fprintf(stderr, "lxshow: %s\n", what.c_str());
  return kExitFailure;
}

// SDL's video subsystem for the lifetime of main.
struct SdlVideo {
  bool ok = SDL_Init(SDL_INIT_VIDEO) == 0;
  ~SdlVideo() {
    if (ok) SDL_Quit();
  }
};

int Show(const lxshow::Options &o, const lxshow::PictureList &list) {
  // Nearest-pixel magnification, and the desktop's screen saver left alone.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  lxshow::PassOverStaleWakeUps();
  SdlVideo video;
  if (!video.ok) return Fail(std::string("no display to show a window on: ") + SDL_GetError());
  if (!plathost::InitScreen(o.width, o.height, 16))
    return Fail("cannot make a " + std::to_string(o.width) + "x" + std::to_string(o.height) + " screen");

  std::string error;
  lxhost::Component component;
  if (!component.Load(lxhost::ExecutableFolder(), &error)) return Fail(error);
  lxshow::DesktopWindow window;
  if (!window.Open(o.width, o.height, o.scale, o.fullscreen, &error)) return Fail(error);

  int status = kExitOk;
  {
    lxshow::ViewerSession::Settings settings;
    settings.width = o.width;
    settings.height = o.height;
    settings.effect = o.effect;
    settings.interval = o.interval;
    settings.orient = o.orient;
    lxshow::ViewerSession session(component.api(), list.paths, settings);
    if (!session.Start(&error)) return Fail(error);
    if (o.thumbnails) session.ToggleThumbnails();
    lxshow::EventLoop loop(session, window, o.status, o.quitWhenSettled);
    status = loop.Run();
    if (!o.shotOnExit.empty() && !window.SaveShot(o.shotOnExit, &error)) status = Fail(error);
  }
  // The component's threads have been waited for; let them finish before
  // the process does.
  plathost::PumpUntilIdle(kExitSettleMs);
  return status;
}

}  // namespace

int main(int argc, char **argv) {
  lxshow::Options options;
  std::string error;
  if (!lxshow::ParseOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "lxshow: %s\n%s", error.c_str(), lxshow::UsageText());
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(lxshow::UsageText(), stdout);
    return kExitOk;
  }
  if (options.version) {
    std::printf("lxshow %s\n", LXSHOW_VERSION);
    return kExitOk;
  }
  const lxshow::PictureList list = lxshow::ExpandInputs(options.inputs);
  for (const std::string &note : list.notes) std::fprintf(stderr, "lxshow: %s\n", note.c_str());
  return Show(options, list);
}
