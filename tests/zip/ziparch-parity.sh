#!/usr/bin/env bash
# The Windows ziparch under Wine against the Linux one, on archives made by zip: the same
# listing, the same extracted files, the same joined archive from a split set; and a hostile
# archive writes nothing outside its target.
# usage: ziparch-parity.sh WINDOWS_ZIPARCH_EXE LINUX_ZIPARCH
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
windows=$(realpath "$1")
linux=$(realpath "$2")
wine=$here/../../scripts/wine-run
if [ ! -x "$linux" ]; then
  echo "parity: the Linux ziparch is not built at $linux (scripts/build release builds it)" >&2
  exit 1
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kv7parity.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
fail() {
  echo "parity: $*" >&2
  exit 1
}
# Wine writes text lines with CR LF, as Windows programs do.
win() { "$wine" "$windows" "$@" 2>/dev/null | tr -d '\r'; }

mkdir -p texture/panel
head -c 300000 /dev/urandom >texture/fuselage.bmp
printf '[fltsim]\r\ntitle=Kestrow KV-7 Veldmark\r\n' >texture/texture.cfg
printf '[Window00]\r\n' >texture/panel/panel.cfg
: >texture/empty.cfg
zip -q -r plain.zip texture
zip -q -r -0 stored.zip texture
zip -q -r -P secret locked.zip texture
printf 'secret\n' >password.txt

# A name beyond the ANSI code page, and names in the archive beyond the OEM one: the
# arguments come in whole and the names go out in UTF-8.
cp plain.zip "évil-ü-Ωμέγα.zip"
mkdir -p "ünï"
printf 'x' >"ünï/Ωμέγα-ж.txt"
zip -q -r "évil-ü-Ωμέγα.zip" "ünï"
for archive in plain.zip stored.zip locked.zip "évil-ü-Ωμέγα.zip"; do
  listed=$(win list "$archive") || fail "$archive: the Windows ziparch cannot list it"
  expected=$("$linux" list "$archive" 2>/dev/null) || fail "$archive: the Linux one cannot"
  [ "$listed" = "$expected" ] || fail "$archive: the listings differ"
  case "$archive:$listed" in *.zip:"entries: 4"* | évil*:"entries: 5"*) ;; *) fail "$archive: listed as $listed" ;; esac
done
win list "évil-ü-Ωμέγα.zip" | grep -q "Ωμέγα-ж.txt" || fail "a name in UTF-8 came out otherwise"
echo "parity: listings of plain, stored and encrypted archives agree"

# A name beyond the ANSI code page, and names in the archive beyond the OEM one: the
# arguments come in whole and the names go out in UTF-8.
cp plain.zip "évil-ü-Ωμέγα.zip"
mkdir -p "ünï"
printf 'x' >"ünï/Ωμέγα-ж.txt"
zip -q -r "évil-ü-Ωμέγα.zip" "ünï"
for archive in plain.zip stored.zip locked.zip "évil-ü-Ωμέγα.zip"; do
  rm -rf out-linux out-windows
  mkdir out-linux out-windows
  "$linux" extract "$archive" out-linux --dirnames --password-file password.txt >/dev/null 2>&1 ||
    fail "$archive: the Linux ziparch failed"
  win extract "$archive" out-windows --dirnames --password-file password.txt >/dev/null ||
    fail "$archive: the Windows ziparch failed"
  diff -r out-linux out-windows >/dev/null || fail "$archive: the extracted files differ"
  diff -r texture out-windows/texture >/dev/null || fail "$archive: not what zip packed"
done
echo "parity: extracted files agree, byte for byte, with each other and the originals"

zip -q -r -s 64k split.zip texture
parts=(split.z0*)
[ "${#parts[@]}" -ge 3 ] || fail "zip made only ${#parts[@]} parts"
n=1
for part in "${parts[@]}"; do
  mv "$part" "set00$n.zip"
  n=$((n + 1))
done
mv split.zip "set00$n.zip"
mkdir joined-linux joined-windows
"$linux" join "set00$n.zip" joined-linux >/dev/null 2>&1 || fail "the Linux join failed"
win join "set00$n.zip" joined-windows >/dev/null || fail "the Windows join failed"
cmp -s joined-linux/* joined-windows/* || fail "the joined archives differ"
unzip -tqq joined-windows/* || fail "the joined archive does not test sound"
echo "parity: a set of $n parts joins into the same archive"

python3 - <<'PY'
import zipfile
with zipfile.ZipFile("hostile.zip", "w") as z:
    for name in ["../outside.cfg", "sub/../../up.cfg", "C:/drive.cfg", "/absolute.cfg",
                 "sub\\..\\..\\back.cfg", "inside.cfg"]:
        z.writestr(name, "evil")
PY
mkdir -p jail/target
before=$(cd "$scratch" && find . -path ./jail/target -prune -o -print | sort)
status=0
(cd jail && "$wine" "$windows" extract ../hostile.zip target --dirnames >/dev/null 2>&1) || status=$?
after=$(cd "$scratch" && find . -path ./jail/target -prune -o -print | sort)
[ "$before" = "$after" ] || fail "the hostile archive wrote outside its target"
[ "$status" -eq 1 ] || fail "the hostile archive's refusals were not reported (exit $status)"
[ "$(ls jail/target)" = "inside.cfg" ] || fail "the target holds $(ls jail/target)"
[ ! -e /outside.cfg ] && [ ! -e /absolute.cfg ] || fail "a file landed at the root"
echo "parity: a hostile archive writes only its one sound entry, inside the target"
