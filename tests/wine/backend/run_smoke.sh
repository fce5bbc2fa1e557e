#!/bin/bash
# Runs BackendSmoke.exe (built by the windows preset) under Wine on a private Xvfb, checking
# with real X input: window placement, colour-key hole, caption drag, control notifications,
# a modal loop, browser events, popup menus, the notification-area icon in Wine's own tray
# window, a purge of the real WinINet URL cache and a clean exit with code 0.
#   tests/wine/backend/run_smoke.sh BackendSmoke.exe [work-dir]
# TALVOR_WINE_PRISTINE: a pristine prefix to copy (tests/wine/prefix.sh).
set -u
source "$(dirname "$0")/../program.sh"
wine_program_begin "${1:?usage: run_smoke.sh BackendSmoke.exe [work-dir]}" "${2:-}" || exit 1
xsetroot -solid '#808080'

# --- run ------------------------------------------------------------------------------------
LOG="$WORK/smoke.log"
rm -f "$LOG"
wine "$EXE" "$(winepath -w "$LOG")" > "$WORK/wine.log" 2>&1 &
APP=$!
end_at_exit

wait_log() {  # pattern [seconds]
  wait_for $((${2:-20} * 10)) grep -q -- "$1" "$LOG" 2> /dev/null
}
pixel() {  # x y -> rrggbb of the screen
  import -window root -display "$DISPLAY" "$WORK/shot.png" 2> /dev/null
  /usr/bin/convert "$WORK/shot.png" -format '%[hex:p{'"$1,$2"'}]' info: | cut -c1-6
}
geometry() {  # -> "x y w h" of the form
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  echo "$X $Y $WIDTH $HEIGHT"
}
click() {  # form-relative x y
  xdotool mousemove $((FX + $1)) $((FY + $2)) click 1
  sleep 0.5
}

wait_log '^shown' 60 || fail "form not shown (log: $(cat "$LOG" 2> /dev/null))"
WIN=$(xdotool search --sync --onlyvisible --name '^TalvorSmoke$' | head -n1)
sleep 1
read -r FX FY FW FH <<< "$(geometry)"
[ "$FX $FY $FW $FH" = "100 100 400 300" ] && pass "form at 100,100 size 400x300" ||
  fail "form geometry $FX $FY $FW $FH"
import -window root -display "$DISPLAY" "$WORK/screen-start.png"
surface=$(pixel $((FX + 300)) $((FY + 40)))
[ "$surface" = "203040" ] && pass "opaque surface painted" || fail "opaque surface is $surface"
hole=$(pixel $((FX + 20)) $((FY + 150)))
[ "$hole" = "808080" ] && pass "colour key shows the root window" || fail "hole pixel $hole"

drag() {  # form-relative x y, then dx dy in ten steps
  xdotool mousemove $((FX + $1)) $((FY + $2)) mousedown 1
  for i in $(seq 1 10); do
    xdotool mousemove $((FX + $1 + i * $3 / 10)) $((FY + $2 + i * $4 / 10))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 1
}
drag 300 20 100 50
read -r FX FY FW FH <<< "$(geometry)"
[ "$FX $FY" = "200 150" ] && pass "dragging the opaque part moved the form to 200,150" ||
  fail "after drag form at $FX,$FY"
grep -q '^moved 200 150' "$LOG" && pass "host saw WM_MOVE" || fail "no WM_MOVE to 200,150"

drag 100 120 60 40
read -r FX FY FW FH <<< "$(geometry)"
[ "$FX $FY" = "260 190" ] && grep -q '^panel system move returned' "$LOG" &&
  pass "BeginSystemDrag from a child panel moved the form to 260,190" ||
  fail "after panel drag form at $FX,$FY"

click 110 172
grep -q '^button notification 0' "$LOG" && pass "button BN_CLICKED" || fail "no BN_CLICKED"
click 70 235
grep -q '^checkbox notification 0 checked=1' "$LOG" && pass "check box BN_CLICKED, checked" ||
  fail "no check box notification"
