#!/usr/bin/env bash
# The player's settings of the test-mode Windows client under Wine and Xvfb with real input:
# the game window dragged by its title bar and F7 pressed are written to
# %APPDATA%\Talvor-0\settings.ini once the move ends (not on each step); started again, the
# game window opens where it was left. Wine here has no audio device, so the mute is checked in
# the file, not in an audio session.
# TALVOR_WINE_PRISTINE: a pristine prefix to copy (tests/wine/prefix.sh).
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/wine/game_steps.sh
wine_game_setup || exit 1

settings() { find "$WINEPREFIX/drive_c/users" -ipath '*/AppData/Roaming/Talvor-0/settings.ini' 2>/dev/null | head -1; }
lines() { local f; f=$(settings); [ -n "$f" ] && tr -d '\r' <"$f"; }
# Counted, not grep -q: the file is read whole, and tr never sees its pipe closed (pipefail).
has() { (($(lines | grep -cx -- "$1") > 0)); }
game_at() { game_geometry; echo "$X,$Y,$WIDTH,$HEIGHT"; }
# Alt+F4 on the game window; sets code to the client's exit code.
close_game() {
  xdotool windowfocus --sync "$game" key alt+F4
  wait_exit 100
}

echo "-- first run"
wine_game_start || exit 1
wine_game_handoff || exit 1
check "nothing is written while nothing changed" test -z "$(settings)"
xdotool windowfocus --sync "$game" key F7
check "F7 writes muted=1" wait_for 100 has muted=1
game_geometry
# A real drag of the title bar: the system's move loop, which ends when the button is let go.
drag_held $((X + 500)) $((Y + 17)) 100 60
sleep 0.2
check "no place is written before the move ends" test "$(lines | grep -c '^window=')" = 0
xdotool mouseup 1
sleep 1
moved=$(game_at)
check "the ended move is kept ($moved)" wait_for 100 has "window=$moved"
close_game
check "Alt+F4 ends the client with exit code 0" test "$code" = 0
cp "$(settings)" "$out/wine-settings.ini" 2>/dev/null

echo "-- second run"
wine_game_start || exit 1
wine_game_handoff || exit 1
check "the game window opens where it was left" test "$(game_at)" = "$moved"
close_game

((failures == 0)) && echo "wine settings: all passed" || echo "wine settings: $failures failed"
((failures == 0))
