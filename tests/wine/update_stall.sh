#!/usr/bin/env bash
# The Windows client's self-update under Wine against a feed server that stalls (port 8616:
# run it in a network namespace of its own, tests/support/isolated.sh): it never answers,
# answers the headers and then nothing, trickles a byte every 3 s, or sends a body that never
# ends; the feed or the installer. Nothing on the network may hold the client: each case ends
# the client while the server stalls (the launcher's close button, Alt+F4, or a close posted to
# the launcher behind the progress dialog, as the taskbar or the session's end sends it), or
# cancels the installer's download in its progress dialog first, and checks that the windows
# answer meanwhile, that the client ends within 2 s with exit code 0, that nothing is said,
# nothing is installed and nothing of ours is left in %TEMP%, and that the server sees the
# connection let go. The "deadline" cases leave the client running: the feed's 20 s bound
# gives up on the trickled feed and the client lets go of the connection at the next byte.
#   tests/wine/update_stall.sh [build/windows]
# TALVOR_WINE_PRISTINE: a pristine prefix to copy (tests/wine/prefix.sh). STALL_ONLY=REGEX in
# the environment runs only the cases whose line matches.
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/wine/update/steps.sh "${1:-build/windows}"
probe=$(realpath "$build/WindowProbe.exe")
[ -f "$probe" ] || { echo "FAILED: $probe is not built (cmake --build --preset windows)"; exit 1; }

cp "$work/Talvor-0-setup.exe" "$site/"
write_feed "$new_version" "$work/Talvor-0-setup.exe" "$key" || { echo "FAILED: signing"; exit 1; }

answers() { wine "$probe" answers "$1" >/dev/null 2>&1; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Ends the client the way named and waits for it: sets took (milliseconds) and code.
end_by() {
  local start
  took=""
  start=$(now_ms)
  case $1 in
    button) win=$(launcher_id); geometry
            xdotool mousemove $((X + 1050 + 18)) $((Y + 60 + 18)) click 1 ;;
    alt+F4) xdotool windowfocus --sync "$(launcher_id)" 2>/dev/null; xdotool key alt+F4 ;;
    posted) wine "$probe" close 'Talvor1.0' >/dev/null 2>&1 ;;
  esac
  wait_pause=0.05 wait_exit 150 && took=$(($(now_ms) - start))
  echo "   $case: ended in ${took:-more than 15000} ms, exit code ${code:-none}"
}
launcher_id() { launcher && echo "$found"; }
within_2s() { [ -n "$took" ] && ((took <= 2000)); }
gone() { grep -c "^gone .*$1" "$requests" 2>/dev/null || true; }
let_go() { [ "$(gone "$1")" -gt 0 ]; }
gone_after() { sed -n "s|^gone .*$1 ||p" "$requests" | head -1; }

# stall    what is stalled   how the case ends
cases="
silent     update.txt        alt+F4
headers    update.txt        button
trickle    update.txt        alt+F4
endless    update.txt        button
trickle    update.txt        deadline
silent     setup.exe         cancel
headers    setup.exe         cancel
trickle    setup.exe         cancel
endless    setup.exe         cancel
silent     setup.exe         posted
headers    setup.exe         posted
trickle    setup.exe         posted
endless    setup.exe         posted
"
while read -r stall target how; do
  [ -n "$stall" ] || continue
  [[ "$stall $target $how" =~ ${STALL_ONLY:-.} ]] || continue
  case="$stall $target, $how"
  start_server 0 "$stall:$target" || exit 1
  start_old
  if [ "$target" = setup.exe ]; then
    check "$case: the update is offered" wait_for 300 box
    key_to "$boxwin" Return
    check "$case: the progress dialog shows" wait_for 100 progress
    check "$case: the installer is asked for" wait_for 100 eval '[ "$(fetched setup.exe)" -gt 0 ]'
    sleep 2
    check "$case: the progress dialog answers" answers '更新客户端'
  else
    check "$case: the feed is asked for" wait_for 300 feed_fetched
    sleep 2
    check "$case: the launcher answers" answers 'Talvor1.0'
  fi
  case $how in
    cancel)
      xdotool windowfocus --sync "$progresswin" 2>/dev/null
      sleep 0.3
      start=$(now_ms)
      xdotool key Escape
      check "$case: Cancel closes the dialog" wait_for 50 no_progress
      took=$(($(now_ms) - start))
      check "$case: ... within 2 s ($took ms)" within_2s
      check "$case: nothing of ours in %TEMP% once cancelled" wait_for 20 temp_clean
      sleep 1
      check "$case: nothing is said" no_box
      check "$case: the launcher answers" answers 'Talvor1.0'
      end_by alt+F4 ;;
    deadline)
      check "$case: the client lets go of the feed by its deadline" wait_for 350 let_go "$target"
      check "$case: ... 20 s after asking, plus one trickled byte ($(gone_after "$target") s)" \
        awk -v s="$(gone_after "$target")" 'BEGIN { exit !(s >= 19 && s <= 27) }'
      check "$case: nothing is said" no_box
      check "$case: the launcher answers" answers 'Talvor1.0'
      end_by button ;;
    *) end_by "$how" ;;
  esac
  check "$case: the client ends within 2 s" within_2s
  check "$case: with exit code 0" test "${code:-none}" = 0
  check "$case: the server sees the connection let go" wait_for 50 let_go "$target"
  check "$case: nothing is installed" test ! -e "$installed"
  check "$case: nothing of ours in %TEMP%" temp_clean
  end_clients
done <<<"$cases"
stop_server

echo "update stalls under Wine: $failures failure(s)"
((failures == 0))
