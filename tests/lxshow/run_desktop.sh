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
# Stopped from outside (a CTest timeout): xvfb-run cleans up only when it
# ends by itself, so the test program and the server are stopped here, by
# the ids the mark holds.
stop() {
  if [ -s "$work/started" ]; then
    read -r display program <"$work/started"
    kill "$program" 2>/dev/null
    server=$(tr -d ' ' <"/tmp/.X${display#:}-lock" 2>/dev/null)
    [ -n "$server" ] && kill "$server" 2>/dev/null
  fi
  kill "$runner" 2>/dev/null
  exit 143
}
trap stop INT TERM
# xvfb-run -a moves on to the next display when one is taken. When Xvfb
# cannot start at all it may still run the command, so the command first
# makes sure the server answers, and leaves a mark (its display and its
# process id, which becomes the test program's) when it does.
xvfb-run -a -n $((($$ % 800) + 100)) -e "$work/xvfb.log" -s "-screen 0 1280x1024x24 -nolisten tcp" \
  sh -c 'xdotool getdisplaygeometry >/dev/null 2>&1 || exit 1; echo "$DISPLAY $$" >"$0/started" && exec "$@"' \
  "$work" "$@" &
runner=$!
wait "$runner"
status=$?
[ -e "$work/started" ] && exit $status
echo "SKIPPED: no X server could be started: $(sort -u "$work/xvfb.log" | tr '\n' ' ')"
exit 77
