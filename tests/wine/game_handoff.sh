#!/usr/bin/env bash
# The test-mode Windows client (channel 0) under Wine and Xvfb, driven with real input: an
# address typed into the test box and sent with the test button. A refused game address shows
# one message and the launcher stays; the marker address hides the launcher and shows the game
# window at 80 % of the work area, centred, with a taskbar button of its own. Its title bar
# drags it, its edges resize it down to its minimum size, its buttons maximise and restore it,
# and its close button ends the client with exit code 0.
# Wine has no HTML engine here: the game page itself is checked on the other platforms; here
# the demo site only records that the game window asked for the game address.
# WINE_TEST_PREFIX reuses an existing prefix (a fresh one takes a minute to create).
set -uo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup.sh
source tests/e2e_steps.sh
out=build/e2e
build=build/windows-test
mkdir -p "$out"

# --- the test-mode client and the window lister ----------------------------------------------
cmake -S . -B "$build" -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DCLIENT_CHANNEL=0 >"$out/windows-test-configure.log" 2>&1 ||
  { echo "FAILED: configuring $build (see $out/windows-test-configure.log)"; exit 1; }
cmake --build "$build" --target Talvor -j2 >"$out/windows-test-build.log" 2>&1 ||
  { echo "FAILED: building $build (see $out/windows-test-build.log)"; exit 1; }
x86_64-w64-mingw32-g++-posix -std=c++20 -Wall -Wextra -Werror -O1 -static \
  -o "$build/WindowList.exe" tests/wine/WindowList.cpp ||
  { echo "FAILED: building WindowList.exe"; exit 1; }
exe=$build/Talvor.exe

# --- display, prefix, game site --------------------------------------------------------------
export WINEDEBUG=-all
export WINEPREFIX=${WINE_TEST_PREFIX:-$(mktemp -d)}
site_log=$(mktemp)
ready=$(mktemp -u)
cleanup() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  e2e_cleanup
  [ -n "${WINE_TEST_PREFIX:-}" ] || rm -rf "$WINEPREFIX"
  rm -f "$site_log" "$ready"
}
trap cleanup EXIT

talvor_start_xvfb || exit 1
pids+=("$XVFB_PID")
# The site picks a free port: other tests may hold the demo site's fixed one.
/usr/bin/python3 demo/server.py --port 0 --log "$site_log" --ready-file "$ready" >/dev/null &
pids=("$!" "${pids[@]}")
for _ in $(seq 100); do [ -s "$ready" ] && break; sleep 0.1; done
port=$(head -n1 "$ready" 2>/dev/null)
[ -n "$port" ] || { echo "FAILED: the game site did not start"; exit 1; }

