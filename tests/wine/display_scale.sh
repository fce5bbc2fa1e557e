#!/usr/bin/env bash
# The test-mode Windows client (channel 0) under Wine at the display scales 100, 125, 150 and
# 200 %: LogPixels 96, 120, 144 and 192 in HKCU\Control Panel\Desktop, the value Wine 8 takes
# for the system dpi (winecfg writes it there), one prefix per scale. Each window must keep its
# designed layout in physical pixels times the scale s = dpi / 96, each size truncated after
# scaling, as the client computes it:
#   launcher      1134 x 691 (EnterForm/Form1.form); its colour-key holes show the root window's
#                 colour where the 100 % run shows them, at the scaled places, and let the
#                 pointer through; a click in the middle of its close button (1050, 60, 36 x 36)
#                 ends the client with exit code 0
#   game window   80 % of the work area (the whole screen here: no taskbar), centred, whatever
#                 the scale; a black frame of 2 s rows, then a title bar of 30 s rows
#                 (GameForm/Form2.form); the glyphs of its menu, minimise, maximise and close
#                 buttons where the buttons are: the strip of 124 s ends 5 s before the title
#                 bar's right edge, the buttons 30 s wide at 0, 31 s, 62 s, 93 s in it; the
#                 maximise button fills the screen, the restore button restores, the close
#                 button ends the client with exit code 0
#   cache dialog  client area 330 x 337 (CleanCache/Form3.form), opened from the window menu
# Points are clicked where the screenshot shows the controls (the launcher's measured size, the
# buttons' measured glyphs), so one wrong size does not hide the other measurements.
# Screenshots: build/e2e/wine-scale-<dpi>-{launcher,game,dialog}.png.
# TALVOR_WINE_PRISTINE: a pristine prefix to copy (tests/wine/prefix.sh).
#   tests/wine/display_scale.sh [dpi...]   (default: 96 120 144 192; 96 always runs first, as
#                                           the holes' reference)
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/wine/game_steps.sh
wine_game_programs || exit 1
for f in "$build/DisplayProbe.exe" "$build/WindowProbe.exe"; do
  [ -f "$f" ] || { echo "FAILED: $f not built (cmake --build --preset windows)"; exit 1; }
done

scales=(96 "${@:-120 144 192}")
read -r -a scales <<<"${scales[*]}"
# Big enough for the launcher at 200 %.
sw=2560 sh=1600
root_colour=ff00ff
measure() { /usr/bin/python3 tests/wine/measure_shot.py "$@"; }
displayprobe() { wine "$build/DisplayProbe.exe" "$@" 2>/dev/null | tr -d '\r'; }
scaled() { echo $(($1 * dpi / 96)); }  # a designed length at this scale, truncated
new_temp prefixes -d
mask=$prefixes/holes-at-96

wine_game_display "${sw}x${sh}x24" || exit 1
xsetroot -solid "#$root_colour"

# A copy of the pristine prefix with the dpi in the user's desktop settings, written before
# Wine starts in it.
scale_prefix() {
  export WINEPREFIX=$prefixes/$dpi
  wine_test_prefix || return 1
  wine_prefix_dpi "$dpi"
}
end_wine() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  forget "$app"
}
# Waits up to 5 seconds for the client to end; the exit code in code.
client_ends() {
  wait_exit 50
  [ -n "$code" ]
}