click 120 205
xdotool type --delay 100 'ab'
sleep 0.5
grep -q '^edit notification 768 text=.*ab' "$LOG" && pass "edit EN_CHANGE" || fail "no EN_CHANGE"
click 220 227
grep -q '^listbox notification 1' "$LOG" && pass "list box LBN_SELCHANGE" || fail "no LBN_SELCHANGE"

grep -q '^browser created' "$LOG" && pass "browser control created" ||
  fail "browser: $(grep '^browser' "$LOG")"
grep -q '^BeforeNavigate2 about:blank frame=top' "$LOG" && pass "BeforeNavigate2 about:blank" ||
  fail "no BeforeNavigate2 for about:blank"
grep -q '^BeforeNavigate2 about:cancel-me .*post=3' "$LOG" &&
  pass "BeforeNavigate2 with post data" || fail "no BeforeNavigate2 with post data"
grep -q '^get LocationURL = about:blank' "$LOG" && grep -q '^get Busy = False' "$LOG" &&
  pass "properties read by name through IDispatch" || fail "IDispatch property reads"
grep -q '^Application in-place active object: yes' "$LOG" &&
  pass "Application answers for IOleInPlaceActiveObject" || fail "no in-place active object"
grep -q "^get NoSuchProperty raised EOleError: 页面中找不到“NoSuchProperty”" "$LOG" &&
  pass "unknown name raises EOleError" || fail "unknown name did not raise"

drag 397 297 -300 -250
read -r FX FY FW FH <<< "$(geometry)"
[ "$FW $FH" = "200 150" ] && grep -q '^sized 200 150' "$LOG" &&
  pass "corner resize stops at the minimum size 200x150" || fail "after resize $FW x $FH"

xdotool windowfocus --sync "$WIN" key M
wait_log '^modal begin' 30 && pass "modal loop entered" || fail "no modal loop"
DLG=$(xdotool search --sync --onlyvisible --name '^SmokeDialog$' | head -n1)
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$DLG")"
grep -q '^dialog bounds 150,150 240x120' "$LOG" && [ "$WIDTH" -gt 240 ] && [ "$HEIGHT" -gt 120 ] &&
  pass "dialog frame is added outside its 240x120 client size" ||
  fail "dialog $(grep '^dialog bounds' "$LOG"), X window ${WIDTH}x$HEIGHT"
import -window root -display "$DISPLAY" "$WORK/screen-modal.png"
xdotool windowfocus --sync "$DLG" key Escape
wait_log '^modal end' 30 && pass "EndModal left the nested loop" || fail "modal loop did not end"

# --- URL cache, popup menu, notification-area icon --------------------------------------------
grep -q '^cache before .* seeded listed 4/4, cookie listed 1, grew past 4096 1$' "$LOG" &&
  pass "seeded cache entries listed, the long one after growing the buffer" ||
  fail "$(grep '^cache' "$LOG" | head -n1)"
[ "$(grep -c '^cache entry type 1048576 Cookie:[^ ]*@127.0.0.1/$' "$LOG")" -ge 2 ] &&
  pass "cookies (committed and set through InternetSetCookieW) carry the cookie type flag" ||
  fail "cookie entries: $(grep '^cache entry' "$LOG" | tr '\n' '|')"
grep -q '^cache purge deleted=[1-9][0-9]* failed=0 gone=0 cookiesKept=[1-9][0-9]* enumerationError=none$' \
  "$LOG" && grep -q '^cache after .* seeded left 0, cookie kept 1, counts truthful 1$' "$LOG" &&
  pass "purge removed the ordinary entries, kept the cookie, counted truthfully" ||
  fail "purge: $(grep '^cache purge\|^cache after' "$LOG" | tr '\n' ' ')"
grep -q '^flash storage folder C:\\users\\.*\\AppData\\Roaming\\Macromedia\\Flash Player$' "$LOG" &&
  pass "plug-in storage folder under the roaming application data" ||
  fail "$(grep '^flash storage' "$LOG")"
grep -q '^folder removal 0 then 1 exists=0$' "$LOG" &&
  pass "a folder tree with a read-only file is removed; a second removal finds nothing" ||
  fail "$(grep '^folder removal' "$LOG")"

