#!/usr/bin/env bash
# The test-mode Windows client's game window played under Wine and Xvfb with real input, after
# the hand-off: the menu button opens the window menu below the title bar; "隐藏/显示" hides the
# window to the notification area (Wine's own tray window, no XEmbed tray running) and a click
# on the icon brings it back; F5 reloads the game page, F9 hides the window; "清理缓存" opens the
# cache-clearing dialog (modal: the game window takes no click meanwhile, but F5 still reloads
# the game), whose button stays disabled until "yes" is typed and whose purge empties the
# real WinINet URL cache of the prefix but for its cookies; it keeps its state when shown
# again; "退出" in the icon's menu ends the client with exit code 0 while the window is hidden;
# Alt+F4 on the game window, and on the launcher, ends the client with exit code 0.
# Wine has no HTML engine here: a reload shows as a second request for the game address at
# the demo site. A key pressed while the game window is hidden reaches no window of the
# client (none has the focus), so the window comes back through the icon, not through F9.
# The boss key Ctrl+Alt+Q does, from another Wine program's window: it hides the game window
# to the notification area and brings it back in front, while F9 there stays that program's;
# the client takes the key only after the hand-off and leaves it to the others when it ends,
# and where another program holds it first the client plays as before and says nothing.
# TALVOR_WINE_PRISTINE: a pristine prefix to copy (tests/wine/prefix.sh).
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/wine/game_steps.sh
wine_game_setup || exit 1

