# A display of its own for a program driven from the keyboard: Xvfb takes a number nobody uses
# and tells it. Sourced; start_display SHOTS sets DISPLAY and xvfb (the server's process), or
# fails when the server does not start.
start_display() {
  local shots=$1
  local number="$shots/display"
  rm -f "$number"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number" >"$shots/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.05; done
  if [ ! -s "$number" ]; then
    echo "$(basename "$0"): Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$(tr -d '\n' <"$number")"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}
