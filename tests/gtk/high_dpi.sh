#!/usr/bin/env bash
# The Linux client on a high-density screen: GDK_SCALE=2 on a 3840 x 2160 Xvfb. The launcher
# and the game window must show at twice their size, their shapes the shapes at scale 1
# enlarged, and every place a player points at (the launcher's body and close button, the
# game window's title bar, edges and buttons) where it shows. A text scale of 150 % leaves the
# login page at its size. Screenshots land in build/e2e/ for a person to look at.
# $1: the client executable (built against channels/demo.tsv, channel 15).
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e_steps.sh
e2e_begin "$1"
new_temp work -d

log=$out/high-dpi-site.log
: >"$log"
start_site "$log" || exit 1
start_display 3840x2160x24 || exit 1
# A background colour no skin uses, so that the screen shows where the windows' shapes are.
bg='#FF00FE'
xsetroot -solid "$bg"
# 1920 x 1080 launcher pixels on the screen; no panels: the work area is the screen.
SW=3840 SH=2160

# Checks that the window comes to $2 ("x,y wxh") within 5 s: a scaled window repaints slowly.
# The window's part of the screen as black where the background shows, white elsewhere.
shape_mask() {  # shape_mask screenshot output
  convert "$1" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage -alpha off \
    -fill white +opaque "$bg" -fill black -opaque "$bg" "$2"
}
# The launcher of a client started with GDK_SCALE=$1 (and the caller's environment), its
# login page loaded; sets app, win.
start_launcher() {
  local probes
  probes=$(grep -c "GET /ch/15/probe" "$log")
  GDK_SCALE=$1 "$client" >"$out/high-dpi-client-$1.log" 2>&1 &
  app=$!
  end_at_exit
  find_launcher 300 || return 1
  wait_until '(($(grep -c "GET /ch/15/probe" "$log") > probes))' 300
  sleep 0.5
}

echo "-- the launcher at scale 1, for its shape"
e2e_scale=1
start_launcher 1 || { tail -n 20 "$out/high-dpi-client-1.log"; exit 1; }
geometry
/usr/bin/import -window root "$work/one.png"
shape_mask "$work/one.png" "$work/mask-one.png"
convert "$work/one.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$out/high-dpi-launcher-100.png"
check_close_button "$app"
# The size the login page lays out at, in CSS pixels.
page_size() { sed -n 's/.*GET \/ch\/15\/probe?overflow=[a-z]*&size=\([0-9x]*\).*/\1/p' "$log" | tail -1; }
size_one=$(page_size)
check "the login page tells the size it lays out at" test -n "$size_one"

# A text scale of 150 % (the desktop's font resolution at 144 dpi): GTK keeps the skin at
# scale 1, and the page must keep its size in it rather than zoom out of its place.
echo "-- the launcher at a text scale of 150 %"
GDK_DPI_SCALE=1.5 start_launcher 1 || { tail -n 20 "$out/high-dpi-client-1.log"; exit 1; }
geometry
check "the launcher keeps its size" test "${WIDTH}x$HEIGHT" = 1134x691
check "the login page lays out at its size at 100 % ($size_one)" test "$(page_size)" = "$size_one"
/usr/bin/import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" "$out/high-dpi-text-150.png"
check_close_button "$app"

echo "-- the launcher at scale 2"
e2e_scale=2
start_launcher 2 || { tail -n 20 "$out/high-dpi-client-2.log"; exit 1; }
geometry
check "the launcher is 2268 x 1382 screen pixels" test "${WIDTH}x$HEIGHT" = 2268x1382
# Centred in launcher pixels: an odd margin rounds down to the pixel.
check "the launcher is centred" test "$X,$Y" = "$(((SW - 2268) / 2)),$((2 * ((SH / 2 - 691) / 2)))"
check "the login page loaded" grep -q "GET /ch/15/probe?overflow=hidden" "$log"
/usr/bin/import -window root "$out/high-dpi-launcher.png"
shape_mask "$out/high-dpi-launcher.png" "$work/mask-two.png"
convert "$work/mask-one.png" -sample 200% "$work/mask-one-enlarged.png"
check "its shape is the shape at scale 1 enlarged" test "$(compare -metric AE \
  "$work/mask-one-enlarged.png" "$work/mask-two.png" null: 2>&1)" = 0
# The colour key (clAqua) shows nowhere: the shape cuts away every keyed pixel.
check "no key-coloured fringe" test "$(convert "$out/high-dpi-launcher.png" \
  -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage -alpha off -fill black +opaque '#00FFFF' \
  -fill white -opaque '#00FFFF' -format '%[fx:mean*w*h]' info:)" = 0
convert "$out/high-dpi-launcher.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage \
  "$out/high-dpi-launcher-200.png"
