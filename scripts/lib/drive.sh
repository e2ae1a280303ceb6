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

# shot WINDOW FILE: a screenshot, once the window has painted: two taken a moment apart show
# the same pixels (for at most a few seconds).
shot() {
  local window=$1 file=$2 previous="$2.previous.png"
  rm -f "$previous"
  for _ in $(seq 25); do
    sleep 0.2
    import -window "$window" "$file" 2>/dev/null || continue
    if [ -f "$previous" ] &&
      [ "$(compare -metric AE "$previous" "$file" null: 2>&1 || true)" = 0 ]; then
      break
    fi
    cp "$file" "$previous"
  done
  rm -f "$previous"
  echo "$driver: saved $file"
}

# press WINDOW KEY: the window active, as a user brings it to the front, and the key.
press() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  xdotool key --clearmodifiers "$2"
}

# answer_box WINDOW TITLE KEY: a key or a click can come before a busy window system takes
# it: pressed again, as a user presses again when nothing happened, until the box is gone.
answer_box() {
  local box=$1 title=$2 key=$3
  for _ in $(seq 20); do
    xdotool search --onlyvisible --name "$title" 2>/dev/null | grep -qx "$box" || break
    xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box" ||
      true
    xdotool key --clearmodifiers "$key" 2>/dev/null || true
    sleep 0.5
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
