#!/bin/bash
# Runs gtk_backend_page_answers under a private Xvfb: page objects of pages that throw, hang or
# hand back odd text (the program checks itself). Fails on a failed check, a GLib critical or
# warning, or a sanitizer report.
#   tests/gtk/backend/page_answers.sh <folder with gtk_backend_page_answers>
set -u
source "$(dirname "$0")/../../support/scaffold.sh"
BIN=${1:?usage: page_answers.sh <folder with gtk_backend_page_answers>}
OUT=${OUT:-$(mktemp -d /tmp/talvor-page-answers.XXXXXX)}
mkdir -p "$OUT"
start_display 1024x768x24 || exit 1
export NO_AT_BRIDGE=1 GDK_BACKEND=x11 LIBGL_ALWAYS_SOFTWARE=1 WEBKIT_DISABLE_COMPOSITING_MODE=1
export ASAN_OPTIONS=detect_leaks=0 XDG_CACHE_HOME="$OUT/cache" XDG_DATA_HOME="$OUT/data"
timeout 240 "$BIN/gtk_backend_page_answers" >"$OUT/log" 2>"$OUT/err"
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
