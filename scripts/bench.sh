#!/usr/bin/env bash
# Runs every benchmark program of a build folder and the comparison scripts.
set -eu
build="${1:-build}"
# The tools the comparison scripts measure against; without them (not root)
# the scripts skip what is missing.
"$(dirname "$0")/setup-deps.sh" "$(dirname "$0")/../deps/debian-packages-bench.txt" ||
  echo "bench: comparison tools missing, comparisons are partial"
shopt -s nullglob
found=0
for b in "$build"/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
for s in bench/*/compare*.sh bench/*/compare*.py; do
  echo "== $s"
  case "$s" in *.py) python3 "$s" "$build" ;; *) bash "$s" "$build" ;; esac
done
[ "$found" = 1 ] || echo "bench: no benchmark programs in $build/bench"
