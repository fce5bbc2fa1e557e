#!/usr/bin/env bash
# The Windows client under Wine and Xvfb, driven with real mouse input: it starts, shows the
# launcher, answers hit-tests by its rule, and its close button ends it with exit code 0.
# Wine has no HTML engine here, so page content is checked on the other platforms.
# $1: Talvor.exe
set -uo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup.sh
source tests/e2e_steps.sh
source tests/wine/prefix.sh
exe=$1
out=build/e2e
mkdir -p "$out"
[ -f "$exe" ] || { echo "FAILED: $exe not built"; exit 1; }

export WINEPREFIX=$(mktemp -d) WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null; e2e_cleanup; rm -rf "$WINEPREFIX"' EXIT

talvor_start_xvfb || exit 1
pids+=("$XVFB_PID")
wine_test_prefix || { echo "FAILED: the Wine prefix"; exit 1; }

wine "$exe" &
app=$!
pids=("$app" "${pids[@]}")

find_launcher 600 || exit 1
sleep 2
geometry
check "the launcher is 1134 x 691" test "$WIDTH" = 1134 -a "$HEIGHT" = 691
/usr/bin/import -window root "$out/wine-launcher.png"

check_shape_and_drag
/usr/bin/import -window root "$out/wine-launcher-moved.png"
check_close_button "$app"
pids=("${pids[@]:1}")
exit $((failures > 0))
