#!/usr/bin/env bash
# The Windows client under Wine and Xvfb, driven with real mouse input: it starts, shows the
# launcher, answers hit-tests by its rule, and its close button ends it with exit code 0.
# Wine has no HTML engine here, so page content is checked on the other platforms.
# $1: Talvor.exe
set -uo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup.sh
exe=$1
out=build/e2e
mkdir -p "$out"
[ -f "$exe" ] || { echo "FAILED: $exe not built"; exit 1; }

export WINEPREFIX=$(mktemp -d) WINEDEBUG=-all
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
}
trap 'wineserver -k 2>/dev/null; cleanup; rm -rf "$WINEPREFIX"' EXIT
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
near() { local d=$(($1 - $2)); ((d >= -4 && d <= 4)); }

talvor_start_xvfb || exit 1
pids+=("$XVFB_PID")
# No Mono or Gecko installer prompts while the prefix is made.
WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -w

wine "$exe" &
app=$!
pids=("$app" "${pids[@]}")

win=""
for _ in $(seq 600); do
  win=$(xdotool search --onlyvisible --name '^Talvor1\.0$' 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.1
done
check "the launcher appears with its caption" test -n "$win"
[ -n "$win" ] || exit 1
sleep 2
geometry() { eval "$(xdotool getwindowgeometry --shell "$win")"; }
geometry
check "the launcher is 1134 x 691" test "$WIDTH" = 1134 -a "$HEIGHT" = 691
/usr/bin/import -window root "$out/wine-launcher.png"

under() {
  xdotool mousemove "$1" "$2"
  sleep 0.3
  eval "$(xdotool getmouselocation --shell)"
  echo "$WINDOW"
}
check "a hole in the launcher lets the pointer through" test "$(under $((X + 5)) $((Y + 5)))" != "$win"

# Drag the background: Windows asks the launcher's rule (caption), and the window follows.
x0=$X y0=$Y
xdotool mousemove $((x0 + 120)) $((y0 + 400))
sleep 0.3
xdotool mousedown 1
for step in 1 2 3 4 5; do
  sleep 0.15
  xdotool mousemove $((x0 + 120 + step * 20)) $((y0 + 400 + step * 10))
done
sleep 0.3
xdotool mouseup 1
sleep 0.8
geometry
check "dragging the background moves the launcher" near "$X" $((x0 + 100))
check "the launcher moved down with the pointer" near "$Y" $((y0 + 50))

/usr/bin/import -window root "$out/wine-launcher-moved.png"

xdotool mousemove $((X + 1050 + 18)) $((Y + 60 + 18))
sleep 0.3
xdotool mousedown 1
sleep 0.15
xdotool mouseup 1
code=""
for _ in $(seq 200); do
  if ! kill -0 "$app" 2>/dev/null; then wait "$app"; code=$?; break; fi
  sleep 0.1
done
check "the close button ends the client with exit code 0" test "$code" = 0
pids=("${pids[@]:1}")
exit $((failures > 0))
