#!/usr/bin/env bash
# The Linux release runs where the simulator runs: its programs are stripped, the unzip library
# needs nothing but the C and C++ runtimes (libzip and the codecs are inside it), and every
# library the programs load comes from a package the release's README.txt names, or from one
# those packages bring, or from the base system every Debian has.
# It carries the project's licence and the notices of the libraries built in.
# usage: linux-release-needs.sh INSTALLER REMOVER LIBRARY BUILD
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/scripts/lib/release-folder.sh"
source "$top/tests/scripts/lib/checks.sh"
source "$top/tests/scripts/lib/notices.sh"

printf 'paint' >"$work/kv7_t.bmp"
(cd "$work" && zip -q repaint.zip kv7_t.bmp)
"$top/scripts/third-party-notices" "$4" "$work/notices.txt" || fail "no notices were written"
write_release "$work/release" linux "$1" "$2" "$3" "$work/repaint.zip" "$work/notices.txt"
release=$work/release
check_notices "$release" "$3" linux

# The packages the readme names for Debian, with all they depend on; and the base system.
named=$(sed -n 's/^ *sudo apt install //p' "$release/README.txt" | tr ' ' '\n' | grep -v '^$')
[ -n "$named" ] || fail "README.txt names no Debian packages"
base="libc6 libstdc++6 libgcc-s1"
# shellcheck disable=SC2086
allowed=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
  --no-breaks --no-replaces --no-enhances $named $base 2>/dev/null |
  sed -n 's/^\([a-z0-9][^ :]*\).*/\1/p; s/^ *\(Pre\)\{0,1\}Depends: \([^<>]*\)$/\2/p' |
  sort -u)

# The package a library file on this machine comes from.
package_of() {
  local file
  file=$(readlink -f "$1")
  dpkg -S "$file" 2>/dev/null | head -n 1 | cut -d: -f1 ||
    dpkg -S "$1" 2>/dev/null | head -n 1 | cut -d: -f1
}

for shipped in kv7-VAL-Install kv7-VAL-Remove kv7-VAL-data/UNZLIB.DLL; do
  file "$release/$shipped" | grep -q ', stripped' || fail "$shipped is not stripped"
  needs=$(ldd "$release/$shipped" | awk '$2 == "=>" && $3 ~ /^\// {print $3}')
  while IFS= read -r library; do
    [ -n "$library" ] || continue
    package=$(package_of "$library")
    if [ -z "$package" ]; then
      fail "$shipped loads $library, which no package installed"
      continue
    fi
    if [ "$shipped" = kv7-VAL-data/UNZLIB.DLL ]; then
      grep -qxF "$package" <<<"$base" || grep -qw "$package" <<<"$base" ||
        fail "UNZLIB.DLL needs $library ($package) beside the C and C++ runtimes"
    elif ! grep -qxF "$package" <<<"$allowed"; then
      fail "$shipped needs $library from $package, which README.txt does not bring"
    fi
  done <<<"$needs"
  echo "$shipped: $(wc -l <<<"$needs") libraries looked at"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "the Linux release needs only what its README.txt names"
