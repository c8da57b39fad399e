#!/bin/bash
# The launcher of the unpacked package (dpkg -x into a scratch root): the first start
# prepares the working directory and opens the main window there; a second start changes
# nothing the user has, and brings back only a missing file of the program's own; a working
# directory that cannot be made or written ends with a message and a non-zero exit.
# Usage: launcher.sh DEB_DIR VERSION
set -euo pipefail
deb=$1/qor_$2_$(dpkg --print-architecture).deb
# In the temporary directory, which another user can reach: one case runs as nobody.
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir "$scratch/home"
root=$scratch/root
dpkg -x "$deb" "$root"
export HOME=$scratch/home XDG_DATA_HOME=$scratch/data QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY XDG_CONFIG_HOME
work=$XDG_DATA_HOME/qor

fail() { echo "$*"; exit 1; }

# Starts the launcher, waits for the main window's start-up lines in qor.log, checks that
# the program itself runs in the working directory, then ends it as the desktop would.
start_and_end() {
  local before after pid
  before=$(grep -c 'Dialog init ok.' "$work/qor.log" 2>/dev/null || true)
  "$root/usr/bin/qor" >"$scratch/qor.out" 2>&1 &
  pid=$!
  for _ in $(seq 1 600); do
    after=$(grep -c 'Dialog init ok.' "$work/qor.log" 2>/dev/null || true)
    [ "${after:-0}" -gt "${before:-0}" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ "${after:-0}" -gt "${before:-0}" ] || { cat "$scratch/qor.out"; fail "no main window"; }
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || { cat "$scratch/qor.out"; fail "qor ended by itself"; }
  [ "$(readlink "/proc/$pid/exe")" = "$root/usr/lib/qor/qor" ] || fail "the launcher did not exec qor"
  [ "$(readlink "/proc/$pid/cwd")" = "$work" ] || fail "qor runs in $(readlink "/proc/$pid/cwd")"
  kill -TERM "$pid"
  wait "$pid" || fail "qor exited with $? on SIGTERM"
}

# Every entry with its kind, link target, size and contents.
snapshot() {
  (cd "$work" && find . -mindepth 1 ! -name qor.log -printf '%y %p %l %s %T@\n' | sort &&
     find . -type f ! -name qor.log -exec md5sum {} + | sort)
}

# The directory's entries (kind, name, a link's target) against the table on standard input.
check_entries() {
  local expected actual
  expected=$(sort)
  actual=$(cd "$1" && find . -mindepth 1 -maxdepth 1 -printf '%y %P %l\n' | sed 's/ $//' | sort)
  [ "$actual" = "$expected" ] || { diff <(echo "$expected") <(echo "$actual"); fail "$2"; }
}

# First start.
start_and_end
check_entries "$work" "first start's working directory" <<EOF_TABLE
d avrsim-device
f README.txt
f bez-opisaniya.hex
f kotel-parovoj-v01.05.hex
f kotel-vodogrejnyj-v02.03.hex
f pech-v01.02.hex
f qor.log
l avreal.exe $root/usr/lib/qor/simulator/avreal.exe
l avreal32.exe $root/usr/lib/qor/simulator/avreal32.exe
l avrsim $root/usr/lib/qor/simulator/avrsim
l qor $root/usr/lib/qor/qor
l qor.chm $root/usr/share/qor/qor.chm
EOF_TABLE
grep -q 'Программатор: учебный' "$work/README.txt" || fail "README.txt names no stand-in programmer"
grep -q 'qor-use-avrdude ПРОГРАММАТОР \[ПОРТ\]' "$work/README.txt" || fail "README.txt says no switch"
# The simulated controller holds settings, so an update can be tried at once.
(cd "$work" && ./avreal32.exe +mega128 -r -d"$scratch/settings.hex" >/dev/null 2>&1)
head -n 1 "$scratch/settings.hex" | grep -q '^:10000000141B2229' || fail "no sample settings"

# The user edits the README and removes a sample; the guide went missing.
echo "Прибор котельной 3" >>"$work/README.txt"
rm "$work/pech-v01.02.hex" "$work/qor.chm"
before=$(snapshot)
start_and_end
[ -L "$work/qor.chm" ] || fail "the missing guide was not brought back"
rm "$work/qor.chm"
[ "$(snapshot)" = "$before" ] || { diff <(echo "$before") <(snapshot); fail "the second start changed the working directory"; }

# Switched to a real programmer: the bridge in the stand-in programmer's place, its
# avreal.conf, README.txt written anew; the rest stays, and a start changes nothing.
status=0
"$root/usr/bin/qor-use-avrdude" 'usbasp;x' 2>"$scratch/err" || status=$?
[ "$status" -eq 2 ] && grep -q "^qor-use-avrdude: 'usbasp;x' is no avrdude programmer id" "$scratch/err" ||
  { cat "$scratch/err"; fail "a bad programmer id: exit $status"; }
