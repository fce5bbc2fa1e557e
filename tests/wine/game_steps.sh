# Steps shared by the Wine game-window scripts, sourced from the repository root after
# scripts/setup.sh and tests/e2e_steps.sh: the test-mode client (channel 0) and the helper
# programs, which the windows preset builds; a private Xvfb, the demo site on a free port, a
# Wine prefix (tests/wine/prefix.sh), and the launcher's test box driven with real input up to
# the hand-off.
source tests/wine/prefix.sh
out=build/e2e
build=build/windows
exe=$build/channels/0/Talvor.exe
mkdir -p "$out"

# --- the test-mode client and the helper programs ----------------------------------------------
wine_game_programs() {
  local f
  for f in "$exe" "$build/WindowList.exe" "$build/GamePlayProbe.exe" "$build/OtherProgram.exe"; do
    [ -f "$f" ] || { echo "FAILED: $f not built (cmake --build --preset windows)"; return 1; }
  done
}

# --- display, game site, prefix ----------------------------------------------------------------
export WINEDEBUG=-all
export WINEPREFIX=$(mktemp -d)
site_log=$(mktemp)
ready=$(mktemp -u)
wine_game_cleanup() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  e2e_cleanup
  rm -rf "$WINEPREFIX"
  rm -f "$site_log" "$ready"
}
trap wine_game_cleanup EXIT

wine_game_setup() {
  talvor_start_xvfb || return 1
  pids+=("$XVFB_PID")
  # The site picks a free port: other tests may hold the demo site's fixed one.
  /usr/bin/python3 demo/server.py --port 0 --log "$site_log" --ready-file "$ready" >/dev/null &
  pids=("$!" "${pids[@]}")
  local i
  for i in $(seq 100); do [ -s "$ready" ] && break; sleep 0.1; done
  port=$(head -n1 "$ready" 2>/dev/null)
  [ -n "$port" ] || { echo "FAILED: the game site did not start"; return 1; }

  wine_test_prefix || { echo "FAILED: the Wine prefix"; return 1; }
}

# --- helpers -----------------------------------------------------------------------------------
windows() { wine "$build/WindowList.exe" 2>/dev/null | tr -d '\r'; }
probe() { wine "$build/GamePlayProbe.exe" "$@" 2>/dev/null | tr -d '\r'; }
# The row of the top-level window titled $1: class title visible appwindow owner bounds.
window_row() { windows | awk -F'\t' -v t="$1" '$1 == "TalvorWindow" && $2 == t' | head -1; }
visible_boxes() { windows | awk -F'\t' '$1 == "#32770" && $3 == 1' | wc -l; }
game_requests() { grep -c ' /game?sid=1 ' "$site_log"; }
find_game() {
  game=$(xdotool search --onlyvisible --name '^Talvor-V2\.0$' 2>/dev/null | head -1)
  [ -n "$game" ]
}
launcher_shown() { [ -n "$(xdotool search --onlyvisible --name '^Talvor1\.0$' 2>/dev/null)" ]; }
game_geometry() { eval "$(xdotool getwindowgeometry --shell "$game")"; }
press() {  # screen x y: one real click
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 1
}
send_address() {  # types $1 into the test box and presses the test button
  geometry
  press $((X + 120 + 180)) $((Y + 584 + 10))
  xdotool windowfocus --sync "$win" key End shift+Home Delete
  xdotool type --delay 15 "$1"
  sleep 0.3
  press $((X + 492 + 37)) $((Y + 582 + 12))
}
# Waits up to $1 tenths of a second for process $app to end; sets code.
wait_exit() {
  local i
  code=""
  for i in $(seq "$1"); do
    if ! kill -0 "$app" 2>/dev/null; then wait "$app"; code=$?; break; fi
    sleep 0.1
  done
}

# --- the client --------------------------------------------------------------------------------
wine_game_start() {
  wine "$exe" &
  app=$!
  pids=("$app" "${pids[@]}")
  find_launcher 600 || return 1
  sleep 2
}
# The marker address from the test box: the game window takes over from the launcher.
wine_game_handoff() {
  send_address "client://loadgame|http://127.0.0.1:$port/game?sid=1"
  check "the game window maps" wait_for 300 find_game || return 1
  sleep 1.5
  check "the launcher hides" wait_for 300 eval '! launcher_shown'
}
