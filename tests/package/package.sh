#!/bin/bash
# The Debian package built from this build: named with the program's version, its
# dependencies worked out from the binaries, avrdude and Qt's translations recommended, the
# same files as the install tree (all root's), and no lintian error. Leaves it in OUT_DIR.
# Usage: package.sh BUILD_DIR OUT_DIR VERSION
set -euo pipefail
build=$1
out=$2
version=$3
rm -rf "$out"
mkdir -p "$out"
# Dated as a package build dates it, by its commit; any fixed time will do.
export TZ=UTC
export SOURCE_DATE_EPOCH=1765540800
(cd "$build" && cpack -B "$out" >"$out/cpack.log") || { cat "$out/cpack.log"; exit 1; }
deb=$out/qor_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "no $deb:"; ls "$out"; exit 1; }

# Packed again a second later, the package is the same, byte for byte: every file and member
# carries the given time, in a fixed order, and the compressed pages name no time or file.
sleep 1
(cd "$build" && cpack -B "$out/again" >"$out/cpack.log") || { cat "$out/cpack.log"; exit 1; }
cmp "$deb" "$out/again/${deb##*/}" || { echo "a second packing differs"; exit 1; }
rm -rf "$out/again"
times=$( (ar tv "$deb"; dpkg-deb -c "$deb"; dpkg-deb --ctrl-tarfile "$deb" | tar tv) |
  grep -Ev '2025-12-12 12:00|Dec 12 12:00 2025' || true)
[ -z "$times" ] || { echo "not dated by SOURCE_DATE_EPOCH:"; echo "$times"; exit 1; }
unpacked=$out/unpacked
dpkg-deb -x "$deb" "$unpacked"
while IFS= read -r -d '' gz; do
  # The header's flags (no file name) and time (none): bytes 4 to 8.
  [ "$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' ')" = 0000000000 ] ||
    { echo "$gz keeps a name or a time"; exit 1; }
done < <(find "$unpacked" -name '*.gz' -print0)

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libchm1 libstdc++6 libc6; do
  grep -q "\b$library\b" <<<"$depends" || { echo "Depends lacks $library: $depends"; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Recommends)" = "avrdude, qt6-translations-l10n" ]
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ]

cmake --install "$build" --prefix "$out/tree/usr" >/dev/null
tree=$(cd "$out/tree" && find . -mindepth 1 -printf '%M root/root %P\n' | sort)
package=$(dpkg-deb -c "$deb" | awk '$6 != "./" { sub(/^\.\//, "", $6); sub(/\/$/, "", $6); print $1, $2, $6 }' | sort)
if [ "$tree" != "$package" ]; then
  echo "package contents differ from the install tree (< tree, > package):"
  diff <(echo "$tree") <(echo "$package") || true
  exit 1
fi

lintian --fail-on error "$deb" 2>/dev/null
