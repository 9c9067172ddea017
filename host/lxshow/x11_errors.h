// A guard against one X error SDL can cause at the end of a session.
#pragma once

namespace lxshow {

// Makes Xlib pass over a BadWindow error of a SendEvent request and
// report every other error as before. SDL wakes its waiting event loop by
// sending an event to the window over a connection of its own; when the
// window is closed at the same moment, the X server may take the close
// first and answer the late wake-up with BadWindow, and Xlib's default
// handler would end the process with status 1 as it quits. Must run before
// SDL opens its displays, so that SDL, which saves and restores the
// handler it finds, keeps this one in place to the last connection.
// Does nothing without X11.
void PassOverStaleWakeUps();

}  // namespace lxshow
