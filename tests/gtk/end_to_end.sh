#!/usr/bin/env bash
# The Linux client as a player uses it: a real window under Xvfb against the demo operator
# site, driven with xdotool. Screenshots land in build/e2e/ for a person to look at.
# $1: the client executable (built against channels/demo.tsv, channel 15).
set -uo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup.sh
client=$1
out=build/e2e
mkdir -p "$out"
export NO_AT_BRIDGE=1 GDK_BACKEND=x11 LIBGL_ALWAYS_SOFTWARE=1 WEBKIT_DISABLE_COMPOSITING_MODE=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export XDG_CACHE_HOME=$(mktemp -d) XDG_DATA_HOME=$(mktemp -d)

pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
}
trap cleanup EXIT
failures=0
check() {  # check "what" command...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

log=$(mktemp)
talvor_start_demo "$log" || exit 1
pids+=("$DEMO_PID")
talvor_start_xvfb || exit 1
pids=("$XVFB_PID" "${pids[@]}")

"$client" &
app=$!
pids=("$app" "${pids[@]}")

win=""
for _ in $(seq 200); do
  win=$(xdotool search --onlyvisible --name '^Talvor1\.0$' 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.1
done
check "the launcher maps with its caption" test -n "$win"
[ -n "$win" ] || exit 1

geometry() { eval "$(xdotool getwindowgeometry --shell "$win")"; }
geometry
check "the launcher is 1134 x 691" test "$WIDTH" = 1134 -a "$HEIGHT" = 691
check "the launcher is centred" test "$X" = $(((1920 - 1134) / 2)) -a "$Y" = $(((1080 - 691) / 2))

for _ in $(seq 300); do grep -q "GET /ch/15/probe" "$log" && break; sleep 0.1; done
check "the login page loaded" grep -q "GET /ch/15/login" "$log"
check "the login page shows no scroll bars" grep -q "GET /ch/15/probe?overflow=hidden" "$log"
/usr/bin/import -window root "$out/launcher.png"

under() {  # the window under a screen point
  xdotool mousemove "$1" "$2"
  sleep 0.2
  eval "$(xdotool getmouselocation --shell)"
  echo "$WINDOW"
}
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
root=$((root))
check "a hole in the launcher lets the pointer through" test "$(under $((X + 5)) $((Y + 5)))" = "$root"
check "the painted background belongs to the launcher" test "$(under $((X + 120)) $((Y + 400)))" != "$root"

# Drag the background: the window follows.
x0=$X y0=$Y
xdotool mousemove $((x0 + 120)) $((y0 + 400)) mousedown 1
for step in 1 2 3 4 5; do
  xdotool mousemove $((x0 + 120 + step * 20)) $((y0 + 400 + step * 10))
  sleep 0.1
done
xdotool mouseup 1
sleep 0.5
geometry
near() { local d=$(($1 - $2)); ((d >= -4 && d <= 4)); }
check "dragging the background moves the launcher" near "$X" $((x0 + 100))
check "the launcher moved down with the pointer" near "$Y" $((y0 + 50))
/usr/bin/import -window root "$out/launcher-moved.png"

# The close button ends the process with exit code 0.
xdotool mousemove $((X + 1050 + 18)) $((Y + 60 + 18))
sleep 0.3
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
code=""
for _ in $(seq 100); do
  if ! kill -0 "$app" 2>/dev/null; then wait "$app"; code=$?; break; fi
  sleep 0.1
done
check "the close button ends the client with exit code 0" test "$code" = 0
pids=("${pids[@]:1}")
exit $((failures > 0))
