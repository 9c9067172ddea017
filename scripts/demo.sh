#!/bin/sh
# Renders the bundled sample pictures through lxview into BUILD/demo/*.png:
# each picture fitted to a 240x320 screen, then zoomed, turned, dragged,
# double-tapped and as a thumbnail. A few pictures of the shared corpus are
# added when it is present (a transparent PNG among them), and an animated
# GIF and a multi-page TIFF are recorded frame by frame. Until lxview is
# built, runs the platform
# self-check instead.
#
# usage: scripts/demo.sh [BUILD]
set -u

build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$build/bin"
out="$build/demo"
lxview="$bin/lxview"

if [ ! -x "$lxview" ] || [ ! -e "$bin/lxviewer.so" ]; then
  if [ -x "$bin/selfcheck" ]; then
    echo "demo: lxview is not built yet; running the platform self-check"
    exec "$bin/selfcheck"
  fi
  echo "demo: neither $lxview nor $bin/selfcheck is built" >&2
  exit 1
fi

mkdir -p "$out"
failures=0

# render NAME ARGS...: one lxview run, its output line kept beside the picture.
render() {
  name=$1
  shift
  if line=$("$lxview" "$@" 2>"$out/$name.log"); then
    echo "  $name.png  $line"
  else
    echo "  $name.png  FAILED (exit $?): $line" >&2
    failures=$((failures + 1))
  fi
  echo "$line" >"$out/$name.txt"
}

echo "demo: rendering the samples through $lxview"
for picture in "$root"/samples/*.bmp; do
  [ -e "$picture" ] || continue
  base=$(basename "$picture" .bmp)
  render "$base" view "$picture" --out "$out/$base.png"
  render "$base-zoom2" view "$picture" --do in,in --out "$out/$base-zoom2.png"
  render "$base-rot90" view "$picture" --do rot:90 --out "$out/$base-rot90.png"
  render "$base-one-drag" view "$picture" --do one,drag:-30:-20 --out "$out/$base-one-drag.png"
  render "$base-small-dbltap" view "$picture" --view 30,60,180,120 --color 0x604020 --do dbltap \
    --out "$out/$base-small-dbltap.png"
  render "$base-thumb" thumb "$picture" --size 64x48 --out "$out/$base-thumb.png"
done

# A few corpus pictures, when the shared corpus sits beside the project:
# one photograph per format whose codec plugin is built.
corpus="$root/../shared/corpus"
if [ -d "$corpus" ]; then
  for entry in bmp/photo_rgb24_641x479.bmp: jpeg/photo_800x600.jpg:zrJpegDec \
    png/photo_rgba8_641x479.png:zrPngDec gif/anim_local_palettes.gif:zrGIFDec \
    tiff/photo_deflate_641x479.tif:zrTiffDec; do
    file=${entry%%:*}
    plugin=${entry#*:}
    picture="$corpus/$file"
    [ -e "$picture" ] || continue
    [ -z "$plugin" ] || [ -e "$bin/Filters/$plugin.so" ] || continue
    base="corpus-$(basename "$file" | tr '.' '-')"
    render "$base" view "$picture" --out "$out/$base.png"
    render "$base-zoom2" view "$picture" --do in,in --out "$out/$base-zoom2.png"
  done
fi

# Moving pictures, recorded step by step on lxview's manual clock: an
# animated GIF frame by frame (its frames change at the first frame's delay,
# 500 ms here) and a three-page TIFF page by page (every 200 ms).
# (sh has no local variables: these names differ from render's.)
record() {
  rec_name=$1 rec_picture=$2 rec_step=$3 rec_count=$4
  [ -e "$rec_picture" ] || return 0
  rec_k=0
  while [ "$rec_k" -lt "$rec_count" ]; do
    render "$rec_name-$rec_k" view "$rec_picture" --do "wait:$((rec_k * rec_step))" \
      --out "$out/$rec_name-$rec_k.png"
    rec_k=$((rec_k + 1))
  done
}
if [ -d "$corpus" ]; then
  [ -e "$bin/Filters/zrGIFDec.so" ] && record corpus-anim-gif-frame "$corpus/gif/anim_dispose_none.gif" 500 6
  [ -e "$bin/Filters/zrTiffDec.so" ] && record corpus-pages-tif-page "$corpus/tiff/pages3_sizes.tif" 200 3
fi

echo "demo: pictures are in $(cd "$out" && pwd)"
[ "$failures" -eq 0 ] || echo "demo: $failures renders failed (see the .log files there)" >&2
exit 0
