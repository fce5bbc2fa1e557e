#!/bin/bash
# Runs the GTK backend tests built by the linux preset: the table tests of its pure parts
# (units), and the smoke program, driven under a private Xvfb with xdotool: window geometry and
# decorations, the colour-key shape, a click through a hole, move and resize drags by the host's
# hit-test, keys through the message hook and the dialog manager, standard controls, a page
# popup and the page-object checks the program runs itself; a web process killed under a
# browser (the crash program checks itself); the client's mute over its web views (the audio
# program checks itself); which hidden pages keep their timers (the awake program checks
# itself); desktop-wide keys against another X client (the global_keys program checks itself);
# then the playing program: a popup menu chosen by a click, a notification-area icon with and
# without an XEmbed tray (trayer) on a session bus without a StatusNotifier watcher, the URL
# cache purge against a loopback server, the plug-in folder and debugger output. Leaves screenshots in $OUT.
#   tests/gtk/backend/run.sh <folder with gtk_backend_smoke and gtk_backend_units>
set -u
source "$(dirname "$0")/../../support/scaffold.sh"
BIN=${1:?usage: run.sh <folder with gtk_backend_smoke and gtk_backend_units>}
OUT=${OUT:-$(mktemp -d /tmp/talvor-gtk-smoke.XXXXXX)}
mkdir -p "$OUT"
ASAN_OPTIONS=detect_leaks=0 "$BIN/gtk_backend_units" || exit 1

# --- run ---
failures=0
check() {  # check "what" command...
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then echo "ok     $what"; else echo "FAILED $what"; failures=$((failures + 1)); fi
}
logged() {  # logged pattern seconds: waits for the smoke program to log the pattern
  wait_for $(($2 * 10)) grep -q -- "$1" "$OUT/smoke.log"
}
window_shown() {  # window_shown title-regex: waits up to 15 s for it to be mapped; prints its id
  local title=$1
  wait_until 'xdotool search --onlyvisible --name "$title" 2>/dev/null | head -1 | grep .' 150
}
pixel() { /usr/bin/convert "$OUT/shot.png" -format "%[pixel:p{$1,$2}]" info:; }
pixel_of() { /usr/bin/convert "$OUT/$1.png" -format "%[pixel:p{$2,$3}]" info:; }

rm -f "$OUT/smoke.log"
start_display 1280x800x24 || exit 1
export NO_AT_BRIDGE=1 GDK_BACKEND=x11 LIBGL_ALWAYS_SOFTWARE=1 WEBKIT_DISABLE_COMPOSITING_MODE=1
export ASAN_OPTIONS=detect_leaks=0 XDG_CACHE_HOME="$OUT/cache" XDG_DATA_HOME="$OUT/data"
"$BIN/gtk_backend_smoke" >"$OUT/smoke.log" 2>"$OUT/smoke.err" &
APP=$!
end_at_exit

check "program ready (page checks done)" logged READY 60
# The page closes its popup 12 s after opening it.
P=$(window_shown '^popup$')
check "window.open made a window of its own" test -n "$P"
[ -n "$P" ] && check "popup sized from the page's features" \
  grep -q -- '-geometry 220x120+700+450' <<<"$(xwininfo -id "$P")"
sleep 0.5
W=$(xdotool search --name '^Smoke keyed form$' | head -1)
info=$(xwininfo -id "$W")
check "form mapped" grep -q 'Map State: IsViewable' <<<"$info"
check "form at 100,100" grep -q 'Absolute upper-left X:  100' <<<"$info"
check "form 400x300" grep -q -- '-geometry 400x300' <<<"$info"
check "no decorations asked for" grep -q '0x2, 0x0' <<<"$(xprop -id "$W" _MOTIF_WM_HINTS)"
check "shape = caption block + panel + grip" grep -q 'Window shape extents:  380x280+20+20' \
  <<<"$(xwininfo -shape -id "$W")"

xdotool mousemove 267 255 click 1        # the page's text box, inside the panel
check "hook names the browser for a click on the page" logged 'hook button on browser' 15

