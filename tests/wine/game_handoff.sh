#!/usr/bin/env bash
# The test-mode Windows client (channel 0) under Wine and Xvfb, driven with real input: an
# address typed into the test box and sent with the test button. A refused game address shows
# one message and the launcher stays; the marker address hides the launcher and shows the game
# window at 80 % of the work area, centred, with a taskbar button of its own. Its title bar
# drags it, its edges resize it down to its minimum size, its buttons maximise and restore it,
# and its close button ends the client with exit code 0.
# Wine has no HTML engine here: the game page itself is checked on the other platforms; here
# the demo site only records that the game window asked for the game address.
# TALVOR_WINE_PRISTINE: a pristine prefix to copy (tests/wine/prefix.sh).
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/wine/game_steps.sh
wine_game_setup || exit 1

bounds_are() {  # "x y w h" of the game window, as X has it; says what it is otherwise
  local want=$1
  # Wine hands a move to X a moment after the resize; give it a few seconds to settle.
  wait_pause=0.2 wait_until 'game_geometry; [ "$X $Y $WIDTH $HEIGHT" = "$want" ]' 50 && return 0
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

# --- the launcher in test mode -----------------------------------------------------------------
wine_game_start || exit 1

send_address 'client://loadgame|javascript:alert(1)'
check "a refused game address shows a message" wait_for 300 test "$(visible_boxes)" -ge 1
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
wine_game_handoff || exit 1
/usr/bin/import -window root "$out/wine-game.png"
row=$(window_row Talvor-V2.0)
echo "game window: $row"
check "the game window has its own taskbar button (WS_EX_APPWINDOW)" test "$(cut -f4 <<<"$row")" = 1
check "the game window has no owner" test "$(cut -f5 <<<"$row")" = -
check "its X window is transient for none" eval '! xprop -id "$game" WM_TRANSIENT_FOR | grep -q "window id"'
check "the game window's browser asked for the game address" wait_for 300 test "$(game_requests)" -ge 1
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
wait_exit 300
check "the game window's close button ends the client with exit code 0" test "$code" = 0
exit $((failures > 0))
