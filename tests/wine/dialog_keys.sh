#!/usr/bin/env bash
# The cache-clearing dialog by keys alone, with the test-mode Windows client under Wine and
# Xvfb, after the hand-off: the window menu (opened with its button) takes Down, Down, Down and
# Enter to choose "清理缓存"; the dialog shows with the Flash box focused; Tab walks the boxes,
# the edit box, the purge button (only once "yes" enables it) and the list in their designed
# order and wraps, Shift+Tab walks back; Space ticks the focused box and presses the focused
# button, Enter presses it too and leaves a box alone; each press purges once (two lines each).
# What has the focus is read from the dialog's thread (GamePlayProbe). Screenshot:
# build/e2e/wine-keys-dialog.png.
# TALVOR_WINE_PRISTINE: a pristine prefix to copy (tests/wine/prefix.sh).
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/wine/game_steps.sh
wine_game_setup || exit 1

find_menu() {  # the open popup menu's bounds: mx my mw mh
  local row
  row=$(windows | awk -F'\t' '$1 == "#32768" && $3 == 1 { print $6; exit }')
  [ -n "$row" ] || return 1
  IFS=, read -r mx my mw mh <<<"$row"
}
read_dialog() { dialog=$(probe dialog) && [ -n "$dialog" ]; }
control() { awk -F'\t' -v t="$1" '$1 != "item" && $1 != "window" && $5 == t' <<<"$dialog"; }
# The focused control: its text, or its class when it has none (the edit box, the list).
focused() { awk -F'\t' '$1 != "item" && $1 != "window" && $6 == 1 { print ($5 != "" ? $5 : $1) }' <<<"$dialog"; }
focus_is() { read_dialog && [ "$(focused)" = "$want" ]; }
item_count() { awk -F'\t' '$1 == "item"' <<<"$dialog" | wc -l; }
items_are() { read_dialog && [ "$(item_count)" = "$want" ]; }
ticked_is() { read_dialog && [ "$(control 清理浏览器缓存 | cut -f3)" = "$want" ]; }
key() { xdotool key --delay 200 "$@"; sleep 0.5; }
# Each key, then the control that must have the focus after it.
walk() {
  local what=$1 k
  shift
  while (($#)); do
    k=$1 want=$2
    shift 2
    key "$k"
    check "$what: $k focuses $want" wait_for 300 focus_is
  done
}

wine_game_start || exit 1
wine_game_handoff || exit 1
find_game
game_geometry
# The button strip ends 7 pixels before the right edge: menu, minimise, maximise, close.
press $((X + WIDTH - 131 + 15)) $((Y + 17))
check "the menu button opens the window menu" wait_for 300 find_menu
key Down Down Down Return
check "Down, Down, Down and Enter choose 清理缓存: the dialog opens" wait_for 300 read_dialog
want=清理Flash缓存
check "the first tab stop, the Flash box, has the focus" wait_for 300 focus_is
# Nothing typed yet: the purge button is disabled and passed over.
walk "purge disabled" Tab 清理浏览器缓存 Tab Edit Tab ListBox Tab 清理Flash缓存
walk "backwards" shift+Tab ListBox shift+Tab Edit shift+Tab 清理浏览器缓存 shift+Tab 清理Flash缓存
key Tab space
want=1
check "Space ticks the browser-cache box" wait_for 300 ticked_is
key Return
sleep 0.5
check "Enter leaves it ticked" ticked_is
key Tab
xdotool type --delay 100 yes
sleep 0.5
walk "\"yes\" typed" Tab 清理缓存
before=$(probe cache)
key space
want=2
check "Space presses the purge button: two lines, once" wait_for 300 items_are
sleep 1
check "still two" items_are
after=$(probe cache)
check "the ordinary cache entries are gone" \
  test "$(grep -c '^ordinary' <<<"$after")" = 0 -a "$(grep -c '^ordinary' <<<"$before")" -gt 0
key Return
want=4
check "Enter presses it again: two more lines" wait_for 300 items_are
walk "purge enabled" Tab ListBox Tab 清理Flash缓存 shift+Tab ListBox shift+Tab 清理缓存
read_dialog
IFS=, read -r dx dy dw dh < <(awk -F'\t' '$1 == "window" { print $3 }' <<<"$dialog")
/usr/bin/import -window root -crop "$((dw + 8))x$((dh + 8))+$((dx - 4))+$((dy - 4))" +repage \
  "$out/wine-keys-dialog.png"
echo "the dialog: $(tr '\t\n' ' |' <<<"$dialog")"
check "the client still runs" kill -0 "$app"
exit $((failures > 0))