"$root/usr/bin/qor-use-avrdude" usbasp >/dev/null
grep -q '^# Written by qor-use-avrdude;' "$work/avreal.conf" || fail "avreal.conf names no writer"
for exe in avreal32.exe avreal.exe; do
  [ "$(readlink "$work/$exe")" = "$root/usr/lib/qor/bridge/$exe" ] || fail "$exe is no bridge"
done
grep -qx 'programmer = usbasp' "$work/avreal.conf" || fail "avreal.conf names no usbasp"
grep -q 'Программатор: настоящий, через avrdude' "$work/README.txt" || fail "README.txt names no bridge"
# The README the user wrote in stays beside it; one as it was written is simply replaced.
grep -qx 'Прибор котельной 3' "$work/README.txt.old" || fail "the user's README.txt went"
"$root/usr/bin/qor-use-avrdude" usbasp usb >/dev/null
kept=("$work"/README.txt.old*)
[ "${#kept[@]}" -eq 1 ] || fail "an unchanged README.txt was kept: ${kept[*]}"
[ -d "$work/avrsim-device" ] || fail "files went"
# The samples left as they came are set aside; the one the user removed stays removed.
[ -f "$work/примеры/kotel-parovoj-v01.05.hex" ] && [ ! -e "$work/kotel-parovoj-v01.05.hex" ] &&
  [ ! -e "$work/примеры/pech-v01.02.hex" ] || fail "the samples were not set aside"
grep -q 'перенесены в папку "примеры"' "$work/README.txt" || fail "README.txt names no примеры"
before=$(snapshot)
start_and_end
[ "$(snapshot)" = "$before" ] || fail "a start changed the working directory set up for avrdude"

# Switched before the first start: the bridge only, no simulated controller, no samples.
XDG_DATA_HOME=$scratch/data2 "$root/usr/bin/qor-use-avrdude" stk500v1 /dev/ttyUSB1 >/dev/null
XDG_DATA_HOME=$scratch/data2 work=$scratch/data2/qor start_and_end
check_entries "$scratch/data2/qor" "a working directory for avrdude first" <<EOF_TABLE
f README.txt
f avreal.conf
f qor.log
l avreal.exe $root/usr/lib/qor/bridge/avreal.exe
l avreal32.exe $root/usr/lib/qor/bridge/avreal32.exe
l qor $root/usr/lib/qor/qor
l qor.chm $root/usr/share/qor/qor.chm
EOF_TABLE
grep -qx 'port1 = /dev/ttyUSB1' "$scratch/data2/qor/avreal.conf" || fail "avreal.conf names no port"

# A data home that is a file: the directory cannot be made.
: >"$scratch/file"
status=0
XDG_DATA_HOME=$scratch/file "$root/usr/bin/qor" >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" -eq 1 ] || fail "exit $status for a data home that is a file"
grep -q "^qor: Не удалось подготовить рабочий каталог qor: $scratch/file/qor" "$scratch/err" ||
  { cat "$scratch/err"; fail "no message"; }

# No home and a relative data home (ignored): nowhere to work.
status=0
(cd "$scratch" && HOME='' XDG_DATA_HOME=relative "$root/usr/bin/qor" >out 2>err) || status=$?
[ "$status" -eq 1 ] || fail "exit $status without a home"
grep -q "не задан домашний каталог (HOME)" "$scratch/err" || { cat "$scratch/err"; fail "no message"; }
[ ! -e "$scratch/relative" ] || fail "a relative data home was used"

# A directory named relative to the current one (scripts/make-demo passes what it is given):
# the simulated controller lands inside it, not in a path named after it.
(cd "$scratch" && "$root/usr/lib/qor/qor-workdir" demo/rel >/dev/null) || fail "relative directory"
[ -f "$scratch/demo/rel/avrsim-device/device.bin" ] || fail "no controller in the relative directory"
[ ! -e "$scratch/demo/rel/demo" ] || fail "the controller went to demo/rel/demo/rel"

# A working directory that its user cannot write (root writes anywhere: run as nobody).
mkdir -p "$scratch/locked/qor"
chmod 555 "$scratch/locked/qor" "$scratch/locked"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  if ! "${as_user[@]}" test -x "$root/usr/bin/qor"; then
    echo "skipped the unwritable directory: nobody cannot reach $root"
    exit 0
  fi
fi
status=0
XDG_DATA_HOME=$scratch/locked "${as_user[@]}" "$root/usr/bin/qor" >"$scratch/out" 2>"$scratch/err" ||
  status=$?
[ "$status" -eq 1 ] || fail "exit $status for a working directory that cannot be written"
grep -q "Не удалось подготовить рабочий каталог qor: $scratch/locked/qor" "$scratch/err" ||
  { cat "$scratch/err"; fail "no message"; }
[ -z "$(ls -A "$scratch/locked/qor")" ] || fail "files in the locked directory"
