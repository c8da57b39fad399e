#!/bin/bash
# The install tree holds exactly the files of the table, with their kinds and modes, and its
# desktop entry, metainfo and icons pass the desktop's own checks.
# Usage: install-tree.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build=$1
tree=$2/usr
rm -rf "$2"
cmake --install "$build" --prefix "$tree" >/dev/null

expected=$(sort <<'EOF_TABLE'
755 bin/qor
755 bin/qor-use-avrdude
l 777 bin/qor-cli
755 lib/qor/use-avrdude
755 lib/qor/bridge/avreal32.exe
l 777 lib/qor/bridge/avreal.exe
755 lib/qor/qor
755 lib/qor/qor-check-programmer
755 lib/qor/qor-cli
755 lib/qor/qor-help
755 lib/qor/qor-message
755 lib/qor/qor-workdir
755 lib/qor/simulator/avreal32.exe
l 777 lib/qor/simulator/avreal.exe
755 lib/qor/simulator/avrsim
644 share/qor/qor.chm
644 share/qor/samples/bez-opisaniya.hex
644 share/qor/samples/kotel-parovoj-v01.05.hex
644 share/qor/samples/kotel-vodogrejnyj-v02.03.hex
644 share/qor/samples/pech-v01.02.hex
644 share/applications/qor.desktop
644 share/metainfo/qor.metainfo.xml
644 share/icons/hicolor/16x16/apps/qor.png
644 share/icons/hicolor/32x32/apps/qor.png
644 share/icons/hicolor/48x48/apps/qor.png
644 share/icons/hicolor/128x128/apps/qor.png
644 share/icons/hicolor/256x256/apps/qor.png
644 share/doc/qor/copyright
644 share/doc/qor/changelog.gz
644 share/man/man1/qor.1.gz
644 share/man/man1/qor-use-avrdude.1.gz
644 share/man/man1/qor-cli.1.gz
644 share/bash-completion/completions/qor-cli
EOF_TABLE
)
# Anything but a directory or a regular file (a link, say) shows its kind instead of a mode.
actual=$(cd "$tree" && find . ! -type d -printf '%y %m %P\n' | sed 's/^f //' | sort)
if [ "$actual" != "$expected" ]; then
  echo "install tree differs from the table (< table, > tree):"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
if [ -n "$(find "$tree" -type d ! -perm 755)" ]; then
  echo "directories without mode 755:"; find "$tree" -type d ! -perm 755; exit 1
fi

# The command line on the PATH is the program beside qor, and starts with no display.
[ "$(readlink "$tree/bin/qor-cli")" = ../lib/qor/qor-cli ]
# The 9x family's name for the programmer is a link to the same program.
for kind in simulator bridge; do
  [ "$(readlink "$tree/lib/qor/$kind/avreal.exe")" = avreal32.exe ]
done
env -u DISPLAY -u WAYLAND_DISPLAY "$tree/bin/qor-cli" --help | grep -q '^Использование: qor-cli'

desktop-file-validate "$tree/share/applications/qor.desktop"
grep -qx 'Exec=qor' "$tree/share/applications/qor.desktop"
grep -qx 'Icon=qor' "$tree/share/applications/qor.desktop"
# No web home of our own, so the component id cannot be a reversed domain name (and the
# screenshot's address, not checked offline, leads nowhere yet); anything else the validator
# says, pedantic notes too, fails.
report=$(appstreamcli validate --pedantic --no-net "$tree/share/metainfo/qor.metainfo.xml" 2>&1 ||
  true)
if grep -E '^[EWIP]:' <<<"$report" | grep -v 'cid-desktopapp-is-not-rdns' | grep -q .; then
  echo "$report"; exit 1
fi

for size in 16 32 48 128 256; do
  png=$tree/share/icons/hicolor/${size}x$size/apps/qor.png
  if ! file "$png" | grep -q "PNG image data, $size x $size,"; then
    echo "not a $size x $size PNG: $(file "$png")"; exit 1
  fi
done
