/*
 * Installs an Xlib error handler that drops one kind of error and hands the others to the handler
 * it replaced, kept in g_previous.
 */
#include "x11_errors.h"

#if defined(LXSHOW_HAVE_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace lxshow {
namespace {

XErrorHandler g_previous = nullptr;

int OnXError(Display *display, XErrorEvent *error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return g_previous ? g_previous(display, error) : 0;
}

}  // namespace

void PassOverStaleWakeUps() {
  XErrorHandler previous = XSetErrorHandler(&OnXError);
  // On a second call Xlib returns OnXError itself; storing that would make it call itself without
  // end.
  if (previous != &OnXError) g_previous = previous;
}

}  // namespace lxshow

#else

namespace lxshow {

void PassOverStaleWakeUps() {}

}  // namespace lxshow

#endif
