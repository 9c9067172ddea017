#!/bin/sh
# need_corpus.sh CORPUS_DIR COMMAND...: runs COMMAND when the picture corpus
# is in CORPUS_DIR; otherwise says why and exits 77, which CTest reports as
# "Skipped" (the test's SKIP_RETURN_CODE).
dir=$1
shift
if [ ! -f "$dir/MANIFEST.tsv" ]; then
  echo "SKIPPED: no picture corpus at $dir (place the shared folder beside the checkout," \
    "or configure with -DLX_CORPUS_DIR=DIR)"
  exit 77
fi
exec "$@"