xdotool windowfocus --sync "$WIN" key P
wait_log '^menu popup' 30
sleep 1
import -window root -display "$DISPLAY" "$WORK/screen-menu.png"
xdotool key Escape
wait_log '^menu returned' 30 && ! grep -q '^menu chosen' "$LOG" &&
  pass "Escape closed the popup menu without a choice" || fail "popup menu did not close on Escape"
xdotool windowfocus --sync "$WIN" key P
sleep 1.5
xdotool key Down Down Return
wait_log '^menu chosen' 30
[ "$(grep '^menu ' "$LOG" | tail -n 3 | tr '\n' '|')" = "menu popup|menu chosen 1|menu returned|" ] &&
  pass "second item chosen with the keyboard, reported once the menu closed" ||
  fail "popup menu: $(grep '^menu ' "$LOG" | tr '\n' '|')"

TRAY=$(xdotool search --onlyvisible --name '^Wine System Tray$' | head -n1)
if [ -z "$TRAY" ]; then
  grep -q '^notification area available=0' "$LOG" && pass "no tray window, none reported" ||
    fail "notification area reported without Wine's tray window"
else
  grep -q '^notification area available=1' "$LOG" && pass "Wine's tray window counts as the notification area" ||
    fail "Wine shows a tray window but none was reported"
  eval "$(xdotool getwindowgeometry --shell "$TRAY")"
  # Wine's tray window puts the first icon at the left of its client area, below the caption.
  IX=$((X + 13)) IY=$((Y + HEIGHT - 13))
  icon=$(pixel $IX $IY)
  [ "$icon" = "E02020" ] && pass "tray icon drawn from our pixels" || fail "tray icon pixel $icon"
  xdotool mousemove $IX $IY click 1
  wait_log '^tray click' 30 && pass "click on the tray icon" || fail "no tray click"
  sleep 0.5
  xdotool click --repeat 2 --delay 80 1
  wait_log '^tray dblclick' 30 && pass "double click on the tray icon" || fail "no tray double click"
  sleep 0.5
  xdotool click 3
  wait_log '^tray menu popup at' 30 && sleep 1
  import -window root -display "$DISPLAY" "$WORK/screen-tray-menu.png"
  # The menu opens at the pointer; its first item is just below it.
  xdotool mousemove $((IX + 32)) $((IY + 14)) click 1
  wait_log '^tray menu returned' 30
  [ "$(grep '^tray menu' "$LOG" | tail -n 2 | tr '\n' '|')" = "tray menu chosen 0|tray menu returned|" ] &&
    pass "right click opened the icon's menu, its first item chosen with the mouse" ||
    fail "tray menu: $(grep '^tray menu' "$LOG" | tr '\n' '|')"
fi

xdotool windowfocus --sync "$WIN" key F5
wait_log '^browser focused=1' 30 && pass "browser took the focus" || fail "browser not focused"
xdotool key K
wait_log '^dialog manager took key 75, accelerator ' 30 &&
  grep -q '^dialog manager took key 75, accelerator False, TranslateAccel 0$' "$LOG" &&
  pass "dialog manager and accelerator translation (by name and in-place) for a key in the browser" ||
  fail "key in the browser did not reach the dialog manager"

import -window root -display "$DISPLAY" "$WORK/screen-end.png"
xdotool windowfocus --sync "$WIN" key Escape
if wait_exit 100 "$APP"; then
  [ "$code" = 0 ] && pass "process exited with 0" || fail "exit code $code"
else
  fail "process still running after Escape"
fi
grep -q '^loop ended' "$LOG" && pass "message loop ended on Quit" || fail "loop did not end"
grep -q '^final location about:blank$' "$LOG" && pass "Cancel from BeforeNavigate2 kept about:blank" ||
  fail "$(grep '^final location' "$LOG")"

echo "log: $LOG; screenshots: $WORK/screen-start.png $WORK/screen-end.png"
[ "$failures" = 0 ] && echo "ALL PASSED" || echo "$failures FAILED"
exit $((failures > 0))
