# The licence and the notices a release carries, checked against the build. Sourced after
# checks.sh.

# check_notices RELEASE LIBRARY PLATFORM: LICENSE.txt is the project's licence; the notices
# have a section for each library UNZLIB.DLL and the programs carry, zlib's with the version
# the built library names itself, and the texts of the LGPL 2.1 that 7-Zip's code is under.
check_notices() {
  local release=$1 library=$2 platform=$3
  local notices=$release/THIRD-PARTY-NOTICES.txt
  [ -s "$notices" ] || {
    fail "the release has no THIRD-PARTY-NOTICES.txt"
    return
  }
  tr -d '\r' <"$release/LICENSE.txt" | cmp -s - "$top/LICENSE" ||
    fail "LICENSE.txt is not the project's licence"
  local names=("libzip " "zlib " "bzip2 " "libdeflate " "XZ Utils (liblzma) " "Zstandard "
    "7-Zip (its Deflate64 decoder) ")
  [ "$platform" = linux ] && names+=("OpenSSL (libcrypto) ")
  [ "$platform" = windows ] && names+=("mingw-w64 runtime" "GCC runtime libraries")
  local name
  for name in "${names[@]}"; do
    awk -v name="$name" 'index($0, name) == 1 { found = 1 } END { exit !found }' "$notices" ||
      fail "the notices do not name $name"
  done
  local zlib
  zlib=$(strings -a "$library" | sed -n 's/^ inflate \([0-9.]*\) Copyright.*/\1/p' | head -n 1)
  [ -n "$zlib" ] || fail "the built library names no zlib version"
  grep -q "^zlib $zlib" "$notices" || fail "the notices do not name zlib $zlib as built"
  grep -q "GNU LESSER GENERAL PUBLIC LICENSE" "$notices" &&
    grep -q "Version 2.1, February 1999" "$notices" || fail "the notices lack the LGPL 2.1's text"
  grep -q "gives that source to anyone who asks" "$notices" ||
    fail "the notices do not say what the LGPL asks of the release"
  if [ "$platform" = windows ]; then
    [ "$(grep -c $'\r$' "$notices")" = "$(wc -l <"$notices")" ] ||
      fail "a line of the notices does not end in CR LF"
  fi
}
