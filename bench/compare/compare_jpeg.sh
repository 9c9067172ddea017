#!/usr/bin/env bash
# Whole-process comparisons on a 4000 x 3000 photograph, each case timed in
# one run with its yardstick (alternating runs, medians; measure.py pair):
#   - lxview view, baseline JPEG, 800 x 480 screen, memory enough for the
#     whole picture, against djpeg (the same full-size decode);
#   - the same with 32 MiB free (decoded at 1/4) against djpeg -scale 1/4;
#   - the progressive encoding of the same picture against djpeg;
#   - a 160 x 120 lxview thumb against djpeg -scale 1/8 (and, for
#     information, the same file with an embedded EXIF thumbnail);
#   - 100 thumbnails of 1600 x 1200 photographs, one lxview thumb batch
#     on all cores (and, for information, one lxview process per file),
#     against one vipsthumbnail call over the same files;
#   - peak resident memory of lxview view with 32 MiB free.
# Pairs go to $PAIRS (default BUILD/bench/compare/jpeg.tsv), peak memory to
# $MEMORY (default BUILD/bench/compare/memory.tsv); both are read by
# report.py. Usage: bench/compare/compare_jpeg.sh [BUILD]  (RUNS, WARMUP)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
lxview="$build/bin/lxview"
measure="python3 $here/measure.py"
corpus="$root/../shared/corpus"
[ -x "$lxview" ] || { echo "compare_jpeg: no $lxview (build first)"; exit 1; }
command -v cjpeg >/dev/null && command -v djpeg >/dev/null ||
  { echo "compare_jpeg: cjpeg/djpeg missing (libjpeg-turbo-progs): skipped"; exit 0; }
mkdir -p "$build/bench/compare"
pairs="${PAIRS:-$build/bench/compare/jpeg.tsv}"
memory="${MEMORY:-$build/bench/compare/memory.tsv}"
: > "$pairs"
: > "$memory"

# The distribution's convert, not any wrapper earlier in PATH.
convert=/usr/bin/convert
[ -x "$convert" ] || convert=$(command -v convert || true)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The picture: the corpus photograph scaled to 4000 x 3000 when ImageMagick
# is there, else a synthetic gradient with texture; encoded by cjpeg as a
# sequential (baseline) and as a progressive 4:2:0 JPEG.
if [ -n "$convert" ] && [ -f "$corpus/jpeg/photo_original_4224x3168.jpg" ]; then
  "$convert" "$corpus/jpeg/photo_original_4224x3168.jpg" -resize '4000x3000!' big.ppm
else
  python3 - <<'PY'
