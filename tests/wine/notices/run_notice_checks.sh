#!/bin/bash
# Runs NoticeChecks.exe (built by the windows preset) under Wine on a private Xvfb: the page's
# notifications from the host's external object to the tray icon's balloon, one PASS:/FAIL:
# line each in its log; whether Wine's shell put the balloon's text on the screen, and a picture
# of the screen with it for the record; then the game window's own rules over the backend.
#   tests/wine/notices/run_notice_checks.sh NoticeChecks.exe [work-dir]
set -u
source "$(dirname "$0")/../program.sh"
wine_program_begin "${1:?usage: run_notice_checks.sh NoticeChecks.exe [work-dir]}" "${2:-}" || exit 1

timeout 120 wine "$EXE" "$(winepath -w "$WORK/checks.log")" > "$WORK/checks.out" 2> "$WORK/checks.err" &
pid=$!
# The first balloon stays up while the checks wait for it; its picture is taken meanwhile.
for _ in $(seq 1 100); do
  grep -q '^balloon text:' "$WORK/checks.log" 2> /dev/null && break
  sleep 0.1
done
/usr/bin/import -window root "$WORK/balloon.png" 2> /dev/null
wait "$pid"
code=$?
cat "$WORK/checks.log"
[ "$code" = 0 ] && pass "the checks ended with code 0" || fail "the checks ended with code $code"
grep -q '^checks done, 0 failed$' "$WORK/checks.log" || fail "the checks did not all pass"
text=$(sed -n 's/^balloon text: //p' "$WORK/checks.log" | tr -d '\r')
case "$text" in
  *'Barracks &amp; done <i>now</i>'*) pass "Wine's tray shows the balloon's text as written: $text" ;;
  *) fail "Wine's tray shows no balloon with the body (saw '$text')" ;;
esac
echo "screen: $WORK/balloon.png"

# The game window's own rules over the backend: from the notification area and from minimised.
timeout 120 wine "$EXE" "$(winepath -w "$WORK/game.log")" game > "$WORK/game.out" 2> "$WORK/game.err"
code=$?
cat "$WORK/game.log"
[ "$code" = 0 ] && grep -q '^checks done, 0 failed$' "$WORK/game.log" &&
  pass "the game window's notices over the backend" || fail "the game window's checks (code $code)"

[ "$failures" = 0 ] && echo "ALL PASSED" || echo "$failures FAILED"
exit $((failures > 0))
