#!/usr/bin/env bash
# The player's settings of the test-mode Windows client under Wine and Xvfb with real input:
# the game window dragged by its title bar and F7 pressed are written to
# %APPDATA%\Talvor-0\settings.ini once the move ends (not on each step); started again, the
# game window opens where it was left, and "重置窗口" forgets the place. Wine here has no audio
# device, so the mute is checked in the file, not in an audio session.
# TALVOR_WINE_PRISTINE: a pristine prefix to copy (tests/wine/prefix.sh).
set -uo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup.sh
source tests/e2e_steps.sh
source tests/wine/game_steps.sh
wine_game_programs || exit 1
wine_game_setup || exit 1

settings() { find "$WINEPREFIX/drive_c/users" -ipath '*/AppData/Roaming/Talvor-0/settings.ini' 2>/dev/null | head -1; }
has() { local f; f=$(settings); [ -n "$f" ] && tr -d '\r' <"$f" | grep -qx "$1"; }
game_at() { game_geometry; echo "$X,$Y,$WIDTH,$HEIGHT"; }

echo "-- first run"
wine_game_start || { echo "FAILED: the launcher did not appear"; exit 1; }
wine_game_handoff || exit 1
check "nothing is written while nothing changed" test -z "$(settings)"
xdotool windowfocus --sync "$game" key F7
sleep 1
check "F7 writes muted=1" wait_for 100 has muted=1
game_geometry
# A real drag of the title bar: the system's move loop, which ends when the button is let go.
xdotool mousemove $((X + 500)) $((Y + 17))
sleep 0.3
xdotool mousedown 1
for step in 1 2 3 4 5; do
  sleep 0.2
  xdotool mousemove $((X + 500 + 20 * step)) $((Y + 17 + 12 * step))
done
sleep 0.5
check "no place is written before the move ends" bash -c "! tr -d '\r' <'$(settings)' | grep -q '^window='"
xdotool mouseup 1
sleep 1
moved=$(game_at)
check "the ended move is kept ($moved)" wait_for 100 has "window=$moved"
xdotool windowfocus --sync "$game" key alt+F4
wait_exit 100
check "Alt+F4 ends the client with exit code 0" test "$code" = 0
pids=("${pids[@]/$app/}")
cp "$(settings)" "$out/wine-settings.ini" 2>/dev/null

echo "-- second run"
wine_game_start || { echo "FAILED: the launcher did not appear"; exit 1; }
wine_game_handoff || exit 1
check "the game window opens where it was left" test "$(game_at)" = "$moved"
xdotool windowfocus --sync "$game" key alt+F4
wait_exit 100
pids=("${pids[@]/$app/}")

((failures == 0)) && echo "wine settings: all passed" || echo "wine settings: $failures failed"
((failures == 0))
