#!/usr/bin/env bash
# Web processes that die under the client, on Linux under Xvfb against the demo operator site:
# each time the client's web process is killed (SIGKILL, from outside), the window says so in
# its page area with a reload button and reloads nothing by itself; no message box comes up.
# The launcher's button brings the login page back, which still hands the game over; in the
# game window F5 and the button both ask the site for the game again, the page is styled as
# before, and the window keeps its place; the close button still ends the client with exit code
# 0, and a sanitizer build reports nothing. Screenshots land in build/e2e/ (crash-*.png).
# $1: the client executable (built against channels/demo.tsv, channel 15).
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e_steps.sh
e2e_begin "$1"
start_display || exit 1
start_site "$log" || exit 1
# The client's trace says when a crash page is put up, and for which address.
TALVOR_TRACE_STARTUP=1 "$client" >"$out/crash-client.log" 2>&1 &
app=$!
end_at_exit

traced() { grep -c "talvor-trace [0-9]* $1" "$out/crash-client.log"; }
ours() { xdotool search --onlyvisible --class talvor 2>/dev/null | sort; }
web_processes() { ps --ppid "$app" -o pid=,comm= | awk '$2 ~ /^WebKitWebProces/ {print $1}'; }
# Kills the client's web processes and waits for $1 crash pages to be put up.
kill_web() {
  local before shown victims
  before=$(traced crash-page)
  shown=$(traced load-finished)
  victims=$(web_processes)
  check "the client has a web process to kill" test -n "$victims"
  # shellcheck disable=SC2086
  kill -KILL $victims
  wait_until "(( \$(traced crash-page) >= before + $1 ))" 300
  check "the crash page goes up in $1 view(s)" test "$(traced crash-page)" -ge $((before + $1))
  # A new web process for the page takes a while to start.
  wait_until "(( \$(traced load-finished) >= shown + $1 ))" 300
  sleep 0.5
}
# The reload button, at a fixed place in the page area: $1, $2 the page area's screen origin.
reload_button() { echo $(($1 + 40 + 80)) $(($2 + 132 + 22)); }

echo "-- the launcher"
find_launcher 300 || { tail -n 20 "$out/crash-client.log"; exit 1; }
wait_until '(( $(seen "GET /ch/15/probe") >= 1 ))' 300
geometry
windows=$(ours)
logins=$(seen "GET /ch/15/login")
probes=$(seen "GET /ch/15/probe")
# The launcher and the hidden game window share one web process: both views lose it.
kill_web 2
check "the launcher's crash page keeps the login address" \
  grep -q "crash-page http://127.0.0.1:8615/ch/15/login" "$out/crash-client.log"
sleep 1
/usr/bin/import -window "$win" "$out/crash-launcher.png"
check "nothing reloads by itself" test "$(seen "GET /ch/15/login")" = "$logins"
check "no window comes or goes (no message box)" test "$(ours)" = "$windows"
click_at $(reload_button $((X + 367)) $((Y + 193)))
wait_until '(( $(seen "GET /ch/15/probe") > probes ))' 300
check "the reload button brings the login page back" test "$(seen "GET /ch/15/probe")" -gt "$probes"
/usr/bin/import -window "$win" "$out/crash-launcher-back.png"

echo "-- the game window"
click_at $((X + 893)) $((Y + 456))
wait_until 'test -n "$(xdotool search --onlyvisible --name "^Talvor-V2\.0$" 2>/dev/null)"' 300
win=$(xdotool search --onlyvisible --name '^Talvor-V2\.0$' 2>/dev/null | head -1)
check "the reloaded login page still hands the game over" test -n "$win"
[ -n "$win" ] || { tail -n 20 "$out/crash-client.log"; exit 1; }
wait_until '(( $(seen "probe?game=1") >= 1 ))' 300
geometry
placed="$X,$Y ${WIDTH}x$HEIGHT"
windows=$(ours)
games=$(seen " /game?")
kill_web 1
sleep 1
/usr/bin/import -window "$win" "$out/crash-game.png"
check "the game is not asked for again by itself" test "$(seen " /game?")" = "$games"
check "no window comes or goes (no message box)" test "$(ours)" = "$windows"
styled=$(seen "probe?game=1&overflow=hidden&border=0px")
xdotool key F5
wait_until '(( $(seen " /game?") > games ))' 300
check "F5 asks the site for the game again" test "$(seen " /game?")" = $((games + 1))
check "with its session" test "$(grep " /game?" "$log" | tail -1 | grep -c "session=1001")" = 1
wait_until '(( $(seen "probe?game=1&overflow=hidden&border=0px") > styled ))' 300
check "the reloaded game page is styled as before" \
  test "$(seen "probe?game=1&overflow=hidden&border=0px")" -gt "$styled"

games=$(seen " /game?")
kill_web 1
click_at $(reload_button $((X - 1)) $((Y + 29)))
wait_until '(( $(seen " /game?") > games ))' 300
check "the reload button asks the site for the game again" test "$(seen " /game?")" = $((games + 1))
/usr/bin/import -window root "$out/crash-game-reload.png"
check "no window comes or goes (no message box)" test "$(ours)" = "$windows"
sleep 1
geometry
check "the game window keeps its place and size" test "$X,$Y ${WIDTH}x$HEIGHT" = "$placed"
check "the launcher stays hidden" \
  test -z "$(xdotool search --onlyvisible --name '^Talvor1\.0$' 2>/dev/null)"
/usr/bin/import -window "$win" "$out/crash-game-back.png"

# Killed again and closed while the crash page is up.
kill_web 1
click_at $((X + 2 + WIDTH - 4 - 5 - 124 + 3 * 31 + 15)) $((Y + 17))
wait_exit 100
check "the close button ends the client with exit code 0" test "$code" = 0
check "no sanitizer report" \
  bash -c "! grep -q 'ERROR: AddressSanitizer\|runtime error:\|ERROR: LeakSanitizer' '$out/crash-client.log'"
if ((failures)); then tail -n 30 "$out/crash-client.log"; fi
exit $((failures > 0))