# --- the launcher: size, holes, close button ---------------------------------------------------
launcher_checks() {
  wine_game_start || return 1
  geometry
  local w h shot=$out/wine-scale-$dpi-launcher.png
  w=$(scaled 1134) h=$(scaled 691)
  echo "$dpi dpi: launcher at $X,$Y ${WIDTH}x$HEIGHT, expected ${w}x$h"
  check "$dpi dpi: the launcher is ${w}x$h" test "$WIDTH $HEIGHT" = "$w $h"
  /usr/bin/import -window root "$shot"
  local result count mismatches
  result=$(measure holes "$shot" "$X" "$Y" "$w" "$h" "$root_colour" "$mask")
  count=$(head -1 <<<"$result")
  echo "$dpi dpi: $count hole pixels"
  check "$dpi dpi: the launcher has holes that show the root window" test "$count" -gt 0
  if [ "$dpi" != 96 ]; then
    mismatches=$(sed -n 2p <<<"$result")
    check "$dpi dpi: the holes are the 100 % run's scaled (mismatching designed pixels, first ones: $mismatches)" \
      test "${mismatches%% *}" = 0
  fi
  check "$dpi dpi: a hole at ($(scaled 5), $(scaled 5)) lets the pointer through" \
    test "$(under $((X + $(scaled 5))) $((Y + $(scaled 5))))" = "$(root_window)"
  local cx=$((X + $(scaled 1050) + $(scaled 36) / 2)) cy=$((Y + $(scaled 60) + $(scaled 36) / 2))
  press "$cx" "$cy"
  check "$dpi dpi: a click at the scaled close button ($((cx - X)), $((cy - Y))) ends the client with exit code 0" \
    eval 'client_ends && test "$code" = 0'
}

