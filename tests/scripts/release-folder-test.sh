#!/usr/bin/env bash
# scripts/release replaces only what an earlier release made: the folder checks on a table of
# folders, and the script itself refusing a folder of the author's own files before it builds.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/scripts/lib/release-folder.sh"
source "$top/tests/scripts/lib/checks.sh"
expect() {  # expect WHAT yes|no COMMAND...
  local what=$1 wanted=$2
  shift 2
  local got=no
  "$@" && got=yes
  if [ "$got" != "$wanted" ]; then
    fail "$what: wanted $wanted, got $got"
  fi
}
release() {  # a folder laid out as a release for the program named
  mkdir -p "$1/kv7-VAL-data"
  echo program >"$1/$2"
  echo remover >"$1/${2/Install/Remove}"
  echo readme >"$1/README.txt"
  echo licence >"$1/LICENSE.txt"
  echo notices >"$1/THIRD-PARTY-NOTICES.txt"
  echo library >"$1/kv7-VAL-data/UNZLIB.DLL"
  echo archive >"$1/kv7-VAL-data/kv7-VAL_files.zip"
}

expect "a missing folder" yes release_folder_is_replaceable "$work/none" kv7-VAL-Install
mkdir "$work/empty"
expect "an empty folder" yes release_folder_is_replaceable "$work/empty" kv7-VAL-Install
release "$work/earlier" kv7-VAL-Install
expect "an earlier release" yes release_folder_is_replaceable "$work/earlier" kv7-VAL-Install
expect "a release of the other form" no release_folder_is_replaceable "$work/earlier" \
  kv7-VAL-Install.exe
release "$work/older" kv7-VAL-Install
rm "$work/older/LICENSE.txt" "$work/older/THIRD-PARTY-NOTICES.txt"
expect "a release from before the notices" yes release_folder_is_replaceable "$work/older" \
  kv7-VAL-Install
rm "$work/older/README.txt"
expect "a release from before the readme" yes release_folder_is_replaceable "$work/older" \
  kv7-VAL-Install
rm "$work/older/kv7-VAL-Remove"
expect "a release from before the remover" yes release_folder_is_replaceable "$work/older" \
  kv7-VAL-Install
release "$work/odd" kv7-VAL-Install
rm "$work/odd/kv7-VAL-Remove"
expect "a release without its remover but with the readme" no \
  release_folder_is_replaceable "$work/odd" kv7-VAL-Install
release "$work/readme-link" kv7-VAL-Install
ln -sf "$work/a-file" "$work/readme-link/README.txt"
expect "a release whose readme is a link" no release_folder_is_replaceable \
  "$work/readme-link" kv7-VAL-Install
release "$work/extra" kv7-VAL-Install
echo mine >"$work/extra/notes.txt"
expect "a release with a file of the author's" no release_folder_is_replaceable "$work/extra" \
  kv7-VAL-Install
mkdir -p "$work/own/textures"
echo mine >"$work/own/textures/fuselage.bmp"
expect "a folder of the author's files" no release_folder_is_replaceable "$work/own" \
  kv7-VAL-Install
echo file >"$work/a-file"
expect "a file" no release_folder_is_replaceable "$work/a-file" kv7-VAL-Install
ln -s "$work/earlier" "$work/link"
expect "a link to a release" no release_folder_is_replaceable "$work/link" kv7-VAL-Install
remove_release_items "$work/earlier" kv7-VAL-Install
expect "an earlier release's items removed, the folder kept" yes \
  test -d "$work/earlier" -a -z "$(ls -A "$work/earlier")"

release "$work/pack" kv7-VAL-Install.exe
(cd "$work/pack" &&
  zip -q -r -X "$work/pack.zip" kv7-VAL-Install.exe kv7-VAL-Remove.exe README.txt LICENSE.txt \
    THIRD-PARTY-NOTICES.txt kv7-VAL-data &&
  zip -q -r -X "$work/before-readme.zip" kv7-VAL-Install.exe kv7-VAL-Remove.exe kv7-VAL-data)
expect "an earlier release's zip" yes release_package_is_replaceable "$work/pack.zip" \
  kv7-VAL-Install.exe
expect "a zip from before the readme" yes release_package_is_replaceable \
  "$work/before-readme.zip" kv7-VAL-Install.exe
expect "no zip" yes release_package_is_replaceable "$work/none.zip" kv7-VAL-Install.exe
(cd "$work/own" && zip -q -r "$work/own.zip" textures)
expect "a zip of the author's" no release_package_is_replaceable "$work/own.zip" \
  kv7-VAL-Install.exe
expect "a file that is no zip" no release_package_is_replaceable "$work/a-file" \
  kv7-VAL-Install.exe

# The script refuses before it builds anything, and the author's files stay.
(cd "$work/own" && zip -q -r "$work/repaint.zip" textures)
if "$top/scripts/release" "$work/repaint.zip" "$work/own" 2>"$work/said"; then
  fail "scripts/release took a folder of the author's files"
fi
grep -q "is not an earlier release" "$work/said" || {
  fail "scripts/release said: $(cat "$work/said")"
}
[ "$(cat "$work/own/textures/fuselage.bmp")" = mine ] || {
  fail "the author's file changed"
}

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "release folder checks: all passed"
