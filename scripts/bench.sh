#!/usr/bin/env bash
# Runs every benchmark program of a build folder and the comparison scripts,
# then writes the speed report: BUILD/bench/report.md and report.svg.
#   - each Google Benchmark program runs its cases REPS times (default 5)
#     in random interleaving, so a case and its yardstick see the same
#     machine; the medians go to BUILD/bench/results/PROGRAM.json;
#   - the comparison scripts (bench/compare/compare*.sh) time whole
#     processes in pairs into BUILD/bench/compare/*.tsv;
#   - bench/compare/report.py pairs everything with its goal.
set -eu
build="${1:-build}"
root=$(cd "$(dirname "$0")/.." && pwd)
reps="${REPS:-5}"
# The tools the comparison scripts measure against; without them (not root)
# the scripts skip what is missing.
"$root/scripts/setup-deps.sh" "$root/deps/debian-packages-bench.txt" ||
  echo "bench: comparison tools missing, comparisons are partial"
shopt -s nullglob
mkdir -p "$build/bench/results" "$build/bench/compare"
rm -f "$build"/bench/results/*.json "$build"/bench/compare/*.tsv
found=0
for b in "$build"/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  found=1
  name=$(basename "$b")
  echo "== $name"
  "$b" --benchmark_min_time=0.2 --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_out="$build/bench/results/$name.json" \
    --benchmark_out_format=json
done
for s in "$root"/bench/*/compare*.sh; do
  echo "== ${s#"$root"/}"
  bash "$s" "$build"
done
[ "$found" = 1 ] || echo "bench: no benchmark programs in $build/bench"
python3 "$root/bench/compare/report.py" "$build"
