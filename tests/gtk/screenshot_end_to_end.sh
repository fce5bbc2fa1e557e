#!/usr/bin/env bash
# The screenshot key on Linux, under Xvfb against the demo site serving its page of known
# colours as the game (demo/pages/colours.html: corner swatches, a 2D canvas, a WebGL square
# redrawn every frame, a ring where the game window hides the view's edge), at scale 1 and at
# scale 2: F2 in the game window saves the page area in $XDG_PICTURES_DIR/Talvor as
# Talvor-15-<time>.png, at the display's pixels (the page area times the scale), pixel for pixel
# what the screen shows there, the page's colours at known places, the WebGL square drawn, no
# pixel of the title bar or of the hidden ring; the clipboard holds the same picture; covered
# by another window and maximised it is still the page; F2 twice gives two files, a held F2 one.
# A read-only Talvor folder gives a message and no file, and the game goes on. The menu's
# "打开截图文件夹" starts the desktop's handler of folders (a script of the test's) on Talvor.
# Pictures and screenshots land in build/e2e/ (screenshot-*.png).
# $1: the client executable (built against channels/demo.tsv, channel 15).
set -uo pipefail
cd "$(dirname "$0")/../.."
# Root writes into a folder whatever its mode: the read-only step mounts the folder read-only,
# in a mount namespace of this test's own.
if ((EUID == 0)) && [ -z "${SHOT_OWN_MOUNTS:-}" ] && unshare -m --propagation private true 2>/dev/null; then
  SHOT_OWN_MOUNTS=1 exec unshare -m --propagation private -- "$0" "$@"
fi
source tests/e2e_steps.sh
e2e_begin "$1"
export XDG_CONFIG_HOME=$profile/.config
mkdir -p "$XDG_CONFIG_HOME"
# The XDG pictures folder, with a name a player's desktop gives it.
echo 'XDG_PICTURES_DIR="$HOME/图片"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
shots=$profile/图片/Talvor
# The desktop's handler of folders: a script that writes down what it was given.
opened=$profile/opened
mkdir -p "$XDG_DATA_HOME/applications"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >"%s"\n' "$opened" >"$profile/files.sh"
chmod +x "$profile/files.sh"
printf '[Desktop Entry]\nType=Application\nName=Files\nExec=%s %%u\nMimeType=inode/directory;\n' \
  "$profile/files.sh" >"$XDG_DATA_HOME/applications/talvor-test-files.desktop"
printf '[Default Applications]\ninode/directory=talvor-test-files.desktop\n' \
  >"$XDG_CONFIG_HOME/mimeapps.list"
start_site "$log" --game-page colours || exit 1

