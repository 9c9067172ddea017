#!/usr/bin/env bash
# Whole-process comparison on a 4000 x 3000 baseline JPEG:
#   - lxview view (open to final paint, 64 MiB free) against djpeg at the
#     scale the view decodes at (1/2);
#   - a 160 x 120 lxview thumbnail, with and without an embedded EXIF
#     thumbnail, against djpeg -scale 1/8, convert -thumbnail and
#     vipsthumbnail;
#   - peak resident memory of lxview view with 32 MiB free.
# Usage: bench/compare/compare_jpeg.sh [BUILD]   (RUNS=n WARMUP=n to tune)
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

# The distribution's convert, not any wrapper earlier in PATH.
convert=/usr/bin/convert
[ -x "$convert" ] || convert=$(command -v convert || true)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The picture: the corpus photograph scaled to 4000 x 3000 when ImageMagick
# is there, else a synthetic gradient with texture; encoded by cjpeg as a
# sequential (baseline) 4:2:0 JPEG.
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
rm -f big.ppm
echo "picture: 4000x3000 baseline 4:2:0, $(stat -c %s big.jpg) bytes"

have_exif=0
if command -v exiftool >/dev/null && [ -n "$convert" ]; then
  "$convert" big.jpg -thumbnail 160x120 -strip exif_thumb.jpg
  cp big.jpg big_exif.jpg
  exiftool -q -overwrite_original "-ThumbnailImage<=exif_thumb.jpg" big_exif.jpg
  have_exif=1
  echo "with EXIF thumbnail: $(stat -c %s big_exif.jpg) bytes ($(stat -c %s exif_thumb.jpg)-byte thumbnail)"
else
  echo "exiftool missing: the embedded-thumbnail case is skipped"
fi

results="$work/results.tsv"
: > "$results"
run() { $measure run "$results" "$@"; }

g="open to final paint, 4000x3000 into 240x320, 64 MiB free"
run "$g" "lxview view --memory 67108864" -- "$lxview" view big.jpg --memory 67108864 --out view.png
run "$g" "djpeg -scale 1/2" -- djpeg -scale 1/2 -outfile /dev/null big.jpg
run "$g" "djpeg (full size)" -- djpeg -outfile /dev/null big.jpg
run "$g" "lxview info (start-up floor)" -- "$lxview" info big.jpg

g="160x120 thumbnail, no embedded thumbnail"
run "$g" "lxview thumb" -- "$lxview" thumb big.jpg --size 160x120 --out thumb.png
run "$g" "djpeg -scale 1/8" -- djpeg -scale 1/8 -outfile /dev/null big.jpg
[ -n "$convert" ] && run "$g" "convert -thumbnail" -- "$convert" big.jpg -thumbnail 160x120 thumb_im.png
command -v vipsthumbnail >/dev/null && run "$g" "vipsthumbnail" -- vipsthumbnail big.jpg -s 160x120 -o "$work/thumb_vips.png"

if [ "$have_exif" = 1 ]; then
  g="160x120 thumbnail, embedded EXIF thumbnail"
  run "$g" "lxview thumb" -- "$lxview" thumb big_exif.jpg --size 160x120 --out thumb_exif.png
  run "$g" "djpeg -scale 1/8" -- djpeg -scale 1/8 -outfile /dev/null big_exif.jpg
  [ -n "$convert" ] && run "$g" "convert -thumbnail" -- "$convert" big_exif.jpg -thumbnail 160x120 thumb_im.png
  command -v vipsthumbnail >/dev/null && run "$g" "vipsthumbnail" -- vipsthumbnail big_exif.jpg -s 160x120 -o "$work/thumb_vips.png"
fi

$measure table "$results"

# Peak resident memory: the device would have 32 MiB for all of it.
echo
echo "peak resident memory (maximum RSS)"
if [ -x /usr/bin/time ]; then
  rss() {
    /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p'
  }
  limit=$((32 * 1024))
  for mem in 33554432 67108864; do
    kb=$(rss "$lxview" view big.jpg --memory $mem --out view.png)
    printf '  %-34s %7d KiB  (%5.1f %% of 32 MiB)\n' "lxview view --memory $mem" "$kb" \
      "$(echo "$kb $limit" | awk '{print 100 * $1 / $2}')"
  done
  kb=$(rss "$lxview" info big.jpg)
  printf '  %-34s %7d KiB  (process and libraries, no picture)\n' "lxview info" "$kb"
  kb=$(rss djpeg -scale 1/2 -outfile /dev/null big.jpg)
  printf '  %-34s %7d KiB\n' "djpeg -scale 1/2" "$kb"
else
  echo "  /usr/bin/time missing (Debian package time): skipped"
fi
