#!/usr/bin/env bash
# The game as a player meets it on Linux, under Xvfb against the demo operator site: "进入游戏"
# on the login page hands the game over, the launcher hides and the borderless game window
# runs the game page; its title bar moves it, its edges resize it, its buttons switch modes,
# minimise it (a window manager runs for that step alone) and close the client. A second run
# logs in through the site's form post and the game page must receive that POST. Screenshots
# land in build/e2e/ for a person to look at.
# $1: the client executable (built against channels/demo.tsv, channel 15).
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e_steps.sh
e2e_begin "$1"
start_display || exit 1
# Xvfb 1920 x 1080 without panels: the work area is the screen.
W=1536 H=864 CX=192 CY=108

launcher_visible() { test -n "$(xdotool search --onlyvisible --name '^Talvor1\.0$' 2>/dev/null)"; }

# Starts the site (extra arguments for it) and the client, and presses the login button.
start_and_enter() {
  : >"$log"
  start_site "$log" "$@" || return 1
  "$client" >"$out/game-client.log" 2>&1 &
  app=$!
  end_at_exit
  find_launcher 300 || return 1
  wait_until 'grep -q "GET /ch/15/probe" "$log"' 300
  geometry
  # "进入游戏" (the link) and "登录并进入" (the post form's button) sit at the same place.
  click_at $((X + 893)) $((Y + 456))
  wait_until '! launcher_visible' 300
  check "the launcher hides" bash -c '! xdotool search --onlyvisible --name "^Talvor1\.0$"'
  wait_until 'test -n "$(game_window)"' 300
  win=$(game_window)
  check "the game window appears" test -n "$win"
  [ -n "$win" ]
}


echo "-- the link login"
start_and_enter || { tail -n 20 "$out/game-client.log"; exit 1; }
geometry
at "the game window opens at 80 % of the work area, centred" "$CX,$CY ${W}x$H"
check "it is a top-level window of its own" \
  grep -q "Parent window id: .*(the root window)" <<<"$(xwininfo -children -id "$win")"
check "it has no owner (a taskbar entry of its own)" \
  grep -q "not found" <<<"$(xprop -id "$win" WM_TRANSIENT_FOR)"
check "it does not ask to stay off the taskbar" \
  bash -c "! xprop -id $win _NET_WM_STATE | grep -q SKIP_TASKBAR"
check "no decorations asked for" grep -q '0x2, 0x0' <<<"$(xprop -id "$win" _MOTIF_WM_HINTS)"
wait_until 'grep -q "GET /ch/15/probe?game=1" "$log"' 300
check "the game page was asked for with its session" \
  grep -q "GET /game?ch=15&sid=1001 200 session=1001 body=-" "$log"
check "the game page shows no scroll bars" grep -q "probe?game=1&overflow=hidden&.*bars=0x0" "$log"
check "the game page lost its border" grep -q "probe?game=1&.*border=0px" "$log"
check "the launcher and the game share one web process" \
  test "$(ps --ppid "$app" -o comm= | grep -c '^WebKitWebProces')" = 1
/usr/bin/import -window root "$out/game.png"
/usr/bin/import -window "$win" -crop 400x34+0+0 "$out/game-title.png"

check_game_drags
drag $((X + 1)) $((Y + 300)) 400 0
geometry
check "dragging the left edge in stops at 800 wide" test "${WIDTH}x$HEIGHT" = 800x600

click_at $(button 2)
geometry
at "the maximise button fills the work area" "0,0 1920x1080"
/usr/bin/import -window root "$out/game-maximised.png"
click_at $(button 2)
geometry
at "the restore button brings back 80 %, centred" "$CX,$CY ${W}x$H"
click_at $((X + 700)) $((Y + 17)) 2
geometry
at "a double click on the title bar maximises" "0,0 1920x1080"
click_at $((X + 700)) $((Y + 17)) 2
geometry
at "another double click restores" "$CX,$CY ${W}x$H"

# Minimising is the window manager's job: one runs for this step only. It honours the window's
# ask for no decorations, so the window keeps its place to the pixel.
e2e_start_wm "$out/game-wm.log"
check "a window manager runs" kill -0 "$wm"
geometry
at "the window manager takes the window over where it was" "$CX,$CY ${W}x$H"
# The title-bar buttons as shown, the pointer off them.
buttons_shot() {
  xdotool mousemove $((X + 700)) $((Y + 17))
  sleep 0.5
  /usr/bin/import -window root -crop 124x30+$((X + WIDTH - 4 - 5 - 124 + 2))+$((Y + 2)) "$1"
}
buttons_shot "$out/game-buttons.png"
click_at $(button 1)
wait_until '! viewable "$win"' 300
check "the minimise button minimises" grep -q Iconic <<<"$(xprop -id "$win" WM_STATE)"
check "a minimised window is not shown" bash -c "! xwininfo -id $win | grep -q IsViewable"
xdotool windowactivate "$win"
wait_until 'viewable "$win"' 300
check "activating it brings it back" grep -q Normal <<<"$(xprop -id "$win" WM_STATE)"
check "it is shown again" viewable "$win"
geometry
at "minimise leaves size and place alone" "$CX,$CY ${W}x$H"
buttons_shot "$out/game-buttons-back.png"
check "and the mode: the maximise button still shows" test "$(compare -metric AE \
  "$out/game-buttons.png" "$out/game-buttons-back.png" null: 2>&1)" = 0
e2e_stop_wm
geometry
at "the window stays put when the window manager leaves" "$CX,$CY ${W}x$H"

click_at $(button 3)
wait_exit 100
check "the close button ends the client with exit code 0" test "$code" = 0
stop "$DEMO_PID"

echo "-- the form-post login"
# A fresh profile: the cached login page would be the link variant.
rm -rf "$profile" && mkdir -p "$profile"
start_and_enter --post-login || { tail -n 20 "$out/game-client.log"; exit 1; }
wait_until 'grep -q "POST /game" "$log"' 300
check "the game page receives the login form's POST with its body" grep -q \
  "POST /game?ch=15 200 session=1001 body=account=talvor_demo&password=demo2024&sid=1001" "$log"
check "and nothing else asks for the game" test "$(grep -c " /game" "$log")" = 1
grep " /game" "$log"
sleep 1
/usr/bin/import -window root "$out/game-post.png"
geometry
click_at $(button 3)
wait "$app"
check "the close button ends the client with exit code 0" test $? = 0
forget "$app"
stop "$DEMO_PID"
if ((failures)); then tail -n 20 "$out/game-client.log"; fi
exit $((failures > 0))