w, h = 4000, 3000
with open("big.ppm", "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (w, h))
    for y in range(h):
        row = bytearray(3 * w)
        for x in range(w):
            t = (x * 7 + y * 13) & 31
            row[3 * x] = (x * 255 // w + t) & 255
            row[3 * x + 1] = (y * 255 // h + t) & 255
            row[3 * x + 2] = ((x + y) * 255 // (w + h)) ^ t
        f.write(row)
PY
fi
cjpeg -quality 90 -sample 2x2 big.ppm > big.jpg
cjpeg -quality 90 -sample 2x2 -progressive big.ppm > prog.jpg
echo "picture: 4000x3000 4:2:0, baseline $(stat -c %s big.jpg) bytes, progressive $(stat -c %s prog.jpg) bytes"

# 100 photographs of 1600 x 1200 for the batch of thumbnails: the picture
# reduced, each file cropped a little differently and at its own quality.
mkdir -p many thumbs_lx thumbs_vips
if [ -n "$convert" ]; then
  "$convert" big.ppm -resize '1700x1275!' mid.ppm
  for i in $(seq 0 99); do
    "$convert" mid.ppm -crop "1600x1200+$((i % 10 * 10))+$((i / 10 * 7))" +repage ppm:- |
      cjpeg -quality $((60 + i % 40)) -sample 2x2 > "many/p$(printf %03d "$i").jpg"
  done
fi
rm -f big.ppm mid.ppm

pair() { $measure pair "$pairs" "$@"; }
big=1073741824  # memory enough for the whole picture

echo "paired whole-process times (case vs yardstick, medians)"
pair "lxview view 4000x3000 baseline JPEG, 800x480" 1.3 -- \
  "$lxview" view big.jpg --size 800x480 --memory $big --out view.png --vs-- djpeg -outfile /dev/null big.jpg
pair "same at --memory 33554432 (decoded at 1/4)" 1.3 -- \
  "$lxview" view big.jpg --size 800x480 --memory 33554432 --out view.png --vs-- \
  djpeg -scale 1/4 -outfile /dev/null big.jpg
pair "progressive 4000x3000" 1.15 -- \
  "$lxview" view prog.jpg --size 800x480 --memory $big --out view.png --vs-- djpeg -outfile /dev/null prog.jpg
pair "lxview thumb 160x120 of it" 1.05 -- \
  "$lxview" thumb big.jpg --size 160x120 --out thumb.png --vs-- djpeg -scale 1/8 -outfile /dev/null big.jpg

if command -v exiftool >/dev/null && [ -n "$convert" ]; then
  "$convert" big.jpg -thumbnail 160x120 -strip exif_thumb.jpg
  cp big.jpg big_exif.jpg
  exiftool -q -overwrite_original "-ThumbnailImage<=exif_thumb.jpg" big_exif.jpg
  pair "thumb 160x120, embedded EXIF thumbnail (information)" - -- \
    "$lxview" thumb big_exif.jpg --size 160x120 --out thumb.png --vs-- djpeg -scale 1/8 -outfile /dev/null big_exif.jpg
else
  echo "  exiftool or convert missing: the embedded-thumbnail case is skipped"
fi

# A batch must be at least twice as fast as one vipsthumbnail call: the
# goal is a ratio of 0.5 (lxview's time over vipsthumbnail's).
if command -v vipsthumbnail >/dev/null && [ -n "$(ls many)" ]; then
  pair "100 thumbnails 160x120, one lxview batch on all cores" 0.5 -- \
    "$lxview" thumb many/*.jpg --size 160x120 --out-dir thumbs_lx \
    --vs-- vipsthumbnail -s 160x120 -o "$work/thumbs_vips/%s.png" many/*.jpg
  pair "100 thumbnails 160x120, one lxview process per file (information)" - -- \
    "for f in many/*.jpg; do b=\${f##*/}; \"$lxview\" thumb \"\$f\" --size 160x120 --out thumbs_lx/\${b%.jpg}.png || exit 1; done" \
    --vs-- vipsthumbnail -s 160x120 -o "$work/thumbs_vips/%s.png" many/*.jpg
else
  echo "  vipsthumbnail or the 100 files missing: the batch case is skipped"
fi

# Peak resident memory: the device would have 32 MiB for all of it.
echo
echo "peak resident memory (maximum RSS)"
if [ -x /usr/bin/time ]; then
  rss() {
    /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p'
  }
  limit=$((32 * 1024))
  kb=$(rss "$lxview" view big.jpg --size 800x480 --memory 33554432 --out view.png)
  floor=$(rss "$lxview" info big.jpg)
  printf '%s\t%s\t%s\t%s\t%s\n' "lxview view 12 MP JPEG at --memory 33554432, peak RSS" 1.0 "$kb" "$limit" \
    "$(echo "$kb $limit" | awk '{printf "%.4f", $1 / $2}')" >> "$memory"
  printf '  %-52s %7d KiB  (%5.1f %% of 32 MiB; lxview info alone: %d KiB)\n' \
    "lxview view --memory 33554432" "$kb" "$(echo "$kb $limit" | awk '{print 100 * $1 / $2}')" "$floor"
else
  echo "  /usr/bin/time missing (Debian package time): skipped"
fi
