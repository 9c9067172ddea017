#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time:
#   scripts/fuzz.sh [BUILD] [SECONDS]     (defaults: build-fuzz, 30)
# The targets come from BUILD/fuzz/targets.tsv, which the build writes (see
# fuzz/CMakeLists.txt), so a new target is fuzzed without being listed here.
# Each one starts from its seeds (the public corpus's pictures when the
# corpus is there, its own seeds/ folder) and its findings/<target>/ folder,
# and keeps what it learns in BUILD/fuzz-work/<target>/corpus for the next
# run. A new finding (crash, leak, time-out, memory blow-up) is copied into
# the target's findings folder in the source tree, where the test
# <target>_findings replays it, and the script fails.
set -u
build="${1:-build-fuzz}"
seconds="${2:-30}"
list="$build/fuzz/targets.tsv"
if [ ! -f "$list" ]; then
  echo "fuzz: no target list at $list (configure with clang and -DLX_FUZZ=ON)" >&2
  exit 2
fi
shopt -s nullglob

# Copies the files a seed pattern names (a file, a folder's files or a
# glob) into a folder, with N zero option bytes in front of each.
add_seeds() {
  local pattern="$1" into="$2" zeros="$3" file n=0
  local -a files=()
  if [ -d "$pattern" ]; then files=("$pattern"/*); else files=($pattern); fi
  for file in "${files[@]}"; do
    [ -f "$file" ] || continue
    n=$((n + 1))
    { head -c "$zeros" /dev/zero; cat "$file"; } > "$into/$(basename "$file").$n"
  done
}

status=0
count=0
while IFS=$'\t' read -r name program findings optionBytes maxLen dict seeds; do
  [ -n "$name" ] || continue
  count=$((count + 1))
  work="$build/fuzz-work/$name"
  rm -rf "$work/seeds" "$work/artifacts"
  mkdir -p "$work/corpus" "$work/seeds" "$work/artifacts"
  patterns=()
  [ "$seeds" = - ] || IFS='|' read -ra patterns <<< "$seeds"
  for pattern in "${patterns[@]}"; do add_seeds "$pattern" "$work/seeds" "$optionBytes"; done
  args=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$work/artifacts/")
  [ "$maxLen" != 0 ] && args+=(-max_len="$maxLen")
  [ "$dict" != - ] && args+=(-dict="$dict")
  dirs=("$work/corpus" "$work/seeds")
  [ -d "$findings" ] && dirs+=("$findings")
  echo "== $name: ${seconds}s from $(ls "$work/seeds" | wc -l) seeds"
  "$program" "${args[@]}" "${dirs[@]}" < /dev/null > "$work/log" 2>&1
  rc=$?
  found=("$work/artifacts"/*)
  if [ "$rc" -ne 0 ] || [ ${#found[@]} -gt 0 ]; then
    status=1
    tail -n 80 "$work/log"
    mkdir -p "$findings"
    for file in "${found[@]}"; do
      cp "$file" "$findings/"
      echo "fuzz: $name: new finding kept as $findings/$(basename "$file")"
    done
    [ ${#found[@]} -gt 0 ] || echo "fuzz: $name failed (exit $rc) without an input to keep; see $work/log"
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/log" | tr '\n' ' '
    echo
  fi
done < "$list"
if [ "$count" = 0 ]; then
  echo "fuzz: $list lists no targets" >&2
  exit 2
fi
exit "$status"