# --- helpers -----------------------------------------------------------------------------------
visible_of() {  # class title -> 1 when that top-level window is visible
  windows | awk -F'\t' -v c="$1" -v t="$2" '$1 == c && $2 == t { print $3; exit }'
}
game_visible() { [ "$(visible_of TalvorWindow Talvor-V2.0)" = 1 ]; }
tray_visible() { [ "$(visible_of __winex11_standalone_tray 'Wine System Tray')" = 1 ]; }
in_tray() { ! game_visible && tray_visible; }
out_of_tray() { game_visible && ! tray_visible; }
# The icon's point: Wine's tray window puts the first icon at the left, below its caption.
find_icon() {
  local tray
  tray=$(xdotool search --onlyvisible --name '^Wine System Tray$' 2>/dev/null | head -1)
  [ -n "$tray" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$tray")"
  ix=$((X + 13)) iy=$((Y + HEIGHT - 13)) tray_right=$((X + WIDTH - 13))
}
# Something other than the tray's background is drawn where the icon is.
icon_drawn() {
  find_icon || return 1
  /usr/bin/import -window root "$out/wine-play-tray.png"
  local at bg
  at=$(/usr/bin/convert "$out/wine-play-tray.png" -format "%[hex:p{$ix,$iy}]" info:)
  bg=$(/usr/bin/convert "$out/wine-play-tray.png" -format "%[hex:p{$tray_right,$iy}]" info:)
  [ "$at" != "$bg" ] || { echo "icon pixel $at is the tray's background"; return 1; }
}
# The open popup menu's bounds: mx my mw mh.
find_menu() {
  local row
  row=$(windows | awk -F'\t' '$1 == "#32768" && $3 == 1 { print $6; exit }')
  [ -n "$row" ] || return 1
  IFS=, read -r mx my mw mh <<<"$row"
}
choose() {  # item index, item count: a real click on that item of the open menu
  local h=$(((mh - 6) / $2))
  press $((mx + 40)) $((my + 3 + h * $1 + h / 2))
}
open_window_menu() {
  game_geometry
  # The button strip ends 7 pixels before the right edge: menu, minimise, maximise, close.
  press $((X + WIDTH - 131 + 15)) $((Y + 17))
  wait_for 300 find_menu
}
icon_click() {  # button
  find_icon || return 1
  xdotool mousemove "$ix" "$iy"
  sleep 0.3
  xdotool click "$1"
  sleep 1
}
game_key() {
  xdotool windowfocus --sync "$game" key "$1"
  sleep 0.5
}
# The cache-clearing dialog through its controls: dialog (the window line), and one line per
# control or list line; control "text" -> class enabled checked bounds.
read_dialog() { dialog=$(probe dialog) && [ -n "$dialog" ]; }
control() { awk -F'\t' -v t="$1" '$1 != "item" && $1 != "window" && $5 == t' <<<"$dialog"; }
items() { awk -F'\t' '$1 == "item" { print $2 }' <<<"$dialog"; }
item_count_is() { read_dialog && [ "$(items | wc -l)" = "$1" ]; }
click_control() {  # control text: a real click in its middle
  local x y w h
  IFS=, read -r x y w h < <(control "$1" | cut -f4)
  press $((x + w / 2)) $((y + h / 2))
}
purge_button_is() { read_dialog && [ "$(control 清理缓存 | cut -f2)" = "$want" ]; }
button_is() {  # 0|1: the purge button's enabled state, once it has followed the typing
  want=$1
  wait_for 300 purge_button_is
}
edit_text() { awk -F'\t' '$1 == "Edit" { print $5 }' <<<"$dialog"; }
cache() { probe cache; }
count() { grep -c "$@" || true; }

# --- the URL cache, filled before the client starts ---------------------------------------------
seeded=$(probe seed)
check "the URL cache is filled (${seeded})" grep -q '^seeded 4 Cookie:' <<<"$seeded"
before=$(cache)
check "it holds the ordinary entries, the long one among them" \
  test "$(count -P '^ordinary\thttp://127\.0\.0\.1:9/smoke/' <<<"$before")" = 4
check "and two cookies" test "$(count -P '^cookie\t' <<<"$before")" -ge 2

# Another Wine program with a window, logging every key it gets.
new_temp other_log
scratch+=("$other_log.out")
other_start() {  # [hold]
  wine "$build/OtherProgram.exe" "$other_log" "$@" >"$other_log.out" 2>/dev/null &
  other_pid=$!
  end_at_exit
  wait_for 300 eval 'other=$(xdotool search --onlyvisible --name "^other-program\$" | head -1); [ -n "$other" ]'
}
other_stop() { stop "$other_pid"; }
# Its lines end in CR LF, as a Windows program's text does.
other_got() { tr -d '\r' <"$other_log" | grep -c -- "^$1\$"; }
# Wine gives the keyboard to the window it has activated, not to the X focus: the player
# clicks into the other program first, then presses key $1 there.
other_key() {
  eval "$(xdotool getwindowgeometry --shell "$other" | sed 's/^/O/')"
  press $((OX + OWIDTH / 2)) $((OY + OHEIGHT / 2))
  xdotool key "$1"
  sleep 0.5
}
# EnumWindows lists the top-level windows from the top: the game window above the other one.
game_above_other() {
  windows | awk -F'\t' '$2 == "Talvor-V2.0" && $3 == 1 { g = NR } $2 == "other-program" { o = NR }
    END { exit !(g && o && g < o) }'
}

check "another program's window is up" other_start
wine_game_start || exit 1
other_key ctrl+alt+q
check "before the hand-off Ctrl+Alt+Q is the other program's" test "$(other_got 'key 51+ctrl+alt')" = 1
wine_game_handoff || exit 1
find_game
game_geometry
gx=$X gy=$Y gw=$WIDTH

# --- window menu, notification area --------------------------------------------------------------
check "the menu button opens the window menu" open_window_menu
/usr/bin/import -window root "$out/wine-play-menu.png"
check "it opens 150 pixels left of the minimise button, 20 below the buttons' top" \
  test "$mx $my" = "$((gx + gw - 100 - 150)) $((gy + 2 + 20))"
choose 1 9
check "\"隐藏/显示\" hides the game window to the notification area" wait_for 300 in_tray
check "the icon is drawn in Wine's tray window" icon_drawn
icon_click 1
check "a click on the icon brings the window back and takes the icon away" wait_for 300 out_of_tray
find_game

# --- reloading, F9 -------------------------------------------------------------------------------
more_requests() { test "$(game_requests)" -gt "$requests"; }
requests=$(game_requests)
# Without a window manager the keyboard focus falls back to the root window when Wine's tray
# window goes, so keys go where the pointer is: the player points into the game, as anyone
# would, and presses F5 there.
game_geometry
press $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool key F5
check "F5 reloads the game page (one more request for the game address)" wait_for 300 more_requests
echo "game address requests: $requests before F5, $(game_requests) after"
check "the game window stays shown after F5" game_visible
requests=$(game_requests)
open_window_menu
choose 0 9
check "\"刷新\" reloads it too" wait_for 300 more_requests
game_key F9
check "F9 hides the game window to the notification area" wait_for 300 in_tray
icon_click 1
check "the icon brings it back after F9" wait_for 300 out_of_tray
find_game

# --- the boss key from another program ----------------------------------------------------------
other_key ctrl+alt+q
check "Ctrl+Alt+Q in another program hides the game window to the notification area" \
  wait_for 300 in_tray
check "the key went to the client, not to that program" test "$(other_got 'key 51+ctrl+alt')" = 1
other_key F9
# That program logs the key once Wine has delivered it: slower on a busy machine.
check "F9 there reaches that program" wait_until '[ "$(other_got "key 78")" = 1 ]' 50
sleep 0.5
check "and does nothing to the game" in_tray
other_key ctrl+alt+q
check "Ctrl+Alt+Q brings the game window back and takes the icon away" wait_for 300 out_of_tray
check "in front of the other program" game_above_other
check "the key still never reached that program" test "$(other_got 'key 51+ctrl+alt')" = 1
find_game

# --- the cache-clearing dialog -------------------------------------------------------------------
check "the menu opens again" open_window_menu
choose 2 9
check "\"清理缓存\" opens the cache-clearing dialog" wait_for 300 read_dialog
IFS=, read -r dx dy dw dh < <(awk -F'\t' '$1 == "window" { print $3 }' <<<"$dialog")
check "the dialog opens at the game window's right - 360, top + 50" \
  test "$dx $dy" = "$((gx + gw - 360)) $((gy + 50))"
check "its purge button is disabled before anything is typed" button_is 0
# Modal: the game window behind takes no click, but F5 still reaches the game page.
game_geometry
press $((X + WIDTH - 131 + 15)) $((Y + 17))
check "the game window's menu button does nothing while the dialog is open" eval '! find_menu'
requests=$(game_requests)
xdotool key F5
check "F5 in the dialog reloads the game page behind it" wait_for 300 more_requests
check "and leaves the dialog open" read_dialog
check "only the Flash box is ticked at first" \
  test "$(control 清理Flash缓存 | cut -f3)$(control 清理浏览器缓存 | cut -f3)" = 10
click_control 清理浏览器缓存
check "a click ticks the browser-cache box" \
  wait_for 300 eval 'read_dialog && [ "$(control 清理浏览器缓存 | cut -f3)" = 1 ]'
read_dialog
edit_at=$(awk -F'\t' '$1 == "Edit" { print $4 }' <<<"$dialog")
IFS=, read -r ex ey ew eh <<<"$edit_at"
press $((ex + ew / 2)) $((ey + eh / 2))
xdotool type --delay 60 ye
check "\"ye\" leaves the button disabled" button_is 0
xdotool type --delay 60 s
check "\"yes\" enables it" button_is 1
xdotool type --delay 60 s
check "a fourth letter disables it again" button_is 0
xdotool key BackSpace
check "deleting it enables it again" button_is 1
check "the edit box holds what was typed" \
  test "$(edit_text)" = yes
# The client's own entries (the game page, its cookies) are there too by now.
before=$(cache)
click_control 清理缓存
check "the purge writes two lines" wait_for 300 item_count_is 2
/usr/bin/import -window root -crop "$((dw + 8))x$((dh + 8))+$((dx - 4))+$((dy - 4))" +repage \
  "$out/wine-play-cache-dialog.png"
# The dialog's client area, from where its first check box sits (23, 32).
IFS=, read -r cx cy _ < <(control 清理浏览器缓存 | cut -f4)
cx=$((cx - 23)) cy=$((cy - 32))
colours() {  # w h x y in the client area: how many colours the screen shows there
  /usr/bin/import -window root -crop "$1x$2+$((cx + $3))+$((cy + $4))" png:- |
    /usr/bin/convert png:- -format %k info:
}
check "Label1 wraps inside its 288 pixels: nothing drawn right of it" \
  test "$(colours 17 38 312 76)" = 1
check "its caption takes a second line, as at -16 it must" test "$(colours 288 14 23 97)" -gt 1
check "every row of the list is 19 pixels high" \
  test "$(awk -F'\t' '$1 == "item" { print $3 }' <<<"$dialog" | sort -u)" = 19
list=$(items)
echo "the dialog's list: $(tr '\n' '|' <<<"$list")"
check "the list tells the browser cache was cleared, then the Flash result" \
  test "$list" = $'浏览器缓存清理成功！\n没有Flash缓存，无需清理。'
after=$(cache)
echo "cache entries: $(count -P '^ordinary' <<<"$before") ordinary and" \
  "$(count -P '^cookie' <<<"$before") cookies before the purge," \
  "$(count -P '^ordinary' <<<"$after") and $(count -P '^cookie' <<<"$after") after"
check "every ordinary entry is gone, the long one too" test "$(count -P '^ordinary' <<<"$after")" = 0
check "the cache read back without an error" eval '! grep -q "^error" <<<"$after"'
check "every cookie is kept" test "$(grep '^cookie' <<<"$after")" = "$(grep '^cookie' <<<"$before")"

# Closed with its caption's close button; shown again, it is as it was left.
press $((dx + dw - 12)) $((dy + 11))
check "the caption's close button closes the dialog" wait_for 300 eval '! read_dialog'
check "the menu opens after the dialog" open_window_menu
choose 2 9
check "the dialog opens again" wait_for 300 read_dialog
state="$(edit_text) $(control 清理浏览器缓存 | cut -f3)$(control 清理Flash缓存 | cut -f3)"
state+=" $(control 清理缓存 | cut -f2) $(items | wc -l)"
check "with its text, its ticked boxes, its enabled button and its two lines" \
  test "$state" = "yes 11 1 2"
press $((dx + dw - 12)) $((dy + 11))
wait_for 300 eval '! read_dialog'

# --- the icon's menu -----------------------------------------------------------------------------
# No focusing by the test: the closed dialog hands the keyboard back to the game window.
xdotool key F9
check "F9 right after the dialog hides the window again" wait_for 300 in_tray
icon_click 3
check "a right click on the icon opens its menu" wait_for 300 find_menu
/usr/bin/import -window root "$out/wine-play-tray-menu.png"
choose 1 2
check "\"打开\" only closes the menu: the window stays hidden" wait_for 300 eval 'in_tray && ! find_menu'
icon_click 3
wait_for 300 find_menu
choose 0 2
wait_exit 300
check "\"退出\" in the icon's menu ends the client with exit code 0" test "$code" = 0
other_key ctrl+alt+q
check "the ended client left Ctrl+Alt+Q to the other program" \
  test "$(other_got 'key 51+ctrl+alt')" = 2
other_stop

# --- closed by the system; the boss key held by another program first ------------------
# Alt+F4 on the game window after the hand-off: the launcher is hidden for good, so the client
# must end rather than stay behind without a window.
other_start hold
check "another program takes Ctrl+Alt+Q first" test "$(tr -d '\r' <"$other_log.out")" = held
wine_game_start || exit 1
wine_game_handoff || exit 1
find_game
game_key F9
check "with the key held elsewhere F9 still hides the game window" wait_for 300 in_tray
icon_click 1
check "and the icon brings it back" wait_for 300 out_of_tray
other_key ctrl+alt+q
check "Ctrl+Alt+Q stays that program's" test "$(other_got hotkey)" = 1
check "and does nothing to the game" out_of_tray
check "the client says nothing about it" test "$(visible_boxes)" = 0
other_stop
rm -f "$other_log" "$other_log.out"
find_game
# The other program had the keyboard: the player clicks into the game before closing it.
game_geometry
press $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
game_key alt+F4
wait_exit 300
check "Alt+F4 on the game window ends the client with exit code 0" test "$code" = 0
wine_game_start || exit 1
xdotool windowfocus --sync "$win" key alt+F4
wait_exit 300
check "Alt+F4 on the launcher ends the client with exit code 0" test "$code" = 0
exit $((failures > 0))
