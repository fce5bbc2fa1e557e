#!/usr/bin/env bash
# The screenshot on Windows, under Wine at 96 and 192 dpi (LogPixels in the prefix, as
# display_scale.sh sets it). Wine has no HTML engine here, so its page is blank: what is
# checked is the picture's size and place, that a window over the game stays out of it, and
# everything around it.
# The backend, with ScreenshotProbe.exe (tests/wine/ScreenshotProbe.cpp): a borderless form of
# 1536 x 864 designed pixels at the system's density, its browser placed as the game window's
# (3 pixels past each edge):
#   - the picture is the part of the browser window the form shows, in physical pixels, as X
#     shows the form (3072 x 1728 at 192 dpi), and the same whether a window of ours covers
#     the page or not: none of the cover's colour gets in, by the backend's way and by each
#     way alone; a painted panel reaching past its framed window's client area gives the part
#     in view as the screen showed it uncovered, covered or not;
#   - the system encoder's PNG is valid (identify), RGB when opaque, RGBA with alpha, with the
#     pattern's colours where they were put, the same bytes from a worker thread as from the
#     UI thread; an empty picture gives none;
#   - the clipboard gives back the picture as a 32-bit DIB, pixel for pixel;
#   - the Pictures folder is the Wine user's, the file manager opens it, and a missing folder or
#     a file is not opened.
# The test-mode client (channel 0), with a window over its game page: F2 saves the page area
# (the game window less its frame of 2 s and title bar of 30 s, s = dpi / 96) in the Wine
# user's Pictures\Talvor as Talvor-0-<yyyyMMdd-HHmmss>.png, the page as the screen shows it
# uncovered; the title bar changes (it says so) and is as before some 2 s later; F2 again a
# second file; maximised by a double click on its title bar, F2 saves the whole screen's page
# area; F2 held for 2 s saves one more.
# The capture and encode times are printed (the larger picture at 192 dpi). The prefix's
# Pictures is a folder of its own, not the link to the home folder that Wine makes.
# TALVOR_WINE_PRISTINE: a pristine prefix to copy (tests/wine/prefix.sh).
#   tests/wine/screenshot.sh [dpi...]   (default: 96 192)
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/wine/game_steps.sh
probe_exe=$build/ScreenshotProbe.exe
for f in "$exe" "$probe_exe"; do
  [ -f "$f" ] || { echo "FAILED: $f not built (cmake --build --preset windows)"; exit 1; }
done
sw=3840 sh=2160
wine_game_display "${sw}x${sh}x24" || exit 1
xsetroot -solid '#202020'
export WINEDLLOVERRIDES="mscoree=;winemenubuilder.exe="
new_temp prefixes -d

