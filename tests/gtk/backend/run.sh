#!/bin/bash
# Builds the GTK backend smoke program (with ASan/UBSan) and drives it under a private Xvfb
# with xdotool: window geometry and decorations, the colour-key shape, a click through a hole,
# a drag by the host's HTCAPTION, keys through the message hook and the dialog manager, and the
# page-object checks the program runs itself. Leaves a screenshot in $OUT/shot.png.
set -u
ROOT=$(cd "$(dirname "$0")/../../.." && pwd)
OUT=${OUT:-/tmp/talvor-gtk-smoke}
mkdir -p "$OUT/obj"
PKGS="gtk+-3.0 webkit2gtk-4.1"
CXXFLAGS="-std=c++20 -Wall -Wextra -Werror -g -O1 -fsanitize=address,undefined -I$ROOT $(pkg-config --cflags $PKGS)"
SOURCES=("$ROOT"/platform/gtk/*.cpp "$ROOT/ui/Types.cpp" "$ROOT/ui/Automation.cpp"
         "$ROOT/ui/graphics/PixelCanvas.cpp" "$ROOT/tests/gtk/backend/smoke.cpp")

# --- build: objects are redone when their source or any header is newer ---
newest_header=$(find "$ROOT/platform/gtk" "$ROOT/ui" -name '*.h' -printf '%T@\n' | sort -n | tail -1)
objects=()
todo=()
for src in "${SOURCES[@]}"; do
  obj="$OUT/obj/$(echo "${src#$ROOT/}" | tr / _).o"
  objects+=("$obj")
  if [ ! -e "$obj" ] || [ "$src" -nt "$obj" ] ||
     [ "$(stat -c %Y "$obj")" -lt "${newest_header%.*}" ]; then
    todo+=("$src|$obj")
  fi
done
if [ ${#todo[@]} -gt 0 ]; then
  printf '%s\n' "${todo[@]}" |
    xargs -P 2 -I{} sh -c 'src=${1%%|*}; obj=${1##*|}; g++ $2 -c "$src" -o "$obj" || exit 255' _ {} "$CXXFLAGS" ||
    { echo "build failed"; exit 2; }
fi
g++ -fsanitize=address,undefined "${objects[@]}" -o "$OUT/smoke" $(pkg-config --libs $PKGS) ||
  { echo "link failed"; exit 2; }

# --- run ---
failures=0
check() {  # check "what" command...
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then echo "ok     $what"; else echo "FAILED $what"; failures=$((failures + 1)); fi
}
wait_for() {  # wait_for pattern seconds
  local i
  for ((i = 0; i < $2 * 10; i++)); do grep -q -- "$1" "$OUT/smoke.log" && return 0; sleep 0.1; done
  return 1
}
pixel() { /usr/bin/convert "$OUT/shot.png" -format "%[pixel:p{$1,$2}]" info:; }

rm -f "$OUT/display" "$OUT/smoke.log"
Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset 3>"$OUT/display" 2>/dev/null &
XVFB=$!
for _ in $(seq 50); do [ -s "$OUT/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$OUT/display")
export NO_AT_BRIDGE=1 GDK_BACKEND=x11 LIBGL_ALWAYS_SOFTWARE=1 WEBKIT_DISABLE_COMPOSITING_MODE=1
export ASAN_OPTIONS=detect_leaks=0 XDG_CACHE_HOME="$OUT/cache" XDG_DATA_HOME="$OUT/data"
"$OUT/smoke" >"$OUT/smoke.log" 2>"$OUT/smoke.err" &
APP=$!
cleanup() { kill "$APP" 2>/dev/null; kill "$XVFB" 2>/dev/null; }
trap cleanup EXIT

check "program ready (page checks done)" wait_for READY 60
sleep 0.5
W=$(xdotool search --name '^Smoke keyed form$' | head -1)
info=$(xwininfo -id "$W")
check "form mapped" grep -q 'Map State: IsViewable' <<<"$info"
check "form at 100,100" grep -q 'Absolute upper-left X:  100' <<<"$info"
check "form 400x300" grep -q -- '-geometry 400x300' <<<"$info"
check "no decorations asked for" grep -q '0x2, 0x0' <<<"$(xprop -id "$W" _MOTIF_WM_HINTS)"
check "shape = caption block + panel" grep -q 'Window shape extents:  360x260+20+20' \
  <<<"$(xwininfo -shape -id "$W")"

xdotool mousemove 300 230 click 1        # aqua between caption block and panel
check "click in a hole reaches the window below" wait_for 'catcher down 250 180' 5
check "hook saw the click on the catcher" grep -q 'hook button on catcher' "$OUT/smoke.log"
xdotool mousemove 267 255 click 1        # the page's text box, inside the panel
check "hook names the browser for a click on the page" wait_for 'hook button on browser' 5

xdotool mousemove 150 150 mousedown 1 sleep 0.2 mousemove 200 190 sleep 0.2 \
  mousemove 250 230 sleep 0.2 mouseup 1
sleep 0.5
check "drag by HTCAPTION moved the window" grep -q 'Absolute upper-left X:  200' \
  <<<"$(xwininfo -id "$W")"
check "library told of the move" wait_for 'form moved 200 180' 5

xdotool mousemove 599 479 mousedown 1 sleep 0.2 mousemove 620 500 sleep 0.2 \
  mousemove 639 509 sleep 0.2 mouseup 1
sleep 0.5
check "drag by HTBOTTOMRIGHT resized the window" grep -q -- '-geometry 440x330' \
  <<<"$(xwininfo -id "$W")"
check "library told of the size" wait_for 'form sized 440 330' 5
check "shape follows the new size" grep -q 'Window shape extents:  420x310+20+20' \
  <<<"$(xwininfo -shape -id "$W")"

P=$(xdotool search --name '^popup$' | head -1)
check "window.open made a window of its own" test -n "$P"
check "popup sized from the page's features" grep -q -- '-geometry 220x120+700+450' \
  <<<"$(xwininfo -id "${P:-0}")"

import -window root "$OUT/shot.png"
check "hole shows the window below" test "$(pixel 400 310)" = "srgb(128,128,128)"
check "caption block is opaque" test "$(pixel 300 230)" = "srgb(176,48,48)"
check "overlay square drawn" test "$(pixel 555 225)" = "srgb(0,192,0)"
check "page shown inside the panel" test "$(pixel 400 380)" = "srgb(204,255,204)"
check "panel clips the browser" test "$(pixel 219 380)" = "srgb(128,128,128)"
check "resize grip at the new corner" test "$(pixel 635 505)" = "srgb(48,48,176)"

xdotool mousemove 90 72 click 1
check "button click is WM_COMMAND BN_CLICKED" wait_for 'command 3 code 0' 5
xdotool mousemove 75 100 click 1
check "check box click is BN_CLICKED, unticked" wait_for 'command 4 code 0 checked=0' 5
xdotool mousemove 120 130 click 1 sleep 0.3 type xy
check "edit focus is WM_SETFOCUS" wait_for 'focus to 2' 5
check "edit typing is EN_CHANGE" wait_for "command 2 code 768 checked=0 text='xy'" 5
xdotool mousemove 100 160 click 1
check "list selection is LBN_SELCHANGE" wait_for 'command 5 code 1' 5

xdotool key F2
sleep 1
check "message box shown" xdotool search --name '^Smoke box$'
xdotool key Return
check "message box closed by its button" wait_for 'message box closed' 5

xdotool mousemove 367 335 click 1 sleep 0.3  # the page's text box again (the form moved)
xdotool type --delay 50 abc
xdotool key F5 F9
check "keys reach the hook with the browser as target" wait_for 'key 65 on browser down=1' 5
check "dialog manager delivered the key" grep -q 'dialog manager delivered 67' "$OUT/smoke.log"
check "typed text reached the page" wait_for "box holds 'abc'" 5
check "F5 seen by the hook" grep -q 'key 116 on browser' "$OUT/smoke.log"

sleep 0.5
import -window root "$OUT/shot2.png"
check "Invalidate dropped the overlay" test \
  "$(/usr/bin/convert "$OUT/shot2.png" -format '%[pixel:p{555,225}]' info:)" = "srgb(176,48,48)"
check "page closed its popup" test -z "$(xdotool search --name '^popup$')"

xdotool key Escape
check "message loop ended by Quit" wait_for 'DONE failures=0' 10
wait "$APP"
check "program exit code 0" test $? -eq 0
grep '^CHECK' "$OUT/smoke.log"
grep -c '^CHECK FAILED' "$OUT/smoke.log" >/dev/null && failures=$((failures + 1))
echo "screenshot: $OUT/shot.png; log: $OUT/smoke.log; failures: $failures"
[ "$failures" -eq 0 ]
