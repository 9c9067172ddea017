#!/usr/bin/env bash
# Whole-process comparison of opening a 1920 x 1080 RGBA PNG, a 3-page
# 1600 x 1200 TIFF and a 480 x 360 animated GIF: lxview view (open to first
# paint; and with the pages or frames played through on the manual clock)
# against ImageMagick's convert FILE null: (decodes every page or frame) and
# vips avg (decodes the first page).
# Usage: bench/compare/compare_formats.sh [BUILD]   (RUNS=n WARMUP=n to tune)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
lxview="$build/bin/lxview"
measure="python3 $here/measure.py"
corpus="$root/../shared/corpus"
[ -x "$lxview" ] || { echo "compare_formats: no $lxview (build first)"; exit 1; }

# The distribution's convert, not any wrapper earlier in PATH.
convert=/usr/bin/convert
[ -x "$convert" ] || convert=$(command -v convert || true)
[ -n "$convert" ] || { echo "compare_formats: ImageMagick's convert missing: skipped"; exit 0; }
vips=$(command -v vips || true)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# A photograph as the content (the corpus one when present, else a plasma).
photo="$corpus/jpeg/photo_1600x1200.jpg"
if [ -f "$photo" ]; then
  "$convert" "$photo" -resize '1920x1080!' base.ppm
else
  "$convert" -size 1920x1080 -seed 7 plasma:fractal base.ppm
fi

# RGBA PNG: the photo under a diagonal alpha ramp, so every pixel blends.
"$convert" base.ppm \( -size 1080x1920 gradient:white-black -rotate 90 \) \
  -alpha off -compose CopyOpacity -composite PNG32:rgba.png
# Three 1600 x 1200 pages, LZW, strips, each a different picture.
"$convert" base.ppm -resize '1600x1200!' \( +clone -flop \) \( -clone 0 -negate \) \
  -compress lzw pages.tif
# Ten 480 x 360 frames 100 ms apart, each the picture moved on by 48
# columns, optimised into sub-frames as usual for animated GIFs.
frames=()
for i in 0 1 2 3 4 5 6 7 8 9; do frames+=( \( -clone 0 -roll +$((i * 48))+0 \) ); done
"$convert" base.ppm -resize '480x360!' "${frames[@]}" -delete 0 -set delay 10 -loop 1 \
  -layers Optimize anim.gif

echo "rgba.png  1920x1080 RGBA  $(stat -c %s rgba.png) bytes"
echo "pages.tif 3 x 1600x1200   $(stat -c %s pages.tif) bytes"
echo "anim.gif  10 x 480x360    $(stat -c %s anim.gif) bytes"

results="$work/results.tsv"
: > "$results"
run() { $measure run "$results" "$@"; }

# play: the manual-clock time for every page or frame to have been shown.
compare() {  # NAME FILE PLAY_MS
  local g="$1" file="$2" play="$3"
  run "$g" "lxview view (first paint)" -- "$lxview" view "$file" --size 480x360 --out shot.png
  [ "$play" -gt 0 ] &&
    run "$g" "lxview view, all played" -- "$lxview" view "$file" --size 480x360 --do "wait:$play" --out shot.png
  run "$g" "convert FILE null:" -- "$convert" "$file" null:
  [ -n "$vips" ] && run "$g" "vips avg (first page)" -- "$vips" avg "$file"
  run "$g" "lxview info (start-up floor)" -- "$lxview" info "$file"
}
compare "1920x1080 RGBA PNG" rgba.png 0
compare "3-page 1600x1200 TIFF (LZW)" pages.tif 600
compare "10-frame 480x360 GIF" anim.gif 1000

$measure table "$results"