xdotool mousemove 150 150 mousedown 1 sleep 0.2 mousemove 200 190 sleep 0.2 \
  mousemove 250 230 sleep 0.2 mouseup 1
sleep 0.5
check "drag by HTCAPTION moved the window" grep -q 'Absolute upper-left X:  200' \
  <<<"$(xwininfo -id "$W")"
check "library told of the move" logged 'form moved 200 180' 15

xdotool mousemove 599 479 mousedown 1 sleep 0.2 mousemove 620 500 sleep 0.2 \
  mousemove 639 509 sleep 0.2 mouseup 1
sleep 0.5
check "drag by HTBOTTOMRIGHT resized the window" grep -q -- '-geometry 440x330' \
  <<<"$(xwininfo -id "$W")"
check "library told of the size" logged 'form sized 440 330' 15
check "shape follows the new size" grep -q 'Window shape extents:  420x310+20+20' \
  <<<"$(xwininfo -shape -id "$W")"

for via in frame-link meta-refresh open-self; do
  check "hand-off by $via reaches BeforeNavigate2" \
    logged "handoff client://loadgame|http://127.0.0.1:9/game?via=$via post='' headers=''" 15
done
check "a form posted by script hands its body and content type over" \
  logged "handoff client://loadgame|http://127.0.0.1:9/game?via=form-post post='a=1+2&b=%26%E4%B8%AD' headers='Content-Type: application/x-www-form-urlencoded" 15
check "location.href to a hand-off address fails in the page" \
  logged "TitleChange location: SyntaxError" 15


import -window root "$OUT/shot.png"
check "hole shows the window below" test "$(pixel 400 310)" = "srgb(128,128,128)"
check "caption block is opaque" test "$(pixel 300 230)" = "srgb(176,48,48)"
check "overlay square drawn" test "$(pixel 555 225)" = "srgb(0,192,0)"
check "page shown inside the panel" test "$(pixel 400 380)" = "srgb(204,255,204)"
check "panel clips the browser" test "$(pixel 219 380)" = "srgb(128,128,128)"
check "resize grip at the new corner" test "$(pixel 635 505)" = "srgb(48,48,176)"

xdotool type --delay 50 abc
xdotool key F5 F9
check "keys reach the hook with the browser as target" logged 'key 65 on browser down=1' 15
check "dialog manager delivered the key" grep -q 'dialog manager delivered 67' "$OUT/smoke.log"
check "typed text reached the page" logged "box holds 'abc'" 15
check "F5 seen by the hook" grep -q 'key 116 on browser' "$OUT/smoke.log"
xdotool key F7 sleep 0.1 key F6
logged 'slow call answered' 30
check "input is not held while a page request is owed" test \
  "$(grep -o -e 'slow call sent' -e 'slow call answered' -e 'key 117' "$OUT/smoke.log" | tr '\n' ,)" \
  = "slow call sent,key 117,slow call answered,"
sleep 0.5
import -window root "$OUT/shot2.png"
check "Invalidate dropped the overlay" test \
  "$(/usr/bin/convert "$OUT/shot2.png" -format '%[pixel:p{555,225}]' info:)" = "srgb(176,48,48)"

xdotool key F2
check "message box shown" window_shown '^Smoke box$'
xdotool key Return
check "message box closed by its button" logged 'message box closed' 15
check "page closed its popup" wait_until '[ -z "$(xdotool search --name "^popup$" 2>/dev/null)" ]' 300

xdotool key F3
M=$(window_shown '^Smoke modal$')
check "modal dialog shown" test -n "$M"
check "modal dialog owned by the form" grep -q 'window id' <<<"$(xprop -id "${M:-$W}" WM_TRANSIENT_FOR)"
check "modal dialog has the size it was given, though not resizable" \
  grep -q 'Width: 200' <<<"$(xwininfo -id "${M:-$W}")"
check "and its height" grep -q 'Height: 120' <<<"$(xwininfo -id "${M:-$W}")"
xdotool mousemove 300 230 mousedown 1 sleep 0.2 mousemove 340 260 sleep 0.2 mouseup 1
sleep 0.3
check "other forms take no input while modal" grep -q 'Absolute upper-left X:  200' \
  <<<"$(xwininfo -id "$W")"
