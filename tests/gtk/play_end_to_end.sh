#!/usr/bin/env bash
# A player's session on Linux, under Xvfb with a real XEmbed notification area (trayer) and
# against the demo operator site, all through real input: the launcher's portal buttons open
# their pages in windows of their own, closing them leaves the launcher working; the game is
# handed over, keys typed into the game page (also Tab, Backspace and Enter in its shout line)
# reach it and it reports them to the site; F5 reloads it with its session; F9 hides the window
# to the tray and a click on the icon brings it back (its menu's "打开" does not), as F9 does
# from another window of the client; the window menu opens under the title bar's buttons and
# each item does its work: the cache dialog purges the browser's disk cache once "YES" is
# typed, keeping the login cookie; "退出" ends the client with exit code 0. With a window
# manager: F9 on a minimised game window hides it to the tray and it comes back restored and
# active; Alt+F4 ends the client with exit code 0, on the launcher and on the game window. The
# boss key Ctrl+Alt+Q, pressed in another program's window, hides the game window to the tray
# and brings it back in front, while F9 there stays that program's; the client takes the key
# only once the game is handed over and leaves it to the others when it ends.
# Screenshots land in build/e2e/ (play-*.png).
# $1: the client executable (built against channels/demo.tsv, channel 15).
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e_steps.sh
e2e_begin "$1"
# No session bus: the tray icon must take the XEmbed path, into trayer.
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR=$profile/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
started=$SECONDS
section() { echo "-- $1 (at $((SECONDS - started)) s)"; }
site=http://127.0.0.1:8615
# Xvfb 1920 x 1080 without panels: the work area is the screen.
W=1536 H=864 CX=192 CY=108

geometry_of() { eval "$(xdotool getwindowgeometry --shell "$1")"; }
stacked_above() {  # window $1 is stacked above window $2 (xwininfo lists the top first)
  local order a b
  order=$(xwininfo -root -children | awk '/^ +0x/ {print $1}')
  a=$(grep -n "^$(printf '0x%x' "$1")\$" <<<"$order" | cut -d: -f1)
  b=$(grep -n "^$(printf '0x%x' "$2")\$" <<<"$order" | cut -d: -f1)
  [ -n "$a" ] && [ -n "$b" ] && ((a < b))
}
shot() { /usr/bin/import -window root ${2:+-crop "$2"} "$out/play-$1.png"; }
# Alt+F4, the window manager's close, on window $1.
wm_close() {
  local try
  for try in 1 2 3; do
    xdotool windowactivate --sync "$1" 2>/dev/null
    sleep 0.3
    xdotool key alt+F4
    wait_until "! viewable $1" 20 && return
  done
}

start_display || exit 1
start_site "$log" || exit 1
e2e_start_trayer "$out/play-trayer.log"
check "trayer runs" test -n "$panel"

e2e_start_client "$out/play-client.log" || exit 1
wait_log "GET /ch/15/probe?overflow" 1 300
geometry
LX=$X LY=$Y

section "portal buttons"
# Button centres on the launcher, the page they open and its title. The player closes each
# window with the window manager, but for the forum, left open for later.
portals=("435 site 官方网站" "565 recharge 快速充值" "850 support 客服中心" "980 forum 游戏论坛")
declare -A portal_win
e2e_start_wm "$out/play-wm.log"
for entry in "${portals[@]}"; do
  read -r bx page name <<<"$entry"
  click_at $((LX + bx)) $((LY + 134))
  wait_until "test -n \"\$(named '^$name - 通道15\$')\"" 300
  portal_win[$page]=$(named "^$name - 通道15\$")
  check "the $page button opens its page in a window of its own" test -n "${portal_win[$page]}"
  check "the site served the $page page" grep -q "GET /ch/15/$page 200" "$log"
  [ "$page" = forum ] && shot portal && continue
  [ -n "${portal_win[$page]}" ] && wm_close "${portal_win[$page]}"
  check "closing the $page window takes it away" \
    bash -c "! xwininfo -id ${portal_win[$page]:-0} 2>/dev/null | grep -q IsViewable"