# A copy of the pristine prefix with the dpi in the user's desktop settings, and Pictures a
# folder of the prefix's own.
scale_prefix() {
  export WINEPREFIX=$prefixes/$dpi
  wine_test_prefix >/dev/null 2>&1 || return 1
  wine_prefix_dpi "$dpi"
  local folder
  for folder in "$WINEPREFIX"/drive_c/users/*/Pictures; do
    if [ -L "$folder" ]; then rm "$folder" && mkdir "$folder" || return 1; fi
  done
}
end_wine() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
}

logged() { grep -q -- "$1" "$log" 2>/dev/null; }
line() { grep -m1 -- "^$1" "$log" | tr -d '\r'; }
size_of() { identify -format '%wx%h' "$1" 2>/dev/null; }
same_pixels() { test "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0; }
# Pixels of $1 in the colour #$2 (6 hex digits).
colour_count() {
  /usr/bin/convert "$1" -alpha off -format %c histogram:info: |
    awk -v c="#$2" 'toupper($3) == toupper(c) { n = $1 + 0 } END { print n + 0 }'
}
pixel() { /usr/bin/convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }
crop() {  # screenshot w h x y -> file
  /usr/bin/convert "$1" -crop "${2}x$3+$4+$5" +repage "$6"
}

# --- the backend ------------------------------------------------------------------------------
probe_run() {
  log=$work/probe.log
  wine "$probe_exe" "$(winepath -w "$log")" "$(winepath -w "$work")" >"$work/wine.log" 2>&1 &
  app=$!
  end_at_exit
  check "$dpi dpi: the probe's form is shown" wait_for 600 logged '^ready' || return 1
  echo "$dpi dpi: $(line dpi), $(line 'browser window')"
  sed -n 's/^child /  control window: /p' "$log"
  local probe_win
  probe_win=$(xdotool search --onlyvisible --name '^TalvorShot$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$probe_win")"
  check "$dpi dpi: X shows the form at ${w}x$h (got ${WIDTH}x$HEIGHT)" test "$WIDTH $HEIGHT" = "$w $h"
  fx=$X fy=$Y
  read -r px py pw ph < <(line 'pattern client ' | cut -d' ' -f3-)
  /usr/bin/import -window root "$work/screen.png"
  crop "$work/screen.png" "$w" "$h" "$fx" "$fy" "$work/screen-page.png"
  crop "$work/screen.png" "$pw" "$ph" "$px" "$py" "$work/screen-pattern.png"
  touch "$work/go-uncovered"
  check "$dpi dpi: the cover is put over the page" wait_for 600 logged '^covered' || return 1
  sleep 1
  /usr/bin/import -window root "$work/screen-covered.png"
  crop "$work/screen-covered.png" "$w" "$h" "$fx" "$fy" "$work/screen-page-covered.png"
  crop "$work/screen-covered.png" "$pw" "$ph" "$px" "$py" "$work/screen-pattern-covered.png"
  touch "$work/go-covered"
  check "$dpi dpi: the probe ends with exit code 0" eval 'wait_exit 600 && test "$code" = 0'
}

page_checks() {
  local on_screen name
  on_screen=$(colour_count "$work/screen-page-covered.png" ff00ff)
  check "$dpi dpi: the cover is on the screen over the page ($on_screen pixels)" \
    test "$on_screen" -ge $((w * h / 4))
  echo "$dpi dpi: $(line uncovered)"
  echo "$dpi dpi: $(line covered)"
  for name in uncovered covered; do
    check "$dpi dpi: the $name picture is a valid PNG of ${w}x$h" \
      test "$(size_of "$work/$name.png")" = "${w}x$h"
  done
  check "$dpi dpi: the uncovered picture is what the screen shows of the page" \
    same_pixels "$work/uncovered.png" "$work/screen-page.png"
  check "$dpi dpi: the covered picture is the uncovered one, none of the cover in it" \
    same_pixels "$work/uncovered.png" "$work/covered.png"
  echo "$dpi dpi: $(line 'server window')"

  on_screen=$(colour_count "$work/screen-pattern-covered.png" ff00ff)
  check "$dpi dpi: the cover is over part of the pattern panel ($on_screen pixels)" \
    test "$on_screen" -gt 0 -a "$on_screen" -lt $((pw * ph))
  for name in pattern-uncovered pattern-covered; do
    check "$dpi dpi: the $name picture is the part of the panel its window shows, as the screen showed it uncovered, ${pw}x$ph" \
      eval 'test "$(size_of "$work/$name.png")" = "${pw}x$ph" && same_pixels "$work/$name.png" "$work/screen-pattern.png"'
  done
  local way label f
  for label in page pattern; do
    for way in full-content client-only window-dc; do
      f=$work/$label-way-$way.png
      echo "$dpi dpi: $(line "$label way $way")$([ -f "$f" ] && echo ", $(colour_count "$f" ff00ff) pixels of the cover")"
    done
  done
}

encoder_checks() {
  check "$dpi dpi: the encoded pattern is an 8-bit RGB PNG of 3x2" \
    test "$(identify -format '%wx%h %[channels] %z' "$work/encoded.png" 2>/dev/null)" = "3x2 srgb 8"
  check "$dpi dpi: the encoded pattern with alpha is an RGBA PNG" \
    test "$(identify -format '%[channels]' "$work/encoded-alpha.png" 2>/dev/null)" = srgba
  local got="" xy
  for xy in "0 0" "1 0" "2 0" "0 1" "1 1" "2 1"; do
    # shellcheck disable=SC2086
    got+="$(pixel "$work/encoded.png" $xy) "
  done
  check "$dpi dpi: the encoded pattern's colours where they were put ($got)" \
    test "$got" = "FF0000 00FF00 0000FF FFFFFF 000000 123456 "
  check "$dpi dpi: a pixel's alpha kept (half-transparent green, transparent black)" \
    test "$(/usr/bin/convert "$work/encoded-alpha.png" -format '%[fx:int(p{1,0}.a*255+0.5)] %[fx:int(p{1,1}.a*255+0.5)]' info:)" = "128 0"
  check "$dpi dpi: the same bytes from the UI thread and a worker" logged '^encode ui thread 1 worker same bytes 1$'
  check "$dpi dpi: no PNG of an empty or short picture" logged '^encode empty none, short none$'
}

clipboard_folder_checks() {
  echo "$dpi dpi: $(line 'clipboard put')"
  check "$dpi dpi: the clipboard gives back the picture as a ${w}x${h} 32-bit DIB, pixel for pixel" \
    logged "^clipboard dib ${w}x${h}x32 pixels same 1 bitmap offered 1$"
  check "$dpi dpi: an empty picture does not go on the clipboard" logged '^clipboard empty picture 0$'
  check "$dpi dpi: the Pictures folder is the Wine user's ($(line 'pictures folder'))" \
    logged '^pictures folder C:\\users\\[^\\]*\\Pictures$'
  check "$dpi dpi: a missing folder and a file are not opened" logged '^open missing 0 file 0$'
  check "$dpi dpi: the Pictures folder opens in the file manager, a window titled Pictures" \
    eval 'logged "^open pictures 1$" && wait_for 100 xdotool search --onlyvisible --name "^Pictures$" >/dev/null'
}

# --- the client: F2 in the game window, covered --------------------------------------------------
game_key() {
  xdotool windowfocus --sync "$game" key "$1"
  sleep 0.5
}
shots() { find "$talvor" -maxdepth 1 -name '*.png' -printf '%f\n' 2>/dev/null | sort; }
shot_count() { shots | wc -l; }
client_checks() {
  talvor=$(winepath -u "$(line 'pictures folder ' | cut -d' ' -f3-)" 2>/dev/null)/Talvor
  wine "$exe" &
  app=$!
  end_at_exit
  find_launcher 600 || return 1
  sleep 2
  send_address "client://loadgame|http://127.0.0.1:$port/game?sid=1"
  check "$dpi dpi: the game window maps" wait_for 300 find_game || return 1
  sleep 2
  game_geometry
  local s2=$((2 * dpi / 96)) s30=$((30 * dpi / 96))
  local gw=$((WIDTH - 2 * s2)) gh=$((HEIGHT - 2 * s2 - s30)) gx=$((X + s2)) gy=$((Y + s2 + s30))
  title_bar() {
    /usr/bin/import -window root -crop "${gw}x$s30+$gx+$((Y + s2))" +repage "$1"
  }
  /usr/bin/import -window root "$work/screen-game.png"
  crop "$work/screen-game.png" "$gw" "$gh" "$gx" "$gy" "$work/screen-game-page.png"
  wine "$probe_exe" cover $((gx + gw / 4)) $((gy + gh / 4)) $((gw / 2)) $((gh / 2)) &
  end_at_exit
  local cover=$!
  wait_for 300 xdotool search --onlyvisible --name '^TalvorCover$' >/dev/null
  sleep 1
  /usr/bin/import -window root "$work/screen-game-covered.png"
  crop "$work/screen-game-covered.png" "$gw" "$gh" "$gx" "$gy" "$work/screen-game-page-covered.png"
  local on_screen
  on_screen=$(colour_count "$work/screen-game-page-covered.png" ff00ff)
  check "$dpi dpi: a window is over the game page ($on_screen pixels)" test "$on_screen" -ge $((gw * gh / 4))
  title_bar "$work/title-before.png"
  game_key F2
  check "$dpi dpi: F2 saves a picture in Pictures\\Talvor" wait_for 100 eval '[ "$(shot_count)" = 1 ]'
  title_bar "$work/title-saved.png"
  check "$dpi dpi: the title bar says so" eval '! same_pixels "$work/title-saved.png" "$work/title-before.png"'
  sleep 2.5
  title_bar "$work/title-after.png"
  check "$dpi dpi: and is as before some 2 s later" same_pixels "$work/title-after.png" "$work/title-before.png"
  local first
  first=$(shots | head -1)
  echo "$dpi dpi: $first, $(size_of "$talvor/$first"), page area ${gw}x$gh"
  check "$dpi dpi: it is named Talvor-0-<yyyyMMdd-HHmmss>.png" \
    eval '[[ "$first" =~ ^Talvor-0-20[0-9]{6}-[0-9]{6}\.png$ ]]'
  check "$dpi dpi: it is the page area, ${gw}x$gh" test "$(size_of "$talvor/$first")" = "${gw}x$gh"
  check "$dpi dpi: it is the page as the screen shows it uncovered, none of the window over it" \
    same_pixels "$talvor/$first" "$work/screen-game-page.png"
  cp "$talvor/$first" "$out/wine-shot-$dpi-client.png"
  cp "$work/title-saved.png" "$out/wine-shot-$dpi-title-saved.png"
  game_key F2
  check "$dpi dpi: F2 again saves a second picture" wait_for 100 eval '[ "$(shot_count)" = 2 ]'
  echo "$dpi dpi: $(shots | tr '\n' ' ')"
  stop "$cover"

  # Maximised by a double click on the title bar: the page area of the whole screen.
  xdotool mousemove $((X + WIDTH / 2)) $((Y + s2 + s30 / 2)) click --repeat 2 --delay 80 1
  check "$dpi dpi: a double click on the title bar maximises the game window" \
    wait_for 50 eval 'game_geometry; test "$X $Y $WIDTH $HEIGHT" = "0 0 $sw $sh"'
  sleep 1
  gw=$((sw - 2 * s2)) gh=$((sh - 2 * s2 - s30)) gx=$s2 gy=$((s2 + s30))
  /usr/bin/import -window root "$work/screen-maximised.png"
  crop "$work/screen-maximised.png" "$gw" "$gh" "$gx" "$gy" "$work/screen-maximised-page.png"
  game_key F2
  check "$dpi dpi: F2 saves a third picture" wait_for 100 eval '[ "$(shot_count)" = 3 ]'
  local third
  third=$(shots | tail -1)
  check "$dpi dpi: it is the maximised page area, ${gw}x$gh, as the screen shows it" \
    eval 'test "$(size_of "$talvor/$third")" = "${gw}x$gh" && same_pixels "$talvor/$third" "$work/screen-maximised-page.png"'
  # The system's repeats of a held key (Xvfb repeats it; Wine marks them as repeats).
  xdotool windowfocus --sync "$game" keydown F2
  sleep 2
  xdotool keyup F2
  sleep 1.5
  check "$dpi dpi: F2 held for 2 s saves one picture" test "$(shot_count)" = 4
}

dpis=("$@")
[ $# -gt 0 ] || dpis=(96 192)
for dpi in "${dpis[@]}"; do
  started=$(date +%s)
  scale_prefix || { check "$dpi dpi: the Wine prefix" false; continue; }
  work=$prefixes/$dpi-files
  mkdir -p "$work"
  w=$((1536 * dpi / 96)) h=$((864 * dpi / 96))
  if probe_run; then
    page_checks
    encoder_checks
    clipboard_folder_checks
  else
    stop "$app"
  fi
  for f in "$work"/*.png; do cp "$f" "$out/wine-shot-$dpi-$(basename "$f")"; done
  end_wine
  client_checks
  end_wine
  forget "$app"
  echo "$dpi dpi: $(($(date +%s) - started)) s"
done
[ "$failures" = 0 ] && echo "ALL PASSED" || echo "$failures FAILED"
exit $((failures > 0))
