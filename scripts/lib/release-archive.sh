# The repaint's archive as scripts/release checks it before it makes anything. Sourced.

# check_release_archive ZIPARCH ARCHIVE PASSWORD_FILE PRIVATE: true when the installer can read
# ARCHIVE, it holds files and every entry comes out whole (its data read and checked against
# its CRC, as the installer's library reads it); an encrypted one with the password from the
# first line of PASSWORD_FILE, or, when that is empty, asked once on the terminal. An asked
# password stays only in PRIVATE (a folder of this user alone, which the caller removes), never
# on a command line. Says on standard error why not; sets release_entries to the count.
check_release_archive() {
  local ziparch=$1 archive=$2 password_file=$3 private=$4 listing
  if ! listing=$("$ziparch" list "$archive"); then
    echo "release: $archive cannot be read as the installer reads it" >&2
    return 1
  fi
  release_entries=$(head -n 1 <<<"$listing" | cut -d' ' -f2)
  if [ "$release_entries" = 0 ]; then
    echo "release: $archive holds no files" >&2
    return 1
  fi
  mkdir -p "$private/tested"
  local status=0
  release_test_archive "$ziparch" "$archive" "$password_file" "$private" || status=$?
  if [ "$status" -ne 0 ] && release_needs_password "$private" && [ -z "$password_file" ] &&
    [ -t 0 ]; then
    local password
    IFS= read -r -s -p "release: the password of $(basename "$archive"): " password
    echo >&2
    (umask 077 && printf '%s\n' "$password" >"$private/password")
    unset password
    password_file=$private/password
    status=0
    release_test_archive "$ziparch" "$archive" "$password_file" "$private" || status=$?
  fi
  [ "$status" -eq 0 ] && return 0
  if release_needs_password "$private" && [ -n "$password_file" ]; then
    echo "release: the password does not open $archive" >&2
  elif release_needs_password "$private"; then
    echo "release: $archive is encrypted: give its password with --password-file FILE, or" \
      "run the script on a terminal to be asked for it" >&2
  else
    echo "release: $archive does not extract clean; the library says:" >&2
    grep -v '^extracted:' "$private/test.log" | head -n 20 >&2
  fi
  return 1
}

release_test_archive() {  # ZIPARCH ARCHIVE PASSWORD_FILE PRIVATE
  local with=()
  [ -n "$3" ] && with=(--password-file "$3")
  "$1" extract "$2" "$4/tested" --test --dirnames "${with[@]}" </dev/null >"$4/test.log" 2>&1
}

release_needs_password() {  # PRIVATE
  grep -q '^message 5: .*encrypted, and no right password' "$1/test.log"
}
