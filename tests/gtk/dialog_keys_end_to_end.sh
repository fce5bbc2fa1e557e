#!/usr/bin/env bash
# The cache dialog by keys alone, on Linux under Xvfb against the demo operator site: after the
# hand-off the window menu is opened and "清理缓存" chosen with Down and Enter; the dialog shows
# with its first tab stop focused, and Tab, Space, typing and Shift+Tab walk its controls in
# their designed order (not GTK's order by position): Tab, Space ticks the browser-cache box,
# Tab, "yes", Tab reaches the purge button; Shift+Tab twice and Space untick the box, Tab twice
# and Space purge without it (the disk cache stays, result lines show); the same walk ticks it
# again and the purge empties the disk cache. Screenshots land in build/e2e/ (keys-*.png).
# $1: the client executable (built against channels/demo.tsv, channel 15).
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e_steps.sh
e2e_begin "$1"
site=http://127.0.0.1:8615

shot() { /usr/bin/import -window root ${2:+-crop "$2"} "$out/keys-$1.png"; }
records() { find "$XDG_CACHE_HOME/talvor" -path '*/Records/*/Resource/*' ! -name '*-blob' 2>/dev/null; }
cached() { records | xargs -r -d '\n' grep -laF "$1" | wc -l; }
game_cached() { (($(cached "$site/game?ch=15&sid=1001") > 0)); }
not_cached() { ! game_cached; }
keys() { xdotool key --delay 250 "$@"; sleep 0.5; }

start_display || exit 1
start_site "$log" || exit 1

e2e_start_client "$out/keys-client.log" || exit 1
wait_log "GET /ch/15/probe?overflow" 1 300
e2e_hand_off "$out/keys-client.log" || exit 1
wait_log "probe?game=1" 1 300
wait_until game_cached 300
check "the disk cache holds the game page" game_cached

# The menu button is the first of the title bar's buttons; the menu takes the keys once open.
geometry
click_at $((X + 2 + WIDTH - 4 - 5 - 124 + 15)) $((Y + 17))
wait_until 'test -n "$(menu_window)"' 300
check "the menu button opens the window menu" test -n "$(menu_window)"
keys Down Down Down Return
wait_until 'test -n "$(named "^清理缓存$")"' 300
dialog=$(named '^清理缓存$')
check "Down, Down, Down and Enter choose 清理缓存" test -n "$dialog"
[ -n "$dialog" ] || exit 1
wait_until "viewable $dialog" 300
sleep 1
eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/D/')"
shot open 330x337+"$DX"+"$DY"
# Unique colours in the dialog's list: few while it is empty.
list_colours() {
  /usr/bin/import -window root -crop 287x106+$((DX + 24))+$((DY + 203)) png:- |
    /usr/bin/convert png:- -format %k info:
}
empty=$(list_colours)

keys Tab space Tab
xdotool type --delay 150 yes
keys Tab
shot ready 330x337+"$DX"+"$DY"
# Back from the purge button to the browser-cache box, which Space unticks; forward to the
# button again: that purge keeps the disk cache.
keys shift+Tab shift+Tab space Tab Tab space
wait_until 'test "$(list_colours)" != "$empty"' 300
check "Tab, Space, Tab, \"yes\", Tab; Shift+Tab twice, Space, Tab twice, Space: a purge ran" \
  test "$(list_colours)" != "$empty"
check "without the browser cache: the game page is still cached" game_cached
shot unticked 330x337+"$DX"+"$DY"
keys shift+Tab shift+Tab space Tab Tab space
wait_until '! game_cached' 300
check "ticked again the same way, the next purge empties the disk cache" not_cached
shot purged 330x337+"$DX"+"$DY"
check "the client still runs" kill -0 "$app"
if ((failures)); then tail -n 20 "$out/keys-client.log"; fi
exit $((failures > 0))
