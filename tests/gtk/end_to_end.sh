#!/usr/bin/env bash
# The Linux client as a player uses it: a real window under Xvfb against the demo operator
# site, driven with xdotool. Screenshots land in build/e2e/ for a person to look at.
# $1: the client executable (built against channels/demo.tsv, channel 15).
set -uo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup.sh
source tests/e2e_steps.sh
client=$1
out=build/e2e
mkdir -p "$out"
export NO_AT_BRIDGE=1 GDK_BACKEND=x11 LIBGL_ALWAYS_SOFTWARE=1 WEBKIT_DISABLE_COMPOSITING_MODE=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export XDG_CACHE_HOME=$(mktemp -d) XDG_DATA_HOME=$(mktemp -d)
trap e2e_cleanup EXIT

log=$(mktemp)
talvor_start_demo "$log" || exit 1
pids+=("$DEMO_PID")
talvor_start_xvfb || exit 1
pids=("$XVFB_PID" "${pids[@]}")

"$client" &
app=$!
pids=("$app" "${pids[@]}")

find_launcher 200 || exit 1
geometry
check "the launcher is 1134 x 691" test "$WIDTH" = 1134 -a "$HEIGHT" = 691
check "the launcher is centred" test "$X" = $(((1920 - 1134) / 2)) -a "$Y" = $(((1080 - 691) / 2))

for _ in $(seq 300); do grep -q "GET /ch/15/probe" "$log" && break; sleep 0.1; done
check "the login page loaded" grep -q "GET /ch/15/login" "$log"
check "the login page shows no scroll bars" grep -q "GET /ch/15/probe?overflow=hidden" "$log"
/usr/bin/import -window root "$out/launcher.png"

check_shape_and_drag
/usr/bin/import -window root "$out/launcher-moved.png"
check_close_button "$app"
pids=("${pids[@]:1}")
exit $((failures > 0))
