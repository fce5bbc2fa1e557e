#!/usr/bin/env bash
# The Windows client under Wine and Xvfb, driven with real mouse input: it starts, shows the
# launcher, answers hit-tests by its rule, and its close button ends it with exit code 0.
# Wine has no HTML engine here, so page content is checked on the other platforms.
# $1: Talvor.exe
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e_steps.sh
source tests/wine/prefix.sh
exe=$1
out=build/e2e
mkdir -p "$out"
[ -f "$exe" ] || { echo "FAILED: $exe not built"; exit 1; }

start_display || exit 1
wine_test_env
wine_test_prefix || { echo "FAILED: the Wine prefix"; exit 1; }

wine "$exe" &
app=$!
end_at_exit

find_launcher 600 || exit 1
sleep 2
geometry
check "the launcher is 1134 x 691" test "$WIDTH" = 1134 -a "$HEIGHT" = 691
/usr/bin/import -window root "$out/wine-launcher.png"

check_shape_and_drag
/usr/bin/import -window root "$out/wine-launcher-moved.png"
check_close_button "$app"
exit $((failures > 0))