done
# Another program, its window beside the launcher, and every key it gets in its own log. Given
# the keyboard by the window manager, as a player would.
other_log=$out/play-other.log
: >"$other_log"
/usr/bin/python3 tests/gtk/other_program.py "$other_log" 0 0 &
end_at_exit
wait_until 'test -n "$(named "^other-program$")"' 300
other=$(named '^other-program$')
check "another program's window is up" test -n "$other"
other_got() { grep -c -- "^key $1\$" "$other_log"; }
# Types key $1 into the other program, which is given the keyboard first.
other_key() {
  xdotool windowactivate --sync "$other" 2>/dev/null || xdotool windowfocus --sync "$other"
  sleep 0.3
  xdotool key "$1"
  sleep 0.5
}
other_key ctrl+alt+q
check "before the hand-off Ctrl+Alt+Q is the other program's" test "$(other_got q+ctrl+alt)" = 1
e2e_stop_wm
forum=${portal_win[forum]}
# Out of the way of the login button, as the player would drag it.
[ -n "$forum" ] && xdotool windowmove "$forum" 0 560
check "the client still runs" kill -0 "$app"
check "the launcher is still shown" test -n "$(named '^Talvor1\.0$')"

section "the game"
click_at $((LX + 893)) $((LY + 456))
wait_until 'test -n "$(named "^Talvor-V2\.0$")"' 300
win=$(named '^Talvor-V2\.0$')
check "the launcher's login button still hands the game over" test -n "$win"
[ -n "$win" ] || { tail -n 20 "$out/play-client.log"; exit 1; }
wait_log "probe?game=1" 1 300
geometry
check "the game window is at 80 %, centred" test "$X,$Y ${WIDTH}x$HEIGHT" = "$CX,$CY ${W}x$H"
check "the game page was asked for once" test "$(seen ' /game?')" = 1
# The page view sits 3 pixels outside the panel under the 30-pixel title bar.
VX=$((X + 2 - 3)) VY=$((Y + 2 + 30 - 3))
say=$(sed -n 's/.*probe?game=1.*&say=\([0-9]*,[0-9]*\) .*/\1/p' "$log" | head -1)

# Keys typed into the page: the hero walks right while the arrow is held, Space jumps.
xdotool keydown Right
sleep 0.6
xdotool keyup Right
xdotool key --delay 150 space a
wait_log "probe?key=a&" 1 300
check "the page gets the arrow key" grep -q "probe?key=ArrowRight&in=body&" "$log"
check "and Space" grep -q "probe?key=%20&in=body&" "$log"
hero0=$(sed -n 's/.*probe?key=ArrowRight&.*&hero=\([0-9]*\) .*/\1/p' "$log" | head -1)
hero1=$(sed -n 's/.*probe?key=a&.*&hero=\([0-9]*\) .*/\1/p' "$log" | head -1)
check "the hero walked right while the key was held ($hero0 -> $hero1)" test "${hero1:-0}" -gt "${hero0:-0}"
shot keys "$W"x60+"$X"+"$Y"

