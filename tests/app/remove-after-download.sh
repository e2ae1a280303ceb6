#!/usr/bin/env bash
# As a new Windows user does it, under Wine: the release unpacked in Downloads, the installer
# started from there in the aircraft's folder (as a launcher starts it), the download folder
# deleted, then the variation removed through Windows' list of installed programs (the entry's
# UninstallString, started from elsewhere). Aircraft.cfg comes back byte for byte, the texture
# folder, its record and the remover's copy go (the running copy through its temporary copy,
# which goes too), and so does the entry.
# usage: remove-after-download.sh INSTALLER.exe REMOVER.exe UNZLIB.DLL
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kv7download.XXXXXX")
export KV7_WINEPREFIX=$top/build-windows/wine-desktop
wine=("$top/scripts/wine-run")
# A run that fails leaves no entry in the shared prefix's list.
leave() {
  local key
  key=$(entries 2>/dev/null | ours 2>/dev/null | head -n 1 || true)
  [ -n "$key" ] && "${wine[@]}" reg delete "$key" /f >/dev/null 2>&1
  rm -rf "$scratch"
}
trap leave EXIT
fail() {
  echo "remove-after-download: $*" >&2
  exit 1
}
# Waits for a state, not for a time: the command true, within about a minute.
wait_for() {
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

download=$scratch/Downloads/kv7-VAL-1.0-windows
aircraft="$scratch/Kestrow KV-7"
mkdir -p "$download/kv7-VAL-data" "$aircraft" "$scratch/elsewhere"
"$top/scripts/make-repaint" "$scratch/repaint.zip" >/dev/null
cp "$1" "$2" "$download/"
cp "$3" "$download/kv7-VAL-data/UNZLIB.DLL"
cp "$scratch/repaint.zip" "$download/kv7-VAL-data/kv7-VAL_files.zip"
cp "$top/scripts/demo-aircraft/Aircraft.cfg" "$aircraft/"

(cd "$aircraft" && "$top/scripts/drive-install" "$scratch/shots" "${wine[@]}" \
  "$download/kv7-VAL-Install.exe" >/dev/null)
grep -q '^\[fltsim\.3\]' "$aircraft/Aircraft.cfg" || fail "nothing was installed"
cmp -s "$aircraft/kv7-VAL-Remove.exe" "$2" || fail "the remover was not copied beside Aircraft.cfg"
grep -q '^remover=kv7-VAL-Remove.exe' "$aircraft/texture.3.kv7-VAL-install.txt" ||
  fail "the record does not name the remover's copy"
rm -rf "$scratch/Downloads"

# The entry as Windows' list keeps it: the one whose texture folder is in this aircraft.
uninstall='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
windows_aircraft=$("${wine[@]}" winepath -w "$aircraft" 2>/dev/null | tr -d '\r')
entries() { "${wine[@]}" reg query "$uninstall" /s 2>/dev/null | tr -d '\r'; }
ours() {  # the values of the entry whose InstallLocation lies in the aircraft folder
  FOLDER="$windows_aircraft\\texture." awk '
    /^HKEY_/ { if (found) done = 1; if (!done) block = "" }
    !done { block = block $0 "\n" }
    !done && index($0, "InstallLocation") && index($0, ENVIRON["FOLDER"]) { found = 1 }
    END { if (found) printf "%s", block }'
}
entry=$(entries | ours)
command=$(sed -n 's/^ *UninstallString *REG_SZ *//p' <<<"$entry" | head -n 1)
icon=$(sed -n 's/^ *DisplayIcon *REG_SZ *//p' <<<"$entry" | head -n 1)
date=$(sed -n 's/^ *InstallDate *REG_SZ *//p' <<<"$entry" | head -n 1)
[ -n "$command" ] || fail "no entry in the list: $entry"
[[ $date =~ ^[0-9]{8}$ ]] || fail "the entry's InstallDate is $date"
program=$(sed -n 's/^"\([^"]*\)".*/\1/p' <<<"$command")
folder=$(sed -n 's/^"[^"]*" "\([^"]*\)"$/\1/p' <<<"$command")
[ "$icon" = "$program,0" ] || fail "the icon is $icon, not the remover's copy"
[ "$("${wine[@]}" winepath -u "$program" 2>/dev/null | tr -d '\r')" -ef "$aircraft/kv7-VAL-Remove.exe" ] ||
  fail "the entry starts $program, not the copy beside Aircraft.cfg"

(cd "$scratch/elsewhere" && "$top/scripts/drive-remove" "$scratch/shots" "${wine[@]}" \
  "$program" "$folder" >/dev/null)
cmp -s "$top/scripts/demo-aircraft/Aircraft.cfg" "$aircraft/Aircraft.cfg" ||
  fail "Aircraft.cfg is not the one of before"
[ ! -e "$aircraft/texture.3" ] && [ ! -e "$aircraft/texture.3.kv7-VAL-install.txt" ] ||
  fail "texture.3 or its record stayed"
wait_for test ! -e "$aircraft/kv7-VAL-Remove.exe" || fail "the remover's copy stayed"
temp=$("${wine[@]}" winepath -u 'C:\users' 2>/dev/null | tr -d '\r')
no_temporary_copy() { ! find "$temp" -name 'kv7-VAL-Remove-*.exe' 2>/dev/null | grep -q .; }
wait_for no_temporary_copy || fail "the temporary copy stayed: $(find "$temp" -name 'kv7-VAL-Remove-*')"
[ -z "$(entries | ours)" ] || fail "the entry stayed"
[ -z "$(ls -A "$scratch/elsewhere")" ] || fail "the remover wrote where it was started"
echo "remove-after-download: removed from the list after the download was gone; nothing left"
