#!/bin/bash
# Runs gtk_backend_player under a private Xvfb: the player's mute and zoom on the web view (the
# program checks itself). Fails on a failed check, a GLib critical or
# warning, or a sanitizer report.
#   tests/gtk/backend/player.sh <folder with gtk_backend_player>
set -u
BIN=${1:?usage: player.sh <folder with gtk_backend_player>}
OUT=${OUT:-$(mktemp -d /tmp/talvor-player.XXXXXX)}
mkdir -p "$OUT"
rm -f "$OUT/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset 3>"$OUT/display" 2>/dev/null &
XVFB=$!
trap 'kill "$XVFB" 2>/dev/null' EXIT
for _ in $(seq 50); do [ -s "$OUT/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$OUT/display")
export NO_AT_BRIDGE=1 GDK_BACKEND=x11 LIBGL_ALWAYS_SOFTWARE=1 WEBKIT_DISABLE_COMPOSITING_MODE=1
export ASAN_OPTIONS=detect_leaks=0 XDG_CACHE_HOME="$OUT/cache" XDG_DATA_HOME="$OUT/data"
timeout 240 "$BIN/gtk_backend_player" >"$OUT/log" 2>"$OUT/err"
status=$?
grep -a '^CHECK' "$OUT/log"
failures=0
[ "$status" -eq 0 ] || { echo "FAILED exit status $status"; failures=1; }
grep -aq 'DONE failures=0' "$OUT/log" || { echo "FAILED program did not finish its checks"; failures=1; }
if grep -aE 'CRITICAL|WARNING \*\*|runtime error|AddressSanitizer' "$OUT/err"; then
  echo "FAILED warnings or sanitizer reports (above)"
  failures=1
fi
echo "log: $OUT/log"
[ "$failures" -eq 0 ]
