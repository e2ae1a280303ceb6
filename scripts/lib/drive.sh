# Driving a program's windows from the keyboard on a display of its own, as a user does.
# Sourced after display.sh; `driver` names the script in its messages.

program=""
xvfb=""
cleanup_drive() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
}

# start_program SHOTS LOG COMMAND...: a display of its own, then the program, its output into
# SHOTS/LOG; both end with the script.
start_program() {
  local shots=$1 log=$2
  shift 2
  mkdir -p "$shots"
  trap cleanup_drive EXIT
  start_display "$shots"
  "$@" >"$shots/$log" 2>&1 &
  program=$!
}

# The visible window whose title matches, once it has come.
window() {
  timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n 1
}

# shot WINDOW FILE: a screenshot, once the window has painted: it has not changed for two
# seconds (six at the most: a blinking caret never rests). Wine without a window manager
# paints a window's controls again only a second or two after a box over it went.
shot() {
  local window=$1 file=$2 previous="$2.previous.png" same=0
  rm -f "$previous"
  for _ in $(seq 12); do
    sleep 0.5
    import -window "$window" "$file" 2>/dev/null || continue
    if [ -f "$previous" ] &&
      [ "$(compare -metric AE "$previous" "$file" null: 2>&1 || true)" = 0 ]; then
      same=$((same + 1))
      [ "$same" -ge 4 ] && break
    else
      same=0
    fi
    cp "$file" "$previous"
  done
  rm -f "$previous"
  echo "$driver: saved $file"
}

# press WINDOW KEY: the window active, as a user brings it to the front, and the key.
# A window gone meanwhile (the program ended) takes no key.
press() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null ||
    return 0
  xdotool key --clearmodifiers "$2"
}

# answer_box WINDOW TITLE KEY: a key or a click can come before a busy window system takes
# it: pressed again, as a user presses again when nothing happened for a few seconds, until
# the box is gone. Wine without a window manager keeps a closed box on the screen for about a
# second: a key pressed again meanwhile would go to the window under it.
answer_box() {
  local box=$1 title=$2 key=$3
  box_shown() { xdotool search --onlyvisible --name "$title" 2>/dev/null | grep -qx "$box"; }
  for _ in $(seq 10); do
    box_shown || return 0
    xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box" ||
      true
    xdotool key --clearmodifiers "$key" 2>/dev/null || true
    for _ in $(seq 30); do
      sleep 0.1
      box_shown || return 0
    done
  done
}

# True while the program runs, for at most SECONDS more.
still_running_after() {
  for _ in $(seq $(($1 * 10))); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program" 2>/dev/null
}

# The program's end, waited for; fails with its status.
program_ended() {
  local status=0
  wait "$program" || status=$?
  program=""
  return "$status"
}
