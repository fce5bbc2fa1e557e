# Steps shared by the Wine game-window scripts, sourced from the repository root: the test-mode
# client (channel 0) and the helper programs, which the windows preset builds; a private Xvfb,
# the demo site on a free port, a Wine prefix (tests/wine/prefix.sh), and the launcher's test
# box driven with real input up to the hand-off.
source tests/e2e_steps.sh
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
wine_test_env
new_temp site_log

# The display ($1: its screen, as talvor_start_xvfb) and the game site; sets port. The site
# picks a free port: other tests may hold the demo site's fixed one.
wine_game_display() {
  start_display "$@" || return 1
  start_site "$site_log" --port 0 || return 1
  port=$demo_port
}
# The programs, the display and the game site, and the prefix.
wine_game_setup() {
  wine_game_programs || return 1
  wine_game_display || return 1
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
send_address() {  # types $1 into the test box and presses the test button, at any scale
  geometry
  local k=$((WIDTH * 1000 / 1134))  # the launcher's designed width is 1134
  press $((X + (120 + 180) * k / 1000)) $((Y + (584 + 10) * k / 1000))
  xdotool windowfocus --sync "$win" key End shift+Home Delete
  xdotool type --delay 15 "$1"
  sleep 0.3
  press $((X + (492 + 37) * k / 1000)) $((Y + (582 + 12) * k / 1000))
}

# --- the client --------------------------------------------------------------------------------
wine_game_start() {
  wine "$exe" &
  app=$!
  end_at_exit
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
