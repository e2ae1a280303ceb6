#!/usr/bin/env bash
# What scripts/release makes sure of the author's archive before it makes a release: read as
# the installer reads it, with files, every entry whole; an encrypted one with its password
# from a file or asked once on a terminal without echo, kept in a file of this user alone, and
# a wrong one refused.
# usage: release-archive-test.sh ZIPARCH
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/scripts/lib/release-archive.sh"
source "$top/tests/scripts/lib/checks.sh"
ziparch=$1
secret='Kv7 p&ss "word"'
mkdir "$work/paint"
printf 'fuselage' >"$work/paint/kv7_t.bmp"
printf 'wing' >"$work/paint/kv7_wing_t.bmp"
(cd "$work/paint" && zip -q "$work/plain.zip" ./*.bmp && zip -q -P "$secret" "$work/enc.zip" ./*.bmp)
printf '%s\n' "$secret" >"$work/right.txt"
printf 'not it\n' >"$work/wrong.txt"
printf 'not a zip' >"$work/none.zip"
: >"$work/empty.txt"
(cd "$work" && zip -q "$work/nothing.zip" empty.txt && zip -q -d "$work/nothing.zip" empty.txt) \
  2>/dev/null

check() {  # WHAT yes|no SAID ARCHIVE PASSWORD_FILE
  local what=$1 wanted=$2 said=$3 got=no
  rm -rf "$work/private"
  mkdir -m 700 "$work/private"
  check_release_archive "$ziparch" "$4" "$5" "$work/private" </dev/null 2>"$work/said" &&
    got=yes
  [ "$got" = "$wanted" ] || fail "$what: wanted $wanted, got $got ($(cat "$work/said"))"
  [ -z "$said" ] || grep -q -- "$said" "$work/said" || fail "$what: said $(cat "$work/said")"
}
check "a plain archive" yes "" "$work/plain.zip" ""
[ "$release_entries" = 2 ] || fail "a plain archive counted $release_entries files"
check "an encrypted archive with its password file" yes "" "$work/enc.zip" "$work/right.txt"
check "an encrypted archive with a wrong password" no "the password does not open" \
  "$work/enc.zip" "$work/wrong.txt"
check "an encrypted archive, no password and no terminal" no "give its password with" \
  "$work/enc.zip" ""
check "no zip" no "cannot be read as the installer reads it" "$work/none.zip" ""

# On a terminal the password is asked once, without echo, and given to the library in a file.
run_on_terminal() {  # PASSWORD: typed once the prompt shows
  rm -rf "$work/private" "$work/keys"
  mkdir -m 700 "$work/private"
  mkfifo "$work/keys"
  script -qec "bash -c 'source \"$top/scripts/lib/release-archive.sh\" &&
    check_release_archive \"$ziparch\" \"$work/enc.zip\" \"\" \"$work/private\" &&
    echo TERMINAL-OK'" /dev/null <"$work/keys" >"$work/terminal" 2>&1 &
  local run=$! waited=0
  exec 3>"$work/keys"
  until grep -q 'the password of enc.zip' "$work/terminal" || [ "$waited" -ge 600 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  printf '%s\n' "$1" >&3
  exec 3>&-
  wait "$run"
}
run_on_terminal "$secret"
grep -q TERMINAL-OK "$work/terminal" || fail "the asked password was refused: $(cat "$work/terminal")"
[ "$(grep -c 'the password of enc.zip' "$work/terminal")" = 1 ] ||
  fail "the password was not asked once: $(cat "$work/terminal")"
[ "$(stat -c %a "$work/private/password")" = 600 ] ||
  fail "the asked password's file may be read by others"
grep -qF "$secret" "$work/terminal" && fail "the password was echoed"
grep -qF "$secret" "$work/private/test.log" && fail "the library's log holds the password"
run_on_terminal "not it"
grep -q TERMINAL-OK "$work/terminal" && fail "a wrong password typed was taken"
grep -q "the password does not open" "$work/terminal" ||
  fail "a wrong password typed: $(cat "$work/terminal")"

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "release archive checks: all passed"