# The skins come from the drawings at 200 %, one to one on the screen's pixels, not from the
# pictures at 100 % enlarged.
sharp() {  # sharp what picture x y w h: the skin at launcher pixels x, y, w x h
  local part=$work/part.png enlarged=$work/enlarged.png n=$(($5 * $6 * 4))
  convert "$out/high-dpi-launcher-200.png" -crop "$((2 * $5))x$((2 * $6))+$((2 * $3))+$((2 * $4))" \
    +repage -alpha off "$part"
  convert "resources/art/$2.bmp" -sample 200% "$enlarged"
  check "$1 shows its drawing at 200 %, pixel for pixel" \
    test "$(compare -metric AE "$part" "resources/art/2x/$2@2x.png" null: 2>&1)" = 0
  local blurred
  blurred=$(compare -metric AE "$part" "$enlarged" null: 2>&1)
  check "$1 is not its picture at 100 % enlarged ($blurred of $n pixels differ)" \
    test "$((blurred * 4))" -gt "$n"
}
sharp "the close button" close_normal 1050 60 36 36
sharp "the official site button" portal_site_normal 370 104 130 60
sharp "the forum button" portal_forum_normal 915 104 130 60
# The close button lights up under the pointer where it shows.
close_shot() {
  /usr/bin/import -window root -crop 72x72+$((X + 2100))+$((Y + 120)) "$1"
}
xdotool mousemove $((X + 1500)) $((Y + 1300))
sleep 0.5
close_shot "$work/close.png"
# The button takes the pointer in with its first move over it and lights up with the next.
xdotool mousemove $((X + 2136)) $((Y + 156))
sleep 0.3
xdotool mousemove $((X + 2130)) $((Y + 150))
sleep 0.5
close_shot "$work/close-hot.png"
check "the close button lights up under the pointer" test "$(compare -metric AE \
  "$work/close.png" "$work/close-hot.png" null: 2>&1)" != 0
check_shape_and_drag
/usr/bin/import -window root "$out/high-dpi-launcher-moved.png"
check_close_button "$app"

echo "-- the game window at scale 2"
start_launcher 2 || { tail -n 20 "$out/high-dpi-client-2.log"; exit 1; }
geometry
games=$(grep -c "probe?game=1" "$log")
click_at $((X + 893 * 2)) $((Y + 456 * 2))
wait_until 'test -n "$(game_window)"' 300
win=$(game_window)
check "the login button hands the game over" test -n "$win"
[ -n "$win" ] || { tail -n 20 "$out/high-dpi-client-2.log"; exit 1; }
W=$((1536 * 2)) H=$((864 * 2)) CX=$((192 * 2)) CY=$((108 * 2))
geometry
at "the game window opens at 80 % of the work area, centred" "$CX,$CY ${W}x$H"
wait_until '(($(grep -c "probe?game=1" "$log") > games))' 300
# The page lays out in launcher pixels, as at scale 1: the view is the window less the
# 2-pixel frame and the 30-pixel title bar, plus 3 pixels on each side.
check "the page fills the page area" grep -q "probe?game=1&.*&size=1538x836&" "$log"
check "the game page shows no scroll bars" grep -q "probe?game=1&overflow=hidden&.*bars=0x0" "$log"
# Four times the pixels of the page to draw in software: let the first frames pass before the
# pointer goes to work. The page animates without end, so there is no still picture to wait for.
sleep 5
/usr/bin/import -window root "$out/high-dpi-game.png"
/usr/bin/import -window root -crop 800x68+$((X + W - 800))+$Y "$out/high-dpi-game-title.png"

check_game_drags
click_at $(button 2)
geometry
at "the maximise button fills the work area" "0,0 ${SW}x$SH"
click_at $(button 2)
geometry
at "the restore button brings back 80 %, centred" "$CX,$CY ${W}x$H"

click_at $(button 0)
wait_until 'test -n "$(menu_window)"' 300
menu=$(menu_window)
check "the menu button opens the window menu" test -n "$menu"
if [ -n "$menu" ]; then
  eval "$(xdotool getwindowgeometry --shell "$menu" | sed 's/^/M/')"
  # 150 launcher pixels left of the minimise button (31 right of the menu button), 20 below its top.
  check "at the minimise button's left - 150, top + 20 (at $MX,$MY)" \
    test "$MX,$MY" = "$((X + 2 * (2 + WIDTH / 2 - 4 - 5 - 124 + 31 - 150))),$((Y + 2 * (2 + 20)))"
  check "with its nine items at twice the size" test "$MHEIGHT" -gt 200
  /usr/bin/import -window root "$out/high-dpi-menu.png"
  xdotool key Escape
  wait_until 'test -z "$(menu_window)"' 300
  check "Escape closes the menu" test -z "$(menu_window)"
fi

# Minimising is the window manager's job: one runs for this step only.
e2e_start_wm "$out/high-dpi-wm.log"
geometry
click_at $(button 1)
wait_until '! viewable "$win"' 300
check "the minimise button minimises" grep -q Iconic <<<"$(xprop -id "$win" WM_STATE)"
xdotool windowactivate "$win"
wait_until 'viewable "$win"' 300
geometry
at "activating it brings it back as it was" "$CX,$CY ${W}x$H"
e2e_stop_wm

geometry
click_at $(button 3)
wait_exit 100
check "the close button ends the client with exit code 0" test "$code" = 0
if ((failures)); then tail -n 20 "$out/high-dpi-client-2.log"; fi
exit $((failures > 0))
