# What scripts/release may replace: only what an earlier release made. Sourced.

# The remover shipped beside the installer file named.
remover_of() {
  printf '%s\n' "${1/Install/Remove}"
}

# The items a release folder holds, for the installer file named.
release_items() {
  printf '%s\n' "$1" "$(remover_of "$1")" kv7-VAL-data kv7-VAL-data/UNZLIB.DLL \
    kv7-VAL-data/kv7-VAL_files.zip
}

# True when FOLDER is missing, empty, or holds exactly the items of an earlier release for
# PROGRAM (kv7-VAL-Install or kv7-VAL-Install.exe).
release_folder_is_replaceable() {
  local folder=$1 program=$2
  [ -e "$folder" ] || [ -L "$folder" ] || return 0
  [ -d "$folder" ] && [ ! -L "$folder" ] || return 1
  local found
  found=$(cd "$folder" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
  [ -z "$found" ] && return 0
  # An earlier release, with the remover or from before it shipped.
  local remover
  remover=$(remover_of "$program")
  local without
  without=$(release_items "$program" | grep -vxF "$remover" | LC_ALL=C sort)
  if [ "$found" = "$without" ]; then
    remover=$program
  elif [ "$found" != "$(release_items "$program" | LC_ALL=C sort)" ]; then
    return 1
  fi
  [ -f "$folder/$program" ] && [ ! -L "$folder/$program" ] &&
    [ -f "$folder/$remover" ] && [ ! -L "$folder/$remover" ] &&
    [ -f "$folder/kv7-VAL-data/UNZLIB.DLL" ] && [ ! -L "$folder/kv7-VAL-data/UNZLIB.DLL" ] &&
    [ -f "$folder/kv7-VAL-data/kv7-VAL_files.zip" ] &&
    [ ! -L "$folder/kv7-VAL-data/kv7-VAL_files.zip" ]
}

# True when PACKAGE is missing or is the zip of an earlier release for PROGRAM.
release_package_is_replaceable() {
  local package=$1 program=$2
  [ -e "$package" ] || [ -L "$package" ] || return 0
  [ -f "$package" ] && [ ! -L "$package" ] || return 1
  local listed
  listed=$(unzip -Z1 "$package" 2>/dev/null | sed 's|/$||' | LC_ALL=C sort) || return 1
  [ "$listed" = "$(release_items "$program" | LC_ALL=C sort)" ]
}

# Removes the items of an earlier release from FOLDER, and nothing else.
remove_release_items() {
  local folder=$1 program=$2
  rm -f "$folder/$program" "$folder/$(remover_of "$program")" "$folder/kv7-VAL-data/UNZLIB.DLL" \
    "$folder/kv7-VAL-data/kv7-VAL_files.zip"
  [ -d "$folder/kv7-VAL-data" ] && rmdir "$folder/kv7-VAL-data"
  return 0
}
