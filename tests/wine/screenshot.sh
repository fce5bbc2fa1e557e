#!/usr/bin/env bash
# The screenshot's Windows side under Wine at 96 and 192 dpi (LogPixels in the prefix, as
# display_scale.sh sets it), with ScreenshotProbe.exe (a borderless form of 1536 x 864 designed
# pixels at the system's density, its browser placed as the game window's: 3 pixels past each
# edge, tests/wine/ScreenshotProbe.cpp):
#   - the picture is the part of the browser window the form shows, in physical pixels, as X
#     shows the form (3072 x 1728 at 192 dpi), and the same whether a window of ours covers
#     the page or not: none of the cover's colour gets in, by the backend's way and by each
#     way alone;
#   - the system encoder's PNG is valid (identify), RGB when opaque, RGBA with alpha, with the
#     pattern's colours where they were put, the same bytes from a worker thread as from the
#     UI thread; an empty picture gives none;
#   - the clipboard gives back the picture as a 32-bit DIB, pixel for pixel;
#   - the Pictures folder is the Wine user's, the file manager opens it, and a missing folder or
#     a file is not opened.
# The capture and encode times are printed (the larger picture at 192 dpi).
# TALVOR_WINE_PRISTINE: a pristine prefix to copy (tests/wine/prefix.sh).
#   tests/wine/screenshot.sh [dpi...]   (default: 96 192)
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/support/scaffold.sh
source tests/wine/prefix.sh
build=build/windows
probe_exe=$build/ScreenshotProbe.exe
[ -f "$probe_exe" ] || { echo "FAILED: $probe_exe not built (cmake --build --preset windows)"; exit 1; }
failures=0
check() {  # description command...: one verdict
  if "${@:2}"; then echo "PASS: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}
out=build/e2e
mkdir -p "$out"

start_display 3840x2160x24 || { echo "FAILED: Xvfb did not start"; exit 1; }
xsetroot -solid '#202020'
wine_test_env
export WINEDLLOVERRIDES="mscoree=;winemenubuilder.exe="
new_temp prefixes -d

# A copy of the pristine prefix with the dpi in the user's desktop settings.
scale_prefix() {
  export WINEPREFIX=$prefixes/$dpi
  wine_test_prefix >/dev/null 2>&1 || return 1
  wine_prefix_dpi "$dpi"
}

logged() { grep -q -- "$1" "$log" 2>/dev/null; }
line() { grep -m1 -- "^$1" "$log" | tr -d '\r'; }
size_of() { identify -format '%wx%h' "$1" 2>/dev/null; }
# Pixels of $1 in the colour #$2 (6 hex digits).
colour_count() {
  /usr/bin/convert "$1" -alpha off -format %c histogram:info: |
    awk -v c="#$2" 'toupper($3) == toupper(c) { n = $1 + 0 } END { print n + 0 }'
}
pixel() { /usr/bin/convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }

run_at() {
  scale_prefix || { echo "FAIL: the Wine prefix at $dpi dpi"; failures=$((failures + 1)); return; }
  local work=$prefixes/$dpi-files
  mkdir -p "$work"
  log=$work/probe.log
  wine "$probe_exe" "$(winepath -w "$log")" "$(winepath -w "$work")" >"$work/wine.log" 2>&1 &
  app=$!
  end_at_exit
  local w=$((1536 * dpi / 96)) h=$((864 * dpi / 96))
  check "$dpi dpi: the probe's form is shown" wait_for 600 logged '^ready' || { stop "$app"; return; }
  echo "$dpi dpi: $(line dpi), $(line 'browser window')"
  sed -n 's/^child /  control window: /p' "$log"
  local win
  win=$(xdotool search --onlyvisible --name '^TalvorShot$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$win")"
  check "$dpi dpi: X shows the form at ${w}x$h (got ${WIDTH}x$HEIGHT)" test "$WIDTH $HEIGHT" = "$w $h"
  local fx=$X fy=$Y px py pw ph
  read -r px py pw ph < <(line 'pattern client ' | cut -d' ' -f3-)
  /usr/bin/import -window root "$work/screen-uncovered-all.png"
  /usr/bin/convert "$work/screen-uncovered-all.png" -crop "${w}x$h+$fx+$fy" +repage "$work/screen-uncovered.png"
  /usr/bin/convert "$work/screen-uncovered-all.png" -crop "${pw}x$ph+$px+$py" +repage "$work/screen-pattern.png"
  touch "$work/go-uncovered"
  check "$dpi dpi: the cover is put over the page" wait_for 600 logged '^covered' || { stop "$app"; return; }
  sleep 1
  /usr/bin/import -window root "$work/screen-covered-all.png"
  /usr/bin/convert "$work/screen-covered-all.png" -crop "${w}x$h+$fx+$fy" +repage "$work/screen-covered.png"
  /usr/bin/convert "$work/screen-covered-all.png" -crop "${pw}x$ph+$px+$py" +repage "$work/screen-pattern-covered.png"
  touch "$work/go-covered"
  check "$dpi dpi: the probe ends with exit code 0" eval 'wait_exit 600 && test "$code" = 0'
  for f in "$work"/*.png; do cp "$f" "$out/wine-shot-$dpi-$(basename "$f")"; done

  # --- size, cover ---
  local cover_on_screen
  cover_on_screen=$(colour_count "$work/screen-covered.png" ff00ff)
  check "$dpi dpi: the cover is on the screen over the page ($cover_on_screen pixels)" \
    test "$cover_on_screen" -ge $((w * h / 4))
  echo "$dpi dpi: $(line uncovered)"
  echo "$dpi dpi: $(line covered)"
  local name
  for name in uncovered covered; do
    check "$dpi dpi: the $name picture is a valid PNG of ${w}x$h" \
      test "$(size_of "$work/$name.png")" = "${w}x$h"
  done
  check "$dpi dpi: the uncovered picture is what the screen shows of the page" \
    test "$(compare -metric AE "$work/uncovered.png" "$work/screen-uncovered.png" null: 2>&1)" = 0
  check "$dpi dpi: the covered picture is the uncovered one, none of the cover in it" \
    test "$(compare -metric AE "$work/uncovered.png" "$work/covered.png" null: 2>&1)" = 0
  echo "$dpi dpi: $(line 'server window')"

  # --- a window of known content, framed: rows, columns, colours, the client area's origin ---
  local pattern_cover
  pattern_cover=$(colour_count "$work/screen-pattern-covered.png" ff00ff)
  check "$dpi dpi: the cover is over part of the pattern panel ($pattern_cover pixels)" \
    test "$pattern_cover" -gt 0 -a "$pattern_cover" -lt $((pw * ph))
  for name in pattern-uncovered pattern-covered; do
    check "$dpi dpi: the $name picture is the part of the panel its window shows, as the screen showed it uncovered, ${pw}x$ph" \
      eval 'test "$(size_of "$work/$name.png")" = "${pw}x$ph" &&
            test "$(compare -metric AE "$work/$name.png" "$work/screen-pattern.png" null: 2>&1)" = 0'
  done
  local way label
  for label in page pattern; do
    for way in full-content client-only window-dc; do
      local f=$work/$label-way-$way.png
      echo "$dpi dpi: $(line "$label way $way")$([ -f "$f" ] && echo ", $(colour_count "$f" ff00ff) pixels of the cover")"
    done
  done

  # --- encoder ---
  check "$dpi dpi: the encoded pattern is an 8-bit RGB PNG of 3x2" \
    test "$(identify -format '%wx%h %[channels] %z' "$work/encoded.png" 2>/dev/null)" = "3x2 srgb 8"
  check "$dpi dpi: the encoded pattern with alpha is an RGBA PNG" \
    test "$(identify -format '%[channels]' "$work/encoded-alpha.png" 2>/dev/null)" = srgba
  local got=""
  for xy in "0 0" "1 0" "2 0" "0 1" "1 1" "2 1"; do got+="$(pixel "$work/encoded.png" $xy) "; done
  check "$dpi dpi: the encoded pattern's colours where they were put ($got)" \
    test "$got" = "FF0000 00FF00 0000FF FFFFFF 000000 123456 "
  check "$dpi dpi: a pixel's alpha kept (half-transparent green, transparent black)" \
    test "$(/usr/bin/convert "$work/encoded-alpha.png" -format '%[fx:int(p{1,0}.a*255+0.5)] %[fx:int(p{1,1}.a*255+0.5)]' info:)" = "128 0"
  check "$dpi dpi: the same bytes from the UI thread and a worker" logged '^encode ui thread 1 worker same bytes 1$'
  check "$dpi dpi: no PNG of an empty or short picture" logged '^encode empty none, short none$'

  # --- clipboard, folders ---
  echo "$dpi dpi: $(line 'clipboard put')"
  check "$dpi dpi: the clipboard gives back the picture as a ${w}x${h} 32-bit DIB, pixel for pixel" \
    logged "^clipboard dib ${w}x${h}x32 pixels same 1 bitmap offered 1$"
  check "$dpi dpi: an empty picture does not go on the clipboard" logged '^clipboard empty picture 0$'
  check "$dpi dpi: the Pictures folder is the Wine user's ($(line 'pictures folder'))" \
    logged '^pictures folder C:\\users\\[^\\]*\\Pictures$'
  check "$dpi dpi: a missing folder and a file are not opened" logged '^open missing 0 file 0$'
  check "$dpi dpi: the Pictures folder opens in the file manager, a window titled Pictures" \
    eval 'logged "^open pictures 1$" && wait_for 100 xdotool search --onlyvisible --name "^Pictures$"'
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
}

dpis=("$@")
[ $# -gt 0 ] || dpis=(96 192)
for dpi in "${dpis[@]}"; do
  run_at
done
[ "$failures" = 0 ] && echo "ALL PASSED" || echo "$failures FAILED"
exit $((failures > 0))
