#!/usr/bin/env bash
# The windows on a screen of more DPI (144: 150 %, 192: 200 %): the test prefix's screen is set
# to it for one run of the window tests that look at the layout, and given back whatever
# happens.
# usage: high-dpi.sh DPI WINDOW_TESTS_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wine=$here/../../scripts/wine-run
key='HKCU\Control Panel\Desktop'
before=$("$wine" reg query "$key" /v LogPixels 2>/dev/null | tr -d '\r' |
  awk '$1 == "LogPixels" {print $3}') || true
restore() {
  if [ -n "$before" ]; then
    "$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$((before))" /f >/dev/null 2>&1
  else
    "$wine" reg delete "$key" /v LogPixels /f >/dev/null 2>&1 || true
  fi
}
dpi=$1
trap restore EXIT
"$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
KV7_DPI=$dpi "$wine" "$2" --gtest_filter='MainWindow.GrowsWithTheScreensDpi:MainWindow.IsTheFirst*:MainWindow.TheWelcomeWindowsButtonsShowWhole:MainWindow.IsLaidOutAgainOnAScreenOfAnotherDpi:WelcomeWindow.NoLineOfTheTextIsBroken:WelcomeWindow.ControlsStandWhereTheLayoutPutsThem'