pictures() { ls "$shots" 2>/dev/null | grep -E '^Talvor-15-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.png$'; }
count() { pictures | wc -l; }
newest() { echo "$shots/$(ls -t "$shots" | head -1)"; }
# Everything in the folder, temporary files included.
everything() { ls -A "$shots" 2>/dev/null | wc -l; }
key_f2() {
  xdotool windowfocus --sync "$win" 2>/dev/null
  sleep 0.3
  xdotool key F2
}
# F2, then up to 15 s for picture number $1 (a large one is encoded in software).
shoot() {
  key_f2
  wait_until "(( \$(count) >= $1 ))" 150
}
# A message box of the client.
dialog_window() {
  local w
  for w in $(xdotool search --onlyvisible --classname '^talvor$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG && echo "$w" && return
  done
}
size_of() { /usr/bin/identify -format '%wx%h' "$1"; }
rgb() {  # rgb picture x y: "R,G,B"
  /usr/bin/convert "$1" -format \
    "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info:
}
near_rgb() {  # near_rgb "R,G,B" "R,G,B": each channel within 8
  local a b i
  IFS=, read -ra a <<<"$1"
  IFS=, read -ra b <<<"$2"
  for i in 0 1 2; do
    local d=$((a[i] - b[i]))
    ((d >= -8 && d <= 8)) || return 1
  done
}
differing() { /usr/bin/compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1; }
colours_in() { /usr/bin/convert "$1" -unique-colors -format '%w' info:; }

# The page area on the screen: the window less its 2-pixel frame and 30-pixel title bar.
page_area() {
  local k=$e2e_scale
  geometry
  PX=$((X + 2 * k)) PY=$((Y + 32 * k)) PW=$((WIDTH - 4 * k)) PH=$((HEIGHT - 34 * k))
}
# The size the page last told, in CSS pixels.
view_size() { grep -o 'probe?colours=1&[^ ]*size=[0-9]*x[0-9]*' "$log" | tail -1 | sed 's/.*size=//'; }
# The checks of picture $1 ($2 names the case) against the page area as the screen shows it.
check_picture() {
  local shot=$1 what=$2 k=$e2e_scale
  page_area
  cp "$shot" "$out/screenshot-$what.png"
  /usr/bin/import -window root -crop "${PW}x$PH+$PX+$PY" +repage "$out/screenshot-$what-screen.png"
  check "$what: the picture is the page area at ${k}x (${PW}x$PH, got $(size_of "$shot"))" \
    test "$(size_of "$shot")" = "${PW}x$PH"
  # The page's own size says the same: its view is the page area and 3 pixels on every side.
  local view="$((PW / k + 6))x$((PH / k + 6))"
  wait_until 'test "$(view_size)" = "$view"' 50
  local inner
  inner=$(view_size)
  check "$what: the page's view is the page area and its hidden ring ($inner)" \
    test "$((${inner%x*} - 6))x$((${inner#*x} - 6))" = "$((PW / k))x$((PH / k))"
  check "$what: pixel for pixel what the screen shows there" \
    test "$(differing "$shot" "$out/screenshot-$what-screen.png")" = 0
  local s=60 place
  # Known colours at known places: page pixels from the page area's corners and middle.
  for place in "top-left 224,192,32 $((s * k)) $((s * k))" \
    "bottom-right 224,32,32 $((PW - s * k)) $((PH - s * k))" \
    "2D-canvas 48,208,208 $((s * k)) $((PH - s * k))" \
    "WebGL 26,204,77 $((PW / 2)) $((PH / 2))" \
    "background 32,64,128 $((PW / 2)) $((40 * k))"; do
    set -- $place
    local got
    got=$(rgb "$shot" "$3" "$4")
    check "$what: the $1 swatch's colour at $3,$4 ($got)" near_rgb "$got" "$2"
  done
  got=$(rgb "$shot" $((PW / 2)) $((PH / 2)))
  check "$what: the WebGL square is not black ($got)" test "$got" != 0,0,0
  # Five colours and no other: nothing of the title bar, the frame or the view's hidden ring.
  check "$what: only the page's five colours (got $(colours_in "$shot"))" \
    test "$(colours_in "$shot")" = 5
}
# Opens the window menu (the title bar's first button); sets MX MY MH.
open_menu() {
  geometry
  click_at $(button 0)
  wait_until 'test -n "$(menu_window)"' 300
  local m
  m=$(menu_window)
  [ -n "$m" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$m" 2>/dev/null | sed 's/^/M/')"
  MH=$MHEIGHT
}
# Chooses item $1 of the nine of the open menu (at scale 1).
choose() {
  local h=$(((MH - 8) / 9))
  click_at $((MX + 40)) $((MY + 4 + h * $1 + h / 2))
}
# The clipboard's picture, as another program pastes it.
clipboard_png() {
  /usr/bin/python3 - "$1" <<'EOF'
import sys
import gi
gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk
data = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_contents(
    Gdk.Atom.intern("image/png", False))
if data is None or data.get_length() <= 0:
    sys.exit(1)
open(sys.argv[1], "wb").write(data.get_data())
EOF
}

# F2 with Talvor read-only (for root too, by a read-only mount): a message, no file, and once
# the folder is writable again F2 saves.
read_only_folder() {
  local before
  before=$(count)
  chmod 555 "$shots"
  if ((EUID == 0)); then
    mount --bind "$shots" "$shots" && mount -o remount,bind,ro "$shots" "$shots"
    at_exit+=("umount '$shots' 2>/dev/null")
  fi
  key_f2
  wait_until 'test -n "$(dialog_window)"' 150
  dialog=$(dialog_window)
  check "a message box says the picture was not saved" test -n "$dialog"
  [ -n "$dialog" ] && /usr/bin/import -window "$dialog" "$out/screenshot-read-only-message.png"
  check "no file is left behind" test "$(everything)" = "$before"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key Return
  wait_until 'test -z "$(dialog_window)"' 100
  check "the message goes with its button" test -z "$(dialog_window)"
  ((EUID == 0)) && umount "$shots"
  chmod 755 "$shots"
  shoot $((before + 1))
  check "the game goes on: F2 saves again once the folder is writable" \
    test "$(count)" = $((before + 1))
}
# Starts the client at scale $1 on a display of its own and enters the game (sets win).
start_game() {
  local k=$1 clog=$out/screenshot-client-$1.log
  e2e_scale=$k
  start_display $((1920 * k))x$((1080 * k))x24 || return 1
  display_pid=$XVFB_PID
  GDK_SCALE=$k "$client" >"$clog" 2>&1 &
  app=$!
  end_at_exit
  find_launcher 300 || { tail -n 20 "$clog"; return 1; }
  wait_log "GET /ch/15/probe?overflow" 1 300
  geometry
  local games
  games=$(seen "probe?colours=1")
  click_at $((X + 893 * k)) $((Y + 456 * k))
  wait_until 'test -n "$(game_window)"' 300
  win=$(game_window)
  check "the login button hands the game over" test -n "$win"
  [ -n "$win" ] || { tail -n 20 "$clog"; return 1; }
  wait_until "(( \$(seen 'probe?colours=1') > games ))" 300
  check "the page of colours has WebGL" grep -q "probe?colours=1&webgl=ok&frames=many" "$log"
  sleep 1
}
end_game() {
  geometry
  click_at $(button 3)
  wait_exit 100
  check "the close button ends the client with exit code 0" test "$code" = 0
  stop "$display_pid"
}

for k in 1 2; do
  echo "-- scale $k"
  rm -rf "$shots"
  start_game "$k" || exit 1
  shoot 1
  geometry
  # The title bar says so for two seconds: for a person to look at.
  /usr/bin/import -window root -crop "${WIDTH}x$((32 * k))+$X+$Y" +repage "$out/screenshot-title-$k.png"
  check "F2 saves a picture in the XDG pictures folder's Talvor ($(pictures | head -1))" \
    test "$(count)" = 1
  (($(count) == 1)) || { tail -n 20 "$out/screenshot-client-$k.log"; exit 1; }
  first=$(newest)
  check_picture "$first" "scale-$k"
  check "the log tells the UI thread's time and the encoding's" \
    grep -q "screenshot ${PW}x$PH: UI thread .* ms (conversion .* ms), PNG encoded in" \
    "$out/screenshot-client-$k.log"
  if clipboard_png "$out/screenshot-clipboard-$k.png"; then
    check "the clipboard holds the same picture" \
      test "$(differing "$first" "$out/screenshot-clipboard-$k.png")" = 0
  else
    check "the clipboard holds a picture" false
  fi

  # Another program's window over the whole screen: the picture is still the page.
  xmessage -geometry $((1920 * k))x$((1080 * k))+0+0 -center "cover" 2>/dev/null &
  cover=$!
  end_at_exit
  sleep 1
  shoot 2
  check "covered, F2 still saves a picture" test "$(count)" = 2
  check "and it is the page, not the window over it" \
    test "$(differing "$first" "$(newest)")" = 0
  cp "$(newest)" "$out/screenshot-covered-$k.png"
  stop "$cover"

  click_at $(button 2)
  at "the maximise button fills the screen" "0,0 $((1920 * k))x$((1080 * k))"
  sleep 1
  shoot 3
  check_picture "$(newest)" "maximised-$k"
  click_at $(button 2)

  before=$(count)
  key_f2
  sleep 0.2
  key_f2
  wait_until "(( \$(count) >= before + 2 ))" 200
  check "F2 twice gives two files" test "$(count)" = $((before + 2))
  check "nothing else is left in the folder" test "$(everything)" = "$(count)"
  [ "$k" = 1 ] || { end_game; break; }

  # X repeats a held key (about 20 presses in 1.5 s here): one picture all the same.
  before=$(count)
  xdotool windowfocus --sync "$win" 2>/dev/null
  sleep 0.3
  xdotool keydown F2
  sleep 1.5
  xdotool keyup F2
  sleep 3
  check "a held F2 saves one picture" test "$(count)" = $((before + 1))

  # The window menu's last two items: "截图" and "打开截图文件夹".
  open_menu && choose 7
  wait_until "(( \$(count) > before + 1 ))" 150
  check "the menu's 截图 saves a picture" test "$(count)" = $((before + 2))
  open_menu && /usr/bin/import -window root -crop 300x320+$((MX - 20))+$Y "$out/screenshot-menu.png"
  choose 8
  wait_until 'test -s "$opened"' 100
  given=$(cat "$opened" 2>/dev/null)
  check "打开截图文件夹 opens Talvor in the desktop's handler of folders ($given)" \
    test "$given" = "$shots" -o "$given" = "file://$(python3 -c 'import sys, urllib.parse
print(urllib.parse.quote(sys.argv[1]))' "$shots")"

  echo "-- a read-only Talvor folder"
  if ((EUID == 0)) && [ -z "${SHOT_OWN_MOUNTS:-}" ]; then
    echo "skipped: root, and no mount namespace of its own to make a folder read-only in"
  else
    read_only_folder
  fi
  end_game
done

((failures == 0)) && echo "screenshot end to end: all passed" || echo "screenshot end to end: $failures failed"
((failures == 0))
