#!/usr/bin/env bash
# A whole install with the Windows installer under Wine and one with the Linux installer, each
# driven through its windows on a display of its own: both write the same Aircraft.cfg, byte
# for byte, and the same texture files. Then each remover takes the variation out again, which
# leaves the Aircraft.cfg of before, byte for byte, and no texture folder; and a second install
# takes the same number again.
# usage: install-parity.sh WINDOWS_INSTALLER WINDOWS_UNZLIB LINUX_INSTALLER LINUX_UNZLIB
#                          WINDOWS_REMOVER LINUX_REMOVER
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
windows=$(realpath "$1")
windows_library=$(realpath "$2")
linux=$(realpath -m "$3")
linux_library=$(realpath -m "$4")
windows_remover=$(realpath "$5")
linux_remover=$(realpath -m "$6")
if [ ! -x "$linux" ] || [ ! -f "$linux_library" ]; then
  echo "install-parity: the Linux installer is not built at $linux (scripts/build makes it)" >&2
  exit 1
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kv7install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
"$top/scripts/make-repaint" "$scratch/repaint.zip" >/dev/null

lay_out() {  # folder, installer, library, remover
  mkdir -p "$1/kv7-VAL-data"
  cp "$top/scripts/demo-aircraft/Aircraft.cfg" "$1/"
  cp "$2" "$4" "$1/"
  cp "$3" "$1/kv7-VAL-data/UNZLIB.DLL"
  cp "$scratch/repaint.zip" "$1/kv7-VAL-data/kv7-VAL_files.zip"
}
lay_out "$scratch/on-windows" "$windows" "$windows_library" "$windows_remover"
lay_out "$scratch/on-linux" "$linux" "$linux_library" "$linux_remover"
wine=(env KV7_WINEPREFIX="$top/build-windows/wine-desktop" "$top/scripts/wine-run")
install_both() {
  (cd "$scratch/on-windows" &&
    "$top/scripts/drive-install" "$scratch/shots-windows" "${wine[@]}" \
      "./$(basename "$windows")" >/dev/null)
  (cd "$scratch/on-linux" &&
    "$top/scripts/drive-install" "$scratch/shots-linux" "./$(basename "$linux")" >/dev/null)
}
install_both

cmp "$scratch/on-windows/Aircraft.cfg" "$scratch/on-linux/Aircraft.cfg" ||
  { echo "install-parity: the two Aircraft.cfg differ" >&2; exit 1; }
grep -q '^\[fltsim\.3\]' "$scratch/on-windows/Aircraft.cfg" ||
  { echo "install-parity: no [fltsim.3] was written" >&2; exit 1; }
diff -r "$scratch/on-windows/texture.3" "$scratch/on-linux/texture.3" ||
  { echo "install-parity: the texture folders differ" >&2; exit 1; }
echo "install-parity: the same [fltsim.3] and the same $(ls "$scratch/on-windows/texture.3" | wc -l) texture files"
# Both installs keep the same record of what they changed: the same files, sizes and CRCs.
cmp "$scratch/on-windows/texture.3.kv7-VAL-install.txt" \
  "$scratch/on-linux/texture.3.kv7-VAL-install.txt" ||
  { echo "install-parity: the two install records differ" >&2; exit 1; }

(cd "$scratch/on-windows" &&
  "$top/scripts/drive-remove" "$scratch/shots-windows" "${wine[@]}" \
    "./$(basename "$windows_remover")" >/dev/null)
(cd "$scratch/on-linux" &&
  "$top/scripts/drive-remove" "$scratch/shots-linux" "./$(basename "$linux_remover")" >/dev/null)
for side in on-windows on-linux; do
  cmp "$top/scripts/demo-aircraft/Aircraft.cfg" "$scratch/$side/Aircraft.cfg" ||
    { echo "install-parity: after the removal $side's Aircraft.cfg is not the one of before" >&2; exit 1; }
  [ ! -e "$scratch/$side/texture.3" ] && [ ! -e "$scratch/$side/texture.3.kv7-VAL-install.txt" ] ||
    { echo "install-parity: after the removal $side still has texture.3 or its record" >&2; exit 1; }
done
echo "install-parity: both removers gave back the Aircraft.cfg of before and took texture.3"
install_both
for side in on-windows on-linux; do
  grep -q '^\[fltsim\.3\]' "$scratch/$side/Aircraft.cfg" && [ -d "$scratch/$side/texture.3" ] ||
    { echo "install-parity: the second install on $side did not take [fltsim.3] again" >&2; exit 1; }
done
echo "install-parity: installed again into [fltsim.3] on both"