xdotool mousemove 750 150 click 1
check "modal loop ended by EndModal" logged 'modal ended' 15

# Title-bar panel at form 300,70: WM_SYSCOMMAND SC_MOVE from its press moves the form.
xdotool mousemove 520 270 mousedown 1 sleep 0.2 mousemove 500 260 sleep 0.2 \
  mousemove 480 250 sleep 0.2 mouseup 1
sleep 0.5
check "SC_MOVE from a panel press moved the form" grep -q 'Absolute upper-left X:  160' \
  <<<"$(xwininfo -id "$W")"
check "keys still reach the form after the dialogs" bash -c \
  "xdotool key F9; sleep 0.5; grep -c 'key 120' '$OUT/smoke.log' | grep -q 2"

# Clicks on the catcher activate and raise it, so these come last.
xdotool mousemove 360 290 click 1        # aqua: a hole of the keyed form (now at 160,160)
check "click in a hole reaches the window below" logged 'catcher down 310 240' 15
check "hook saw the click on the catcher" grep -q 'hook button on catcher' "$OUT/smoke.log"
xdotool mousemove 90 72 click 1
check "button click is WM_COMMAND BN_CLICKED" logged 'command 3 code 0' 15
xdotool mousemove 75 100 click 1
check "check box click is BN_CLICKED, unticked" logged 'command 4 code 0 checked=0' 15
xdotool mousemove 120 130 click 1 sleep 0.3 type xy
check "edit focus is WM_SETFOCUS" logged 'focus to 2' 15
check "edit typing is EN_CHANGE" logged "command 2 code 768 checked=0 text='xy'" 15
xdotool mousemove 100 160 click 1
check "list selection is LBN_SELCHANGE" logged 'command 5 code 1' 15

xdotool key Escape
check "message loop ended by Quit" logged 'DONE failures=0' 15
wait "$APP"
check "program exit code 0" test $? -eq 0
grep '^CHECK' "$OUT/smoke.log"
grep -c '^CHECK FAILED' "$OUT/smoke.log" >/dev/null && failures=$((failures + 1))
# --- a web process killed under a browser (crash) ---
"$BIN/gtk_backend_crash" >"$OUT/crash.log" 2>&1
check "crash: the browser outlives its killed web process" grep -q 'DONE failures=0' "$OUT/crash.log"
grep '^CHECK' "$OUT/crash.log"
# --- the client's mute over every web view (audio) ---
"$BIN/gtk_backend_audio" >"$OUT/audio.log" 2>&1
check "audio: every view follows the client's mute" grep -q 'DONE failures=0' "$OUT/audio.log"
grep '^CHECK' "$OUT/audio.log"

# --- which pages keep their timers while hidden (awake) ---
"$BIN/gtk_backend_awake" >"$OUT/awake.log" 2>&1
check "awake: only the page asked for ticks on while hidden" grep -q 'DONE failures=0' "$OUT/awake.log"
grep '^CHECK' "$OUT/awake.log"

# --- keys taken from the whole desktop (global_keys) ---
"$BIN/gtk_backend_global_keys" >"$OUT/global_keys.log" 2>&1
check "global keys: taken, held and released against another X client" \
  grep -q 'DONE failures=0' "$OUT/global_keys.log"
grep '^CHECK' "$OUT/global_keys.log"
# --- the game window's extras (playing) ---
play() {  # play mode: runs the playing program in the background, its output in $OUT/<mode>.log
  ${PLAY_BUS:-} "$BIN/gtk_backend_playing" "$1" >"$OUT/$1.log" 2>"$OUT/$1.err" &
  APP=$!
  end_at_exit
}
play_wait() {  # play_wait mode pattern seconds
  wait_for $(($3 * 10)) grep -q -- "$2" "$OUT/$1.log"
}

