#!/usr/bin/env bash
# Whole-process comparisons of PNG and TIFF opens, each case timed in one
# run with its yardstick (alternating runs, medians; measure.py pair):
#   - lxview view of a 1920 x 1080 RGBA PNG against a plain libpng program
#     (plain_decode png: the simplified read into 32-bit pixels);
#   - lxview view of a 3-page 1600 x 1200 LZW TIFF with every page played
#     on the manual clock against a plain libtiff program decoding every
#     page (plain_decode tiff);
#   - lxview info of the TIFF against identify -ping.
# Pairs go to $PAIRS (default BUILD/bench/compare/formats.tsv), read by
# report.py. Usage: bench/compare/compare_formats.sh [BUILD]  (RUNS, WARMUP)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
lxview="$build/bin/lxview"
plain="$build/bench/tools/plain_decode"
measure="python3 $here/measure.py"
corpus="$root/../shared/corpus"
[ -x "$lxview" ] || { echo "compare_formats: no $lxview (build first)"; exit 1; }
[ -x "$plain" ] || { echo "compare_formats: no $plain (build first)"; exit 1; }
mkdir -p "$build/bench/compare"
pairs="${PAIRS:-$build/bench/compare/formats.tsv}"
: > "$pairs"

# The distribution's convert and identify, not any wrapper earlier in PATH.
convert=/usr/bin/convert
[ -x "$convert" ] || convert=$(command -v convert || true)
[ -n "$convert" ] || { echo "compare_formats: ImageMagick's convert missing: skipped"; exit 0; }
identify=/usr/bin/identify
[ -x "$identify" ] || identify=$(command -v identify || true)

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
echo "rgba.png  1920x1080 RGBA  $(stat -c %s rgba.png) bytes"
echo "pages.tif 3 x 1600x1200   $(stat -c %s pages.tif) bytes"

pair() { $measure pair "$pairs" "$@"; }
echo "paired whole-process times (case vs yardstick, medians)"
pair "lxview view 1920x1080 RGBA PNG" 1.2 -- \
  "$lxview" view rgba.png --size 480x360 --out shot.png --vs-- "$plain" png rgba.png
# 600 ms of the manual clock show pages 1 and 2 (one every 200 ms).
pair "lxview view 3-page TIFF, every page shown" 1.2 -- \
  "$lxview" view pages.tif --size 480x360 --do wait:600 --out shot.png --vs-- "$plain" tiff pages.tif
if [ -n "$identify" ]; then
  pair "lxview info TIFF" 1.0 -- "$lxview" info pages.tif --vs-- "$identify" -ping pages.tif
else
  echo "  identify missing: the file-information case is skipped"
fi
