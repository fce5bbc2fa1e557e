#!/usr/bin/env bash
# The game runs on while put away, under Xvfb with trayer and against the demo operator site:
# the game page counts the ticks of its 100 ms interval and reports them with its visibility
# (demo/pages/game.html). Hidden to the tray by F9 for 20 s, and minimised by the window
# manager for 20 s, it still ticks at least 8 times a second; shown again, it draws frames.
# $1: the client executable (built against channels/demo.tsv, channel 15).
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e_steps.sh
e2e_begin "$1"
unset DBUS_SESSION_BUS_ADDRESS  # the XEmbed tray icon, into trayer
export XDG_RUNTIME_DIR=$profile/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
started=$SECONDS
section() { echo "-- $1 (at $((SECONDS - started)) s)"; }

hidden() { ! viewable "$1"; }
# The page's reports after log line $1 as "ticks at-ms visibility frames", one a line.
reports_after() {
  tail -n +"$(($1 + 1))" "$log" |
    sed -n 's/.*probe?ticks=\([0-9]*\)&at=\([0-9]*\)&vis=\([a-z]*\)&frames=\([0-9]*\) .*/\1 \2 \3 \4/p'
}
# Ticks a second between the first and the last report made hidden after log line $1, or
# nothing when there are not two such reports 10 s apart.
hidden_rate() {
  reports_after "$1" | awk '$3 == "hidden" { if (!n++) { t0 = $1; a0 = $2 } t1 = $1; a1 = $2 }
    END { if (n >= 2 && a1 - a0 >= 10000) printf "%.1f\n", (t1 - t0) * 1000 / (a1 - a0) }'
}
# Frames drawn between the first and the last report made hidden after log line $1.
frames_hidden() {
  reports_after "$1" | awk '$3 == "hidden" { if (!n++) f0 = $4; f1 = $4 } END { print f1 - f0 }'
}
# Frames drawn between the last hidden report and the latest visible one after log line $1.
frames_back() {
  reports_after "$1" | awk '$3 == "hidden" { f0 = $4 } $3 == "visible" && f0 != "" { f1 = $4 }
    END { print (f1 != "" ? f1 - f0 : 0) }'
}
# CPU time (clock ticks) of the client and the engine's processes it started.
cpu_of_client() {
  local pids
  pids=$(ps -e -o pid=,ppid= | awk -v root="$app" '{ parent[$1] = $2 }
    END { for (p in parent) { q = p; while (q && q != root) q = parent[q]; if (q == root) print p } }')
  cat $(printf '/proc/%s/stat ' $pids) 2>/dev/null | awk '{ sum += $14 + $15 } END { print sum }'
}
# CPU seconds the client spends over 10 s from now.
cpu_over_10s() {
  local a b
  a=$(cpu_of_client)
  sleep 10
  b=$(cpu_of_client)
  awk -v a="$a" -v b="$b" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f\n", (b - a) / hz }'
}
# Puts the window away with command $2 for 20 s, brings it back with $3; checks the rate.
put_away() {
  local how=$1 mark rate shown_cpu
  shown_cpu=$(cpu_over_10s)
  mark=$(wc -l <"$log")
  eval "$2"
  wait_until "! viewable $win" 300
  check "$how takes the game window off the screen" hidden "$win"
  sleep 5
  echo "   CPU over 10 s shown: $shown_cpu s, $how: $(cpu_over_10s) s"
  sleep 5
  eval "$3"
  wait_until "viewable $win" 300
  check "and it comes back" viewable "$win"
  sleep 2  # a report or two, visible, with the frames drawn since
  rate=$(hidden_rate "$mark")
  echo "   while $how: ${rate:-none} ticks a second, $(frames_hidden "$mark") frames drawn"
  check "the page saw itself hidden and ticked at least 8 times a second ($how: ${rate:-none})" \
    awk -v r="${rate:-0}" 'BEGIN { exit !(r >= 8) }'
  check "shown again, it draws frames ($how: $(frames_back "$mark"))" test "$(frames_back "$mark")" -gt 0
}

start_display || exit 1
start_site "$log" || exit 1
e2e_start_trayer "$out/awake-trayer.log"
check "trayer runs" test -n "$panel"

e2e_start_client "$out/awake-client.log" || exit 1
wait_log "GET /ch/15/probe?overflow" 1 300
e2e_hand_off "$out/awake-client.log" || exit 1
wait_log "probe?ticks=" 3 300
check "the game page ticks" test "$(seen 'probe?ticks=')" -ge 3

section "hidden to the tray by F9"
put_away "hidden by F9" 'xdotool windowfocus --sync "$win"; sleep 0.3; xdotool key F9' \
  'wait_until "test -n \"\$(tray_icon)\"" 300; icon=$(tray_icon); echo "   icon at ${icon:-none}"; [ -n "$icon" ] && click_at $icon'

section "minimised"
e2e_start_wm "$out/awake-wm.log"
put_away "minimised" 'xdotool windowminimize "$win"' 'xdotool windowactivate "$win"'

echo "-- done in $((SECONDS - started)) s"
if ((failures)); then tail -n 20 "$out/awake-client.log"; fi
exit $((failures > 0))
