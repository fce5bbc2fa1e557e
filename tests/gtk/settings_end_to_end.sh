#!/usr/bin/env bash
# The player's own settings on Linux, under Xvfb against the demo operator site: F7 mutes the
# game and a zoom step enlarges its page, the window is moved and the client closed; started
# again on the same profile, the window opens where it was left, the page has the zoom from its
# first load and after F5, and Ctrl+0 undoes it. The settings file is checked line by line.
# $1: the client executable (built against channels/demo.tsv, channel 15).
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e_steps.sh
e2e_begin "$1"
settings=$profile/.config/talvor-15/settings.ini
start_display || exit 1
start_site "$log" || exit 1

# The game page's own report of its size after each load (CSS pixels: the zoom shrinks them).
sizes() { grep -o 'probe?game=1&[^ ]*size=[0-9]*x[0-9]*' "$log" | sed 's/.*size=//'; }
loads() { sizes | wc -l; }
last_width() { sizes | tail -1 | cut -dx -f1; }
wait_load() { wait_until "((\$(loads) > $1))" 300; }
# Waits up to 5 s for the settings file to hold line $1.
written() { wait_for 50 grep -qx -- "$1" "$settings"; }
key() {
  xdotool windowfocus --sync "$win" 2>/dev/null
  sleep 0.3
  xdotool key "$1"
  sleep 0.8
}
# Starts the client, its output in $out/settings-client-$1.log, and enters the game (sets win).
start_and_enter() {
  client_log=$out/settings-client-$1.log
  e2e_start_client "$client_log" || return 1
  wait_log "GET /ch/15/probe" 1 300
  e2e_hand_off "$client_log"
}
close_client() {
  geometry
  click_at $(button 3)
  wait_exit 100
}

echo "-- first run: mute, zoom, move"
start_and_enter first || exit 1
wait_load 0
plain=$(last_width)
check "the page reports its width at 100 % ($plain)" test -n "$plain"
check "nothing is written while nothing changed" test ! -e "$settings"
key F7
check "F7 writes muted=1" written muted=1
key ctrl+equal
check "Ctrl+= writes zoom=110" written zoom=110
# Ctrl and the wheel over the page: one step up, then Ctrl+- back down.
geometry
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 0.3
xdotool keydown ctrl click 4 keyup ctrl
sleep 0.8
check "Ctrl+wheel up writes zoom=125" written zoom=125
key ctrl+minus
check "Ctrl+- writes zoom=110" written zoom=110
/usr/bin/import -window "$win" -crop "${WIDTH}x34+0+0" "$out/settings-muted-title.png"
geometry
drag $((X + 700)) $((Y + 17)) 100 60
sleep 1
geometry
moved="$X,$Y,$WIDTH,$HEIGHT"
check "the move, once ended, is kept ($moved)" written "window=$moved"
cp "$settings" "$out/settings-first.ini"
close_client
check "the close button ends the client with exit code 0" test "$code" = 0

echo "-- second run on the same profile"
before=$(loads)
start_and_enter second || exit 1
geometry
check "the game window opens where it was left" test "$X,$Y,$WIDTH,$HEIGHT" = "$moved"
wait_load "$before"
zoomed=$(last_width)
# 110 %: the view's width over 1.1, give or take the rounding of the engine.
want=$((plain * 10 / 11))
check "the first load is at 110 % (width $zoomed, about $want)" near "$zoomed" "$want"
before=$(loads)
key F5
wait_load "$before"
check "F5 keeps the zoom (width $(last_width))" near "$(last_width)" "$want"
key ctrl+0
check "Ctrl+0 writes zoom=100" written zoom=100
before=$(loads)
key F5
wait_load "$before"
check "after Ctrl+0 the page is at 100 % (width $(last_width))" near "$(last_width)" "$plain"
check "the mute was kept" grep -qx 'muted=1' "$settings"
close_client

echo "-- a bad file is set aside and the defaults used"
printf 'muted=1\nzoom=1' >"$settings"
before=$(loads)
start_and_enter bad || exit 1
geometry
check "the window opens at 80 %, centred" test "$X,$Y,$WIDTH,$HEIGHT" = "192,108,1536,864"
check "the cut file is set aside" test -f "$settings.bad" -a ! -e "$settings"
check "one line in the log says so" grep -q "settings .*ignored, cut" "$client_log"
wait_load "$before"
check "the page is at 100 %" near "$(last_width)" "$plain"
close_client

((failures == 0)) && echo "settings end to end: all passed" || echo "settings end to end: $failures failed"
((failures == 0))
