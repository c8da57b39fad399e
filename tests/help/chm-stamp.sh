#!/bin/bash
# The guide compiled twice, at two times of day, and stamped with one SOURCE_DATE_EPOCH is the
# same file, and still a help file the stamp (through chmlib) can open; without the variable
# the stamp changes nothing.
# Usage: chm-stamp.sh CHMCMD STAMP CONTENT_DIR SCRATCH_DIR
set -euo pipefail
chmcmd=$1
stamp=$2
content=$3
scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch"
for build in first second; do
  cp -r "$content" "$scratch/$build"
  (cd "$scratch/$build" && "$chmcmd" qor.hhp >/dev/null)
  sleep 0.1
done
cp "$scratch/first/qor.chm" "$scratch/unstamped.chm"
env -u SOURCE_DATE_EPOCH "$stamp" "$scratch/first/qor.chm"
cmp "$scratch/first/qor.chm" "$scratch/unstamped.chm"
if cmp -s "$scratch/first/qor.chm" "$scratch/second/qor.chm"; then
  echo "the compiler's clock left no trace: the test shows nothing"; exit 1
fi
for build in first second; do
  SOURCE_DATE_EPOCH=1765540800 "$stamp" "$scratch/$build/qor.chm"
done
cmp "$scratch/first/qor.chm" "$scratch/second/qor.chm"
SOURCE_DATE_EPOCH=1765540800 "$stamp" "$scratch/first/qor.chm"
cmp "$scratch/first/qor.chm" "$scratch/second/qor.chm"
