#!/usr/bin/env bash
# The zip simmers download, made from the built Windows files as scripts/release makes it: the
# two programs, the readme and the data folder at its top, the readme in CR LF and in the
# Windows words, the programs stripped with their resources kept; and the Linux folder's readme
# in LF and the Linux words.
# The licence and the notices of the libraries built in are in the zip.
# usage: windows-release.sh INSTALL.exe REMOVE.exe UNZLIB.DLL BUILD
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/scripts/lib/release-folder.sh"
source "$top/tests/scripts/lib/checks.sh"
source "$top/tests/scripts/lib/notices.sh"
mkdir "$work/paint"
echo paint >"$work/paint/kv7_t.bmp"
(cd "$work/paint" && zip -q -j "$work/repaint.zip" kv7_t.bmp)

"$top/scripts/third-party-notices" "$4" "$work/notices.txt" || fail "no notices were written"
write_release "$work/release" windows "$1" "$2" "$3" "$work/repaint.zip" "$work/notices.txt"
listed=$(unzip -Z1 "$work/kv7-VAL-1.0-windows.zip" | LC_ALL=C sort | tr '\n' ' ')
wanted="LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt kv7-VAL-Install.exe kv7-VAL-Remove.exe kv7-VAL-data/ kv7-VAL-data/UNZLIB.DLL \
kv7-VAL-data/kv7-VAL_files.zip "
[ "$listed" = "$wanted" ] || fail "the zip holds: $listed"
mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$work/kv7-VAL-1.0-windows.zip")
check_notices "$work/unpacked" "$3" windows
readme=$work/unpacked/README.txt
[ -s "$readme" ] || fail "no readme in the zip"
lines=$(wc -l <"$readme")
[ "$(grep -c $'\r$' "$readme")" = "$lines" ] || fail "a line of README.txt does not end in CR LF"
grep -q '\[windows\]\|\[linux\]' "$readme" && fail "README.txt shows the template's marks"
for name in kv7-VAL-Install.exe kv7-VAL-Remove.exe kv7-VAL-data Aircraft.cfg "administrator"; do
  grep -q "$name" "$readme" || fail "README.txt does not name $name"
done
grep -q '\./kv7-VAL-Install' "$readme" && fail "README.txt holds the Linux words"
cmp -s "$work/unpacked/kv7-VAL-data/kv7-VAL_files.zip" "$work/repaint.zip" ||
  fail "the repaint's archive changed on its way"
for program in kv7-VAL-Install.exe kv7-VAL-Remove.exe; do
  [ "$(stat -c %s "$work/unpacked/$program")" -lt "$(stat -c %s "$(dirname "$1")/$program")" ] ||
    fail "$program is not stripped"
done
/usr/bin/python3 "$top/tests/windows-resources.py" "$work/unpacked/kv7-VAL-Install.exe:1.0:vmi" \
  "$work/unpacked/kv7-VAL-Remove.exe:1.0:vmi" "$work/unpacked/kv7-VAL-data/UNZLIB.DLL:1.60:v" ||
  fail "the published files lost resources"

write_readme linux "$work/linux.txt"
grep -q $'\r' "$work/linux.txt" && fail "the Linux readme has CR line ends"
grep -q '\./kv7-VAL-Install' "$work/linux.txt" || fail "the Linux readme does not say how to start"
grep -q '\.exe' "$work/linux.txt" && fail "the Linux readme names the Windows programs"
[ "$(grep -c . "$work/linux.txt")" -gt 30 ] || fail "the Linux readme is cut short"

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "windows release: the zip holds $listed"
