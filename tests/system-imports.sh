#!/usr/bin/env bash
# What the Windows build ships runs on a bare Windows: every DLL its files import is one of the
# system's own, none from the compiler or the libraries it was built with.
# usage: system-imports.sh FILE...
set -euo pipefail
# Known system DLLs only: one that is not (msimg32, say) can be planted beside the program.
system='^(kernel32|user32|gdi32|comctl32|comdlg32|advapi32|bcrypt|shell32|ole32|msvcrt|ntdll|psapi)\.dll$'
for file in "$@"; do
  imports=$(x86_64-w64-mingw32-objdump -p "$file" | awk '/DLL Name:/ {print $3}')
  [ -n "$imports" ] || { echo "imports: $file imports nothing?" >&2; exit 1; }
  while read -r dll; do
    if ! echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system"; then
      echo "imports: $(basename "$file") needs $dll, which Windows does not ship" >&2
      exit 1
    fi
  done <<<"$imports"
  echo "imports: $(basename "$file"): $(echo $imports)"
done