play menu
check "menu: form ready" play_wait menu READY 30
sleep 0.5
xdotool mousemove 200 150 click 1
check "menu shown at the click" play_wait menu 'menu shown at 200 150' 15
sleep 0.5
import -window root "$OUT/menu.png"
check "menu drawn at the point" test "$(pixel_of menu 203 153)" != "srgb(32,128,32)"
xdotool mousemove 245 192 click 1        # "Hide", the third item (after the separator)
check "clicked item chosen after the menu closed" play_wait menu 'chosen 2' 15
wait "$APP"
play menu-late
check "menu without an input event shown" play_wait menu-late 'menu shown at 200 150' 30
sleep 0.5
xdotool mousemove 245 192 click 1
check "menu without an input event takes the click" play_wait menu-late 'chosen 2' 15
wait "$APP"
check "menu without an input event: no GTK warning" test ! -s "$OUT/menu-late.err"

# A session bus of its own without a StatusNotifier watcher (tray_sni.sh has one): the icon
# goes to the XEmbed tray whatever the desktop running the tests offers.
PLAY_BUS="dbus-run-session --"
play tray
wait "$APP"
check "no tray manager: no notification area" grep -q 'tray available=0' "$OUT/tray.log"
trayer --edge top --align right --widthtype request --height 24 --SetDockType false \
  >/dev/null 2>&1 &
TRAYER=$!
end_at_exit
trayer_up() { xwininfo -root -tree | grep -q '"panel": ("panel" "trayer")'; }
wait_for 50 trayer_up
play tray
check "tray manager: notification area available" play_wait tray 'tray available=1' 30
check "icon shown" play_wait tray READY 15
sleep 1
geometry=$(xwininfo -root -tree | grep '"panel": ("panel" "trayer")' | grep -o '[0-9]*x[0-9]*+[0-9]*+[0-9]*')
IFS='x+' read -r tw th tx ty <<<"$geometry"
xdotool mousemove $((tx + tw / 2)) $((ty + th / 2)) click 1
check "click on the icon calls back" play_wait tray 'tray click' 15
xdotool sleep 0.5 click --repeat 2 --delay 80 1
check "double click on the icon calls back" play_wait tray 'tray dblclick' 15
xdotool sleep 0.5 click 3
check "right click asks for the menu at the pointer" \
  play_wait tray "tray menu at $((tx + tw / 2)) $((ty + th / 2))" 15
wait "$APP"
stop "$TRAYER"
PLAY_BUS=

play cache
check "cache: purge checks done" play_wait cache DONE 90
wait "$APP"
check "cache program exit code 0" test $? -eq 0

"$BIN/gtk_backend_playing" busy >"$OUT/busy.log" 2>&1
check "busy pointer checks pass" grep -q 'DONE failures=0' "$OUT/busy.log"

"$BIN/gtk_backend_playing" paint >"$OUT/paint.log" 2>&1
check "child windows: nothing painted under them" grep -q 'DONE failures=0' "$OUT/paint.log"

mkdir -p "$OUT/home/.macromedia/Flash_Player"
HOME=$OUT/nohome "$BIN/gtk_backend_playing" queries >"$OUT/queries.log" 2>&1
check "no plug-in folder without one" grep -q 'plug-in folder (none)' "$OUT/queries.log"
HOME=$OUT/home G_MESSAGES_DEBUG=talvor "$BIN/gtk_backend_playing" queries >"$OUT/queries.log" 2>&1
check "plug-in folder found" grep -q "plug-in folder $OUT/home/.macromedia/Flash_Player" \
  "$OUT/queries.log"
check "debugger output is a debug message of our domain" \
  grep -q 'talvor-DEBUG.*debug output reaches the log' "$OUT/queries.log"
grep -h '^CHECK' "$OUT/menu.log" "$OUT/tray.log" "$OUT/cache.log" "$OUT/busy.log" "$OUT/paint.log"
grep -hc '^CHECK FAILED' "$OUT/cache.log" >/dev/null && failures=$((failures + 1))

echo "screenshots: $OUT/shot.png $OUT/menu.png; log: $OUT/smoke.log; failures: $failures"
[ "$failures" -eq 0 ]
