# What scripts/release may replace: only what an earlier release made. Sourced.

# The remover shipped beside the installer file named.
remover_of() {
  printf '%s\n' "${1/Install/Remove}"
}

# The items a release folder holds, for the installer file named.
release_items() {
  printf '%s\n' "$1" "$(remover_of "$1")" README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt \
    kv7-VAL-data kv7-VAL-data/UNZLIB.DLL kv7-VAL-data/kv7-VAL_files.zip
}

# The items of a release, sorted, without the ones named after the program (earlier releases
# came without the licence and the notices, before that without the remover, and before that
# without the readme).
release_items_without() {
  local program=$1
  shift
  release_items "$program" | grep -vxF -f <(printf '%s\n' "$@" "/") | LC_ALL=C sort
}

# The forms an earlier release for PROGRAM may have, one per line of "ITEM ITEM" left out.
earlier_release_forms() {
  local notices="LICENSE.txt THIRD-PARTY-NOTICES.txt"
  printf '%s\n' "" "$notices" "README.txt $notices" "$(remover_of "$1") README.txt $notices"
}

# True when FOLDER is missing, empty, or holds exactly the items of an earlier release for
# PROGRAM (kv7-VAL-Install or kv7-VAL-Install.exe), each a file and none a link.
release_folder_is_replaceable() {
  local folder=$1 program=$2
  [ -e "$folder" ] || [ -L "$folder" ] || return 0
  [ -d "$folder" ] && [ ! -L "$folder" ] || return 1
  local found
  found=$(cd "$folder" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
  [ -z "$found" ] && return 0
  local left matched=false
  while read -r left; do
    # shellcheck disable=SC2086
    [ "$found" = "$(release_items_without "$program" $left)" ] && matched=true
  done < <(earlier_release_forms "$program")
  $matched || return 1
  [ -d "$folder/kv7-VAL-data" ] && [ ! -L "$folder/kv7-VAL-data" ] || return 1
  local item
  while read -r item; do
    [ "$item" = kv7-VAL-data ] && continue
    [ -f "$folder/$item" ] && [ ! -L "$folder/$item" ] || return 1
  done <<<"$found"
}

# True when PACKAGE is missing or is the zip of an earlier release for PROGRAM.
release_package_is_replaceable() {
  local package=$1 program=$2
  [ -e "$package" ] || [ -L "$package" ] || return 0
  [ -f "$package" ] && [ ! -L "$package" ] || return 1
  local listed left
  listed=$(unzip -Z1 "$package" 2>/dev/null | sed 's|/$||' | LC_ALL=C sort) || return 1
  while read -r left; do
    # shellcheck disable=SC2086
    [ "$listed" = "$(release_items_without "$program" $left)" ] && return 0
  done < <(earlier_release_forms "$program")
  return 1
}

# Removes the items of an earlier release from FOLDER, and nothing else.
remove_release_items() {
  local folder=$1 program=$2
  rm -f "$folder/$program" "$folder/$(remover_of "$program")" "$folder/README.txt" \
    "$folder/LICENSE.txt" "$folder/THIRD-PARTY-NOTICES.txt" "$folder/kv7-VAL-data/UNZLIB.DLL" \
    "$folder/kv7-VAL-data/kv7-VAL_files.zip"
  [ -d "$folder/kv7-VAL-data" ] && rmdir "$folder/kv7-VAL-data"
  return 0
}

# The readme for simmers, for PLATFORM windows (CR LF line ends, as Notepad wants them) or
# linux: the lines of the other platform left out.
write_readme() {  # PLATFORM FILE
  local platform=$1 file=$2 other=windows
  [ "$platform" = windows ] && other=linux
  local template
  template=$(dirname "${BASH_SOURCE[0]}")/../../app/resources/README-simmers.txt
  if [ "$platform" = windows ]; then
    sed -e "/^\[$other\]/d" -e "s/^\[$platform\]//" -e 's/$/\r/' "$template" >"$file"
  else
    sed -e "/^\[$other\]/d" -e "s/^\[$platform\]//" "$template" >"$file"
  fi
}

# The zip a Windows release of FOLDER is published as: beside the folder, named after the
# repaint and its version, as simmers find it among their downloads.
release_package_of() {  # FOLDER
  printf '%s\n' "$(dirname "$1")/kv7-VAL-1.0-windows.zip"
}

# A text file of the release as PLATFORM's editors want it: CR LF line ends on windows.
write_text_file() {  # PLATFORM FROM TO
  if [ "$1" = windows ]; then
    sed -e 's/\r$//' -e 's/$/\r/' "$2" >"$3"
  else
    cp "$2" "$3"
  fi
  chmod 644 "$3"
}

# Writes the release into FOLDER, which holds no items of an earlier one: the programs, the
# data folder with the library and the archive, the readme, the project's licence and the
# notices of the libraries built in (NOTICES, from scripts/third-party-notices); for windows
# also the zip that release_package_of names, with all of it at its top, which is what the
# author publishes and simmers download.
write_release() {  # FOLDER PLATFORM PROGRAM REMOVER LIBRARY ARCHIVE NOTICES
  local out=$1 platform=$2 program=$3 remover=$4 library=$5 archive=$6 notices=$7
  # What users download carries no debugging information.
  local strip=(-s)
  [ "$platform" = windows ] && strip=(-s --strip-program=x86_64-w64-mingw32-strip)
  mkdir -p "$out/kv7-VAL-data"
  install -m 755 "${strip[@]}" "$program" "$out/$(basename "$program")"
  install -m 755 "${strip[@]}" "$remover" "$out/$(basename "$remover")"
  install -m 644 "${strip[@]}" "$library" "$out/kv7-VAL-data/UNZLIB.DLL"
  install -m 644 "$archive" "$out/kv7-VAL-data/kv7-VAL_files.zip"
  write_readme "$platform" "$out/README.txt"
  write_text_file "$platform" "$(dirname "${BASH_SOURCE[0]}")/../../LICENSE" "$out/LICENSE.txt"
  write_text_file "$platform" "$notices" "$out/THIRD-PARTY-NOTICES.txt"
  if [ "$platform" = windows ]; then
    local package
    package=$(release_package_of "$out")
    rm -f "$package"
    (cd "$out" && zip -q -r -X "$package" "$(basename "$program")" "$(basename "$remover")" \
      README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt kv7-VAL-data)
  fi
}

# build_with_progress LABEL COMMAND...: a build step that says how far it is, a line at every
# tenth of its steps (ninja's [n/N]) instead of minutes of silence; its whole output when it
# fails.
build_with_progress() {
  local label=$1
  shift
  local log status shown=-1 line
  log=$(mktemp)
  echo "$label: building" >&2
  set +e
  "$@" 2>&1 | tee "$log" | while IFS= read -r line; do
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      local tenth=$((BASH_REMATCH[1] * 10 / BASH_REMATCH[2]))
      if [ "$tenth" -gt "$shown" ]; then
        echo "$label: ${BASH_REMATCH[1]} of ${BASH_REMATCH[2]} steps" >&2
        shown=$tenth
      fi
    fi
  done
  status=${PIPESTATUS[0]}
  set -e
  [ "$status" -eq 0 ] || cat "$log" >&2
  rm -f "$log"
  return "$status"
}