# The shout line: typing, Backspace, Enter and Tab are the page's, not the client's.
if [ -n "$say" ]; then
  click_at $((VX + ${say%,*})) $((VY + ${say#*,}))
  xdotool type --delay 120 hello
  xdotool key --delay 150 BackSpace Return Tab
  wait_log "probe?key=Tab&" 1 300
fi
check "letters typed into the shout line land there" grep -q "probe?key=o&in=say&focus=say&say=hello&" "$log"
check "Backspace deletes in the shout line" \
  grep -q "probe?key=Backspace&in=say&focus=say&say=hell&" "$log"
check "Enter reaches the shout line" grep -q "probe?key=Enter&in=say&focus=say&say=hell&" "$log"
check "Tab moves on to the send button" grep -q "probe?key=Tab&in=say&focus=send&" "$log"
shot shout "$W"x60+"$X"+"$Y"
# Back to the game itself.
click_at $((X + W / 2)) $((Y + H / 2))

section "F5, F9 and the tray"
xdotool key F5
wait_log " /game?" 2 300
check "F5 reloads the game page" test "$(seen ' /game?')" = 2
check "from its address, with its session and login" bash -c "grep ' /game?' '$log' | tail -1 |
  grep -q 'GET /game?ch=15&sid=1001 200 session=1001 body=- cookie=talvor_login=1001$'"
wait_log "probe?game=1" 2 300

xdotool key F9
wait_until "! viewable $win" 300
check "F9 hides the game window" bash -c "! xwininfo -id $win | grep -q IsViewable"
wait_until 'test -n "$(tray_icon)"' 300
icon=$(tray_icon)
check "and its icon shows in the tray" test -n "$icon"
shot tray 160x40+1760+1040
if [ -n "$icon" ]; then click_at $icon; fi
wait_until "viewable $win" 300
check "a click on the icon brings the window back" viewable "$win"
wait_until 'test -z "$(tray_icon)"' 300
check "and takes the icon away" test -z "$(tray_icon)"
geometry
check "where it was" test "$X,$Y ${WIDTH}x$HEIGHT" = "$CX,$CY ${W}x$H"

xdotool key F9
wait_until "! viewable $win" 300
check "F9 hides it again" bash -c "! xwininfo -id $win | grep -q IsViewable"
# X gives no keys to an unmapped window: F9 reaches the client through another of its
# windows, the forum page the player left open.
xdotool mousemove 1500 300
xdotool key F9
sleep 0.5
check "F9 with no window of the client focused changes nothing" bash -c "! xwininfo -id $win | grep -q IsViewable"
if [ -n "$forum" ]; then
  eval "$(xdotool getwindowgeometry --shell "$forum" | sed 's/^/F/')"
  click_at $((FX + 1000)) $((FY + 110))
  xdotool key F9
fi
wait_until "viewable $win" 300
check "F9 in the forum window brings the game window back" viewable "$win"
check "in front of the forum window" stacked_above "$win" "${forum:-0}"
wait_until 'test -z "$(tray_icon)"' 300
check "and takes the icon away" test -z "$(tray_icon)"

section "the window menu"
# Opens the menu; sets MX MY MW MH. The menu button is the first of the title bar's buttons.
open_menu() {
  geometry
  click_at $((X + 2 + WIDTH - 4 - 5 - 124 + 15)) $((Y + 17))
  wait_until 'test -n "$(menu_window)"' 300
  local m
  m=$(menu_window)
  [ -n "$m" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$m" 2>/dev/null | sed 's/^/M/')"
  MW=$MWIDTH MH=$MHEIGHT
}
# Chooses item $1 (0 "刷新" ... 4 "退出", 5 "静音", 6 "缩放", 7 "截图", 8 "打开截图文件夹") of the open
# menu.
choose() {
  local h=$(((MH - 8) / 9))
  click_at $((MX + 40)) $((MY + 4 + h * $1 + h / 2))
}
open_menu
check "the menu button opens the window menu" test -n "$(menu_window)"
# 150 pixels left of the minimise button (31 right of the menu button), 20 below its top.
check "at the minimise button's left - 150, top + 20 (at $MX,$MY)" \
  test "$MX,$MY" = "$((X + 2 + WIDTH - 4 - 5 - 124 + 31 - 150)),$((Y + 2 + 20))"
check "with its nine items" test "$MH" -gt 100
shot menu 420x200+$((MX - 20))+$((Y))
choose 0
wait_log " /game?" 3 300
check "刷新 reloads the game page" test "$(seen ' /game?')" = 3
wait_log "probe?game=1" 3 300

open_menu && choose 1
wait_until "! viewable $win" 300
check "隐藏/显示 hides the window" bash -c "! xwininfo -id $win | grep -q IsViewable"
wait_until 'test -n "$(tray_icon)"' 300
icon=$(tray_icon)
check "to the tray" test -n "$icon"
# The icon's own menu: "退出", "打开"; the second only closes the menu.
if [ -n "$icon" ]; then
  xdotool mousemove $icon click 3
  wait_until 'test -n "$(menu_window)"' 300
  tray_menu=$(menu_window)
  check "a right click on the icon opens its menu" test -n "$tray_menu"
  if [ -n "$tray_menu" ]; then
    eval "$(xdotool getwindowgeometry --shell "$tray_menu" 2>/dev/null | sed 's/^/T/')"
    shot tray-menu 260x140+$((TX - 20))+$((TY - 10))
    click_at $((TX + 40)) $((TY + 4 + (THEIGHT - 8) * 3 / 4))
    wait_until 'test -z "$(menu_window)"' 300
  fi
  sleep 0.5
  check "its 打开 does nothing: the window stays hidden" bash -c "! xwininfo -id $win | grep -q IsViewable"
  check "and the icon stays" test -n "$(tray_icon)"
  click_at $icon
fi
wait_until "viewable $win" 300
check "a click on the icon brings it back" viewable "$win"

# Before the cache dialog, which needs a window manager to close: once one has come and gone,
# GTK still asks it to move windows until it looks again (every 15 s), and the drag would not.
section "重置窗口"
geometry
drag $((X + 700)) $((Y + 17)) 100 60
geometry
check "the title bar drags the window away (to $X,$Y)" test "$X,$Y" = "$((CX + 100)),$((CY + 60))"
open_menu && choose 3
wait_until 'geometry; test "$X,$Y" = "$CX,$CY"' 300
geometry
check "重置窗口 puts it back at 80 %, centred" test "$X,$Y ${WIDTH}x$HEIGHT" = "$CX,$CY ${W}x$H"
shot reset
section "a minimised window and F9"
# Minimising is the window manager's job. F9 reaches the client through the forum window: a
# minimised window takes no keys.
state_of() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
forum_key() {
  eval "$(xdotool getwindowgeometry --shell "$forum" | sed 's/^/F/')"
  click_at $((FX + 300)) $((FY + 110))
  xdotool key "$1"
}
minimise() {
  geometry
  click_at $((X + 2 + WIDTH - 4 - 5 - 124 + 31 + 15)) $((Y + 17))
  wait_until "! viewable $win" 300
}
e2e_start_wm "$out/play-wm.log"
for back in icon F9; do
  minimise
  check "the minimise button minimises" test "$(state_of "$win")" = Iconic
  [ -n "$forum" ] && forum_key F9
  wait_until 'test -n "$(tray_icon)"' 300
  icon=$(tray_icon)
  check "F9 on the minimised window hides it to the tray" test -n "$icon"
  check "off the taskbar: withdrawn, not minimised ($(state_of "$win"))" \
    bash -c "! xprop -id $win WM_STATE 2>/dev/null | grep -qE 'Iconic|Normal'"
  if [ "$back" = icon ]; then
    [ -n "$icon" ] && click_at $icon
  else
    [ -n "$forum" ] && forum_key F9
  fi
  wait_until "viewable $win" 300
  check "the $back brings it back shown" viewable "$win"
  check "restored, not minimised ($(state_of "$win"))" test "$(state_of "$win")" = Normal
  check "and active" grep -qi "$(printf '0x%x' "$win")" <<<"$(xprop -root _NET_ACTIVE_WINDOW)"
  wait_until 'test -z "$(tray_icon)"' 300
  check "the icon goes" test -z "$(tray_icon)"
done
shot minimised-back

section "the boss key from another program"
# The window manager's stacking, bottom first: true when window $1 is above window $2.
wm_above() {
  local order a b
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g')
  a=$(grep -n "^$(printf '0x%x' "$1")\$" <<<"$order" | cut -d: -f1)
  b=$(grep -n "^$(printf '0x%x' "$2")\$" <<<"$order" | cut -d: -f1)
  [ -n "$a" ] && [ -n "$b" ] && ((a > b))
}
active_is() { grep -qi "$(printf '0x%x' "$1")" <<<"$(xprop -root _NET_ACTIVE_WINDOW)"; }
if [ -n "$other" ]; then
  xdotool windowactivate --sync "$other" 2>/dev/null
  sleep 0.3
  check "the other program has the keyboard" active_is "$other"
  other_key ctrl+alt+q
  wait_until "! viewable $win" 300
  check "Ctrl+Alt+Q there hides the game window" bash -c "! xwininfo -id $win | grep -q IsViewable"
  wait_until 'test -n "$(tray_icon)"' 300
  check "to the tray" test -n "$(tray_icon)"
  check "the key went to the client, not to the other program" test "$(other_got q+ctrl+alt)" = 1
  shot boss-key-hidden
  other_key F9
  check "F9 there is the other program's" test "$(other_got F9)" = 1
  check "and does nothing to the game" bash -c "! xwininfo -id $win | grep -q IsViewable"
  check "the icon stays" test -n "$(tray_icon)"
  other_key ctrl+alt+q
  wait_until "viewable $win" 300
  check "Ctrl+Alt+Q brings the game window back" viewable "$win"
  check "in front of the other program" wm_above "$win" "$other"
  wait_until 'test -z "$(tray_icon)"' 300
  check "and takes the icon away" test -z "$(tray_icon)"
  check "the key still never reached the other program" test "$(other_got q+ctrl+alt)" = 1
  shot boss-key-back
fi
e2e_stop_wm
geometry
check "the window is where it was" test "$X,$Y ${WIDTH}x$HEIGHT" = "$CX,$CY ${W}x$H"

section "the cache dialog"
records() { find "$XDG_CACHE_HOME/talvor" -path '*/Records/*/Resource/*' ! -name '*-blob' 2>/dev/null; }
cached() { records | xargs -r -d '\n' grep -laF "$1" | wc -l; }
wait_until '(( $(cached "$site/game?ch=15&sid=1001") > 0 && $(cached "$site/ch/15/login") > 0 ))' 300
check "the disk cache holds the game page and the login page" \
  test "$(cached "$site/game?ch=15&sid=1001")" -gt 0 -a "$(cached "$site/ch/15/login")" -gt 0
open_menu && choose 2
wait_until 'test -n "$(named "^清理缓存$")"' 300
dialog=$(named '^清理缓存$')
check "清理缓存 opens the cache dialog" test -n "$dialog"
geometry
gx=$X gy=$Y gw=$WIDTH
wait_until 'geometry_of "$dialog"; test "$WIDTH" = 330' 300
geometry_of "$dialog"
check "at the game window's right - 360, top + 50, 330 x 337 (at $X,$Y ${WIDTH}x$HEIGHT)" \
  test "$X,$Y ${WIDTH}x$HEIGHT" = "$((gx + gw - 360)),$((gy + 50)) 330x337"
DX=$X DY=$Y
# Unique colours in the dialog's list: 1 or 2 while it is empty.
list_colours() {
  /usr/bin/import -window root -crop 287x106+$((DX + 24))+$((DY + 203)) png:- |
    /usr/bin/convert png:- -format %k info:
}
empty=$(list_colours)
click_at $((DX + 23 + 8)) $((DY + 32 + 8))  # "清理浏览器缓存"
click_at $((DX + 24 + 80)) $((DY + 160 + 13))
xdotool type --delay 120 YE
click_at $((DX + 191 + 60)) $((DY + 156 + 17))
sleep 1
shot dialog-ye 330x337+"$DX"+"$DY"
check "with \"YE\" typed the button does nothing" test "$(list_colours)" = "$empty"
check "and the cache keeps its entries" test "$(cached "$site/game?ch=15&sid=1001")" -gt 0
click_at $((DX + 24 + 150)) $((DY + 160 + 13))
xdotool key End
xdotool type --delay 120 S
click_at $((DX + 191 + 60)) $((DY + 156 + 17))
wait_until '(( $(cached "$site/game?ch=15&sid=1001") + $(cached "$site/ch/15/login") == 0 ))' 300
check "with \"YES\" its button purges the game page from the disk cache" \
  test "$(cached "$site/game?ch=15&sid=1001")" = 0
check "and the login page" test "$(cached "$site/ch/15/login")" = 0
wait_until 'test "$(list_colours)" != "$empty"' 300
check "the dialog lists the result" test "$(list_colours)" != "$empty"
shot dialog 330x337+"$DX"+"$DY"
colours() {  # w h x y in the dialog: how many colours the screen shows there
  /usr/bin/import -window root -crop "$1x$2+$((DX + $3))+$((DY + $4))" png:- |
    /usr/bin/convert png:- -format %k info:
}
check "Label1 wraps inside its 288 pixels: nothing drawn right of it" \
  test "$(colours 17 38 312 76)" = 1
check "its caption takes a second line, as at -16 it must" test "$(colours 288 14 23 97)" -gt 1
shot dialog-place
# Its frame's close button is the window manager's; no frame without one.
e2e_start_wm "$out/play-wm.log"
wm_close "$dialog"
check "the dialog closes" bash -c "! xwininfo -id $dialog | grep -q IsViewable"
e2e_stop_wm
geometry
check "the game window stays where it was" test "$X,$Y ${WIDTH}x$HEIGHT" = "$CX,$CY ${W}x$H"
xdotool windowfocus "$win"
sleep 0.3
xdotool key F5
wait_log " /game?" 4 300
check "the next game request still carries the login cookie" bash -c "grep ' /game?' '$log' | tail -1 |
  grep -q 'GET /game?ch=15&sid=1001 200 session=1001 body=- cookie=talvor_login=1001$'"

section "退出"
open_menu && choose 4
wait_exit 100
check "退出 ends the client with exit code 0" test "$code" = 0

section "closed by the window manager"
client_start() {
  "$client" >>"$out/play-client.log" 2>&1 &
  app=$!
  end_at_exit
  find_launcher 300
}
e2e_start_wm "$out/play-wm.log"
loaded=$(seen "GET /ch/15/probe?overflow")
client_start
wait_log "GET /ch/15/probe?overflow" $((loaded + 1)) 300
wm_close "$win"
wait_exit 100
check "Alt+F4 on the launcher ends the client with exit code 0" test "$code" = 0
loaded=$(seen "GET /ch/15/probe?overflow")
client_start
wait_log "GET /ch/15/probe?overflow" $((loaded + 1)) 300
geometry
games=$(seen "probe?game=1")
click_at $((X + 893)) $((Y + 456))
wait_until 'test -n "$(named "^Talvor-V2\.0$")"' 300
game=$(named '^Talvor-V2\.0$')
check "the game is handed over again" test -n "$game"
wait_log "probe?game=1" $((games + 1)) 200
if [ -n "$game" ]; then wm_close "$game"; fi
wait_exit 100
check "Alt+F4 on the game window ends the client with exit code 0 (not a hidden client)" \
  test "$code" = 0
if [ -n "$other" ]; then
  other_key ctrl+alt+q
  check "the ended client left Ctrl+Alt+Q to the other program" test "$(other_got q+ctrl+alt)" = 2
fi
e2e_stop_wm
echo "-- done in $((SECONDS - started)) s"
if ((failures)); then tail -n 20 "$out/play-client.log"; fi
exit $((failures > 0))
