#!/bin/sh
# lxshow-shot OUT.png [LXSHOW OPTIONS] FILE|DIR...
#
# A screenshot of lxshow's window, on a virtual X server of its own: lxshow
# at scale 1 quits once its first picture (and the thumbnails in sight,
# with --thumbnails) are on screen and writes the window's pixels to
# OUT.png. Prints the window's title. make demo's lxshow figure uses it.
set -u
if [ $# -lt 2 ]; then
  echo "usage: lxshow-shot OUT.png [LXSHOW OPTIONS] FILE|DIR..." >&2
  exit 2
fi
out=$1
shift
here=$(dirname "$0")
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "lxshow-shot: xvfb-run is not installed (Debian package xvfb)" >&2
  exit 1
fi
# The software renderer straight onto the window: the pixels are the screen's.
lines=$(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  "$here/lxshow" --scale 1 --status --quit-when-settled --shot-on-exit "$out" "$@")
status=$?
printf '%s\n' "$lines" | tail -n 1 | sed -n 's/^status .* title=/title=/p'
exit $status