# --- the game window: size, frame, title bar, buttons; the cache dialog ------------------------
# The four visible glyphs (menu, minimise, maximise or restore, close) as "left right" lines,
# window columns, from $shot.
# Within the title bar's rows as measured, from a little left of where the strip should start.
game_glyphs() {
  local strip=$((WIDTH - $(scaled 2) - $(scaled 5) - $(scaled 124)))
  measure glyphs "$shot" "$X" "$Y" "$WIDTH" "$frame" "$((frame + bar))" \
    $((strip < WIDTH - 200 ? strip - 20 : WIDTH - 200))
}
glyph_centre() {  # the n-th glyph's centre, screen x
  local left right
  read -r left right < <(sed -n "$1p" <<<"$glyphs")
  echo $((X + (left + right) / 2))
}
button_y() { echo $((Y + frame + bar / 2)); }
menu_open() { [ -n "$(windows | awk -F'\t' '$1 == "#32768" && $3 == 1')" ]; }
game_checks() {
  wine_game_start || return 1
  geometry
  local k=$((WIDTH * 1000 / 1134))  # where the test box is, from the launcher's own size
  press $((X + (120 + 180) * k / 1000)) $((Y + (584 + 10) * k / 1000))
  xdotool windowfocus --sync "$win" key End shift+Home Delete
  xdotool type --delay 15 "client://loadgame|http://127.0.0.1:$port/game?sid=1"
  sleep 0.3
  press $((X + (492 + 37) * k / 1000)) $((Y + (582 + 12) * k / 1000))
  check "$dpi dpi: the game window maps" wait_for 300 find_game || return 1
  sleep 2
  game_geometry
  local rw=$((sw * 4 / 5)) rh=$((sh * 4 / 5))
  shot=$out/wine-scale-$dpi-game.png
  /usr/bin/import -window root "$shot"
  echo "$dpi dpi: game window at $X,$Y ${WIDTH}x$HEIGHT, expected ${rw}x$rh"
  check "$dpi dpi: the game window is 80 % of the work area, ${rw}x$rh" test "$WIDTH $HEIGHT" = "$rw $rh"
  check "$dpi dpi: the game window is centred" test "$X $Y" = "$(((sw - rw) / 2)) $(((sh - rh) / 2))"

  local strip=$((WIDTH - $(scaled 2) - $(scaled 5) - $(scaled 124)))
  read -r frame bar < <(measure title "$shot" "$X" "$Y" "$WIDTH" $(((strip + $(scaled 275)) / 2)) 200)
  echo "$dpi dpi: frame $frame rows, title bar $bar rows, expected $(scaled 2) and $(scaled 30)"
  check "$dpi dpi: the frame above the title bar is $(scaled 2) rows" test "$frame" = "$(scaled 2)"
  check "$dpi dpi: the title bar is $(scaled 30) rows" test "$bar" = "$(scaled 30)"

  glyphs=$(game_glyphs)
  echo "$dpi dpi: button glyphs at window columns $(tr '\n' ',' <<<"$glyphs")"
  check "$dpi dpi: four button glyphs in the title bar" test "$(wc -l <<<"$glyphs")" = 4
  local i name left right want_left want_right
  local names=(menu minimise maximise close) skins=(menu min max close) lefts=(0 31 62 93)
  for i in 0 1 2 3; do
    name=${names[$i]}
    read -r left right < <(measure skin "resources/art/game_${skins[$i]}_normal.bmp")
    want_left=$((strip + $(scaled "${lefts[$i]}") + left * dpi / 96))
    want_right=$((strip + $(scaled "${lefts[$i]}") + (right + 1) * dpi / 96 - 1))
    read -r left right < <(sed -n "$((i + 1))p" <<<"$glyphs")
    check "$dpi dpi: the $name glyph spans columns ${left:-?}-${right:-?}, expected $want_left-$want_right (2 pixels either way)" \
      eval 'near2 "$left" "$want_left" && near2 "$right" "$want_right"'
  done

  ((${#glyphs} > 0)) && [ "$(wc -l <<<"$glyphs")" = 4 ] || return 1
  press "$(glyph_centre 3)" "$(button_y)"
  check "$dpi dpi: the maximise button fills the screen" eval 'sleep 1; game_geometry; test "$X $Y $WIDTH $HEIGHT" = "0 0 $sw $sh"'
  shot=$out/wine-scale-$dpi-maximised.png
  /usr/bin/import -window root "$shot"
  glyphs=$(game_glyphs)
  press "$(glyph_centre 3)" "$(button_y)"
  check "$dpi dpi: the restore button restores it" eval 'sleep 1; game_geometry; test "$WIDTH $HEIGHT" = "$rw $rh"'

  shot=$out/wine-scale-$dpi-restored.png
  /usr/bin/import -window root "$shot"
  glyphs=$(game_glyphs)
  press "$(glyph_centre 1)" "$(button_y)"
  check "$dpi dpi: the menu button opens the window menu" wait_for 300 menu_open
  xdotool key --delay 200 Down Down Down Return
  local rects=""
  wait_pause=0.3 wait_until 'rects=$(displayprobe client 清理缓存) && [ -n "$rects" ]' 300
  check "$dpi dpi: 清理缓存 in the window menu opens the dialog" test -n "$rects" || return 1
  sleep 1
  local cx cy cw ch wx wy ww wh
  IFS=$', \t' read -r cx cy cw ch wx wy ww wh <<<"$rects"
  /usr/bin/import -window root -crop "$((ww + 8))x$((wh + 8))+$((wx - 4))+$((wy - 4))" +repage \
    "$out/wine-scale-$dpi-dialog.png"
  echo "$dpi dpi: dialog client ${cw}x$ch, window ${ww}x$wh, expected client $(scaled 330)x$(scaled 337)"
  check "$dpi dpi: the dialog's client area is $(scaled 330)x$(scaled 337)" \
    test "$cw $ch" = "$(scaled 330) $(scaled 337)"
  local dialog
  dialog=$(xdotool search --onlyvisible --name '^清理缓存$' | head -1)
  check "$dpi dpi: X has the dialog at the size Wine gives it" \
    eval 'eval "$(xdotool getwindowgeometry --shell "$dialog")"; test "$WIDTH $HEIGHT" = "$ww $wh"'
  wine "$build/WindowProbe.exe" close 清理缓存 2>/dev/null
  check "$dpi dpi: the dialog closes" wait_for 50 eval '! xdotool search --onlyvisible --name "^清理缓存\$" >/dev/null'
  find_game && game_geometry
  press "$(glyph_centre 4)" "$(button_y)"
  check "$dpi dpi: the game window's close button ends the client with exit code 0" \
    eval 'client_ends && test "$code" = 0'
}
near2() { local d=$(($1 - $2)); ((d >= -2 && d <= 2)); }

for dpi in "${scales[@]}"; do
  started=$(date +%s)
  scale_prefix || { echo "FAILED: the Wine prefix at $dpi dpi"; exit 1; }
  check "$dpi dpi: Wine runs at $dpi dpi" test "$(displayprobe dpi)" = "$dpi"
  launcher_checks
  end_wine
  game_checks
  end_wine
  echo "$dpi dpi: $(($(date +%s) - started)) s"
done
exit $((failures > 0))
