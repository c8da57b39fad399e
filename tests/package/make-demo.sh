#!/usr/bin/env bash
# scripts/make-demo given its build directory by a relative name, as README and helpers call it:
# every link of the demo must lead to the build from wherever it is read.
# Usage: make-demo.sh SOURCE_DIR BUILD_DIR SCRATCH_DIR
set -euo pipefail
source_dir=$1 build=$2 scratch=$3
fail() { echo "make-demo: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
parent=$(dirname "$build")
(cd "$parent" && "$source_dir/scripts/make-demo" "$scratch/demo" "$(basename "$build")" >/dev/null) ||
  fail "make-demo failed"
for name in qor qor.chm avreal32.exe avreal.exe avrsim; do
  [ -e "$scratch/demo/$name" ] || fail "$name leads nowhere: $(readlink "$scratch/demo/$name")"
done
[ -d "$scratch/demo/avrsim-device" ] || fail "no simulated controller"
rm -rf "$scratch"
