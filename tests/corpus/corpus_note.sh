#!/bin/sh
# corpus_note.sh CORPUS_DIR: run by ctest after the tests (CTestCustom.cmake
# in the build folder). Without the picture corpus it says how many tests
# were skipped for want of it, and why; with it, nothing.
dir=$1
[ -f "$dir/MANIFEST.tsv" ] && exit 0
count=$(ctest -N -L corpus 2>/dev/null | grep -c 'Test *#')
echo "note: the $count conformance tests labelled 'corpus' were skipped: there is no picture corpus at $dir."
echo "note: every other test ran. Place the shared folder beside the checkout (../shared/corpus), or"
echo "note: configure with -DLX_CORPUS_DIR=DIR, to run them; CI requires them."