if [ -z "${WINE_TEST_PREFIX:-}" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
  # No Mono or Gecko installer prompts while the prefix is made.
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  # Wine's own Tahoma has no Chinese glyphs: link it to the system's CJK font, as Windows does.
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
    /t REG_MULTI_SZ /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK SC' /f >/dev/null 2>&1
  wineserver -w
fi

# --- helpers -----------------------------------------------------------------------------------
windows() { wine "$build/WindowList.exe" 2>/dev/null | tr -d '\r'; }
# The row of the top-level window titled $1: class title visible appwindow owner bounds.
window_row() { windows | awk -F'\t' -v t="$1" '$1 == "TalvorWindow" && $2 == t' | head -1; }
visible_boxes() { windows | awk -F'\t' '$1 == "#32770" && $3 == 1' | wc -l; }
game_requests() { grep -c ' /game?sid=1 ' "$site_log"; }
wait_for() {  # tenths of a second, then a command to repeat until it succeeds
  local n=$1 i
  shift
  for i in $(seq "$n"); do "$@" && return 0; sleep 0.1; done
  return 1
}
find_game() {
  game=$(xdotool search --onlyvisible --name '^Talvor-V2\.0$' 2>/dev/null | head -1)
  [ -n "$game" ]
}
launcher_shown() { [ -n "$(xdotool search --onlyvisible --name '^Talvor1\.0$' 2>/dev/null)" ]; }
game_geometry() { eval "$(xdotool getwindowgeometry --shell "$game")"; }
bounds_are() {  # "x y w h" of the game window, as X has it; says what it is otherwise
  local i
  # Wine hands a move to X a moment after the resize; give it a few seconds to settle.
  for i in $(seq 1 15); do
    game_geometry
    [ "$X $Y $WIDTH $HEIGHT" = "$1" ] && return 0
    sleep 0.2
  done
  echo "game window at $X $Y $WIDTH $HEIGHT; the window system says: $(window_row Talvor-V2.0 | cut -f6)"
  return 1
}
drag() {  # screen x y, then dx dy in ten steps, with the button held
  local i
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  for i in $(seq 1 10); do
    sleep 0.05
    xdotool mousemove $(($1 + i * $3 / 10)) $(($2 + i * $4 / 10))
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.8
}
press() {  # screen x y: one real click
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 1
}
pixel() {  # screen x y -> rrggbb, from $shot
  /usr/bin/convert "$shot" -format "%[hex:p{$1,$2}]" info: | cut -c1-6
}
# The browser reaches the last pixels of its panel, inside the 2-pixel frame.
page_fills() {
  shot=$out/wine-game-page.png
  /usr/bin/import -window root "$shot"
  game_geometry
  local centre corner
  centre=$(pixel $((X + WIDTH / 2)) $((Y + HEIGHT / 2)))
  corner=$(pixel $((X + WIDTH - 3)) $((Y + HEIGHT - 3)))
  [ "$corner" = "$centre" ] || { echo "page corner $corner, centre $centre"; return 1; }
}
send_address() {  # types $1 into the test box and presses the test button
  geometry
  press $((X + 120 + 180)) $((Y + 584 + 10))
  xdotool windowfocus --sync "$win" key End shift+Home Delete
  xdotool type --delay 15 "$1"
  sleep 0.3
  press $((X + 492 + 37)) $((Y + 582 + 12))
}

# --- the launcher in test mode -----------------------------------------------------------------
wine "$exe" &
app=$!
pids=("$app" "${pids[@]}")
find_launcher 600 || exit 1
sleep 2

send_address 'client://loadgame|javascript:alert(1)'
check "a refused game address shows a message" wait_for 100 test "$(visible_boxes)" -ge 1
sleep 1
/usr/bin/import -window root "$out/wine-game-refused.png"
check "exactly one message for one refused address" test "$(visible_boxes)" = 1
box=$(xdotool search --onlyvisible --name '^Talvor1\.0$' | while read -r w; do
  [ "$w" != "$win" ] && echo "$w"; done | head -1)
[ -n "$box" ] && xdotool windowfocus --sync "$box" key Return
sleep 2
check "the message goes with its button and none follows" test "$(visible_boxes)" = 0
check "the launcher stays after a refused address" launcher_shown
check "no game window after a refused address" test "$(window_row Talvor-V2.0 | cut -f3)" = 0

# --- the hand-off ------------------------------------------------------------------------------
send_address "client://loadgame|http://127.0.0.1:$port/game?sid=1"
check "the game window maps" wait_for 100 find_game || exit 1
sleep 1.5
/usr/bin/import -window root "$out/wine-game.png"
check "the launcher hides" wait_for 30 eval '! launcher_shown'
row=$(window_row Talvor-V2.0)
echo "game window: $row"
check "the game window has its own taskbar button (WS_EX_APPWINDOW)" test "$(cut -f4 <<<"$row")" = 1
check "the game window has no owner" test "$(cut -f5 <<<"$row")" = -
check "its X window is transient for none" eval '! xprop -id "$game" WM_TRANSIENT_FOR | grep -q "window id"'
check "the game window's browser asked for the game address" wait_for 100 test "$(game_requests)" -ge 1
echo "game address requests: $(game_requests)"

read -r sw sh < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
# Without a taskbar the work area is the whole screen.
rw=$((sw * 4 / 5)) rh=$((sh * 4 / 5))
rx=$(((sw - rw) / 2)) ry=$(((sh - rh) / 2))
game_geometry
echo "screen ${sw}x$sh, game window $X,$Y ${WIDTH}x$HEIGHT"
check "the game window is 80 % of the work area" test "$WIDTH $HEIGHT" = "$rw $rh"
check "the game window is centred" test "$X $Y" = "$rx $ry"
check "the page fills the window" page_fills

# --- title drag, edge resize -------------------------------------------------------------------
x0=$X y0=$Y
drag $((X + 600)) $((Y + 15)) 100 50
game_geometry
check "dragging the title bar moves the game window" test "$X $Y" = "$((x0 + 100)) $((y0 + 50))"

# Each row: what is pressed (window-relative point of the 2-pixel ring), the drag, and the
# bounds that must follow, relative to the bounds before the drag (w and h are absolute
# when given as =N).
resize_cases=(
  "right edge|-1 mid|-1000 0|0 0 =800 +0"
  "bottom edge|mid -1|0 -1000|0 0 +0 =600"
  "bottom-right corner|-1 -1|120 90|0 0 +120 +90"
  "left edge|0 mid|-60 0|-60 0 +60 +0"
  "top-left corner|0 1|40 30|40 30 -40 -30"
)
apply() {  # base delta -> value; delta "+n", "-n" or "=n"
  case $2 in =*) echo "${2#=}" ;; *) echo $(($1 + $2)) ;; esac
}
for case in "${resize_cases[@]}"; do
  IFS='|' read -r name point move expect <<<"$case"
  game_geometry
  read -r px py <<<"$point"
  read -r dx dy <<<"$move"
  read -r ex ey ew eh <<<"$expect"
  [ "$px" = mid ] && px=$((WIDTH / 2))
  [ "$py" = mid ] && py=$((HEIGHT / 2))
  ((px < 0)) && px=$((WIDTH + px))
  ((py < 0)) && py=$((HEIGHT + py))
  want="$((X + ex)) $((Y + ey)) $(apply "$WIDTH" "$ew") $(apply "$HEIGHT" "$eh")"
  drag $((X + px)) $((Y + py)) "$dx" "$dy"
  check "dragging the $name gives $want" bounds_are "$want"
  check "after the $name the page still fills the window" page_fills
done
/usr/bin/import -window root "$out/wine-game-resized.png"

# --- maximise, restore, close ------------------------------------------------------------------
# The button strip ends 7 pixels before the right edge: menu, minimise, maximise/restore, close.
game_geometry
press $((X + WIDTH - 69 + 15)) $((Y + 17))
check "the maximise button fills the work area" bounds_are "0 0 $sw $sh"
check "and the page follows" page_fills
/usr/bin/import -window root "$out/wine-game-maximised.png"
drag 600 15 100 50
game_geometry
check "a maximised window does not move with its title bar" test "$X $Y" = "0 0"
press $((X + WIDTH - 69 + 15)) $((Y + 17))
check "the restore button restores and centres it" bounds_are "$rx $ry $rw $rh"
check "and the page follows" page_fills

press $((X + WIDTH - 38 + 15)) $((Y + 17))
code=""
for _ in $(seq 200); do
  if ! kill -0 "$app" 2>/dev/null; then wait "$app"; code=$?; break; fi
  sleep 0.1
done
check "the game window's close button ends the client with exit code 0" test "$code" = 0
pids=("${pids[@]:1}")
exit $((failures > 0))
