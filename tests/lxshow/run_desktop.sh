#!/bin/sh
# Runs a desktop test program on a virtual X server of its own. When no X
# server can be started (a tool missing, or Xvfb failing) it prints why and
# exits 77, which CTest reports as skipped: the test never passes without
# having run.
#
# usage: run_desktop.sh TEST_PROGRAM [ARGS...]
set -u
for tool in xvfb-run Xvfb xauth xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (Debian packages xvfb, xauth and xdotool; scripts/setup-deps.sh installs them)"
    exit 77
  fi
done
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
trap 'exit 143' INT TERM
# xvfb-run -a moves on to the next display when one is taken. When Xvfb
# cannot start at all it may still run the command, so the command first
# makes sure the server answers, and leaves a mark when it does.
xvfb-run -a -n $((($$ % 800) + 100)) -e "$work/xvfb.log" -s "-screen 0 1280x1024x24 -nolisten tcp" \
  sh -c 'xdotool getdisplaygeometry >/dev/null 2>&1 || exit 1; touch "$0/started" && exec "$@"' "$work" "$@"
status=$?
[ -e "$work/started" ] && exit $status
echo "SKIPPED: no X server could be started: $(sort -u "$work/xvfb.log" | tr '\n' ' ')"
exit 77
