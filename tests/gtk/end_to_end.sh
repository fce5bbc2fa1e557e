#!/usr/bin/env bash
# The Linux client as a player uses it: a real window under Xvfb against the demo operator
# site, driven with xdotool. The client starts twice with the same profile: the second start
# finds the browser's caches warm and must work as the first did. Screenshots land in build/e2e/
# for a person to look at.
# $1: the client executable (built against channels/demo.tsv, channel 15).
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e_steps.sh
e2e_begin "$1"
start_site "$log" || exit 1
start_display || exit 1

# Starts the client as start number $1 and checks that it shows its login page; sets app.
start_client() {
  echo "-- start $1"
  "$client" >"$out/client-$1.log" 2>&1 &
  app=$!
  end_at_exit
  find_launcher 300 || return 1
  geometry
  check "the launcher is 1134 x 691" test "$WIDTH" = 1134 -a "$HEIGHT" = 691
  check "the launcher is centred" test "$X" = $(((1920 - 1134) / 2)) -a "$Y" = $(((1080 - 691) / 2))
  # The page asks for its probe once its load event has fired and it settled.
  local start=$1
  wait_until '(($(grep -c "GET /ch/15/probe" "$log") >= start)) || ended "$app"' 300
  # A warm cache may serve the page itself without asking the site; its probe always asks.
  check "the login page loaded" test "$(grep -c "GET /ch/15/probe" "$log")" -ge "$1"
  check "the login page shows no scroll bars" \
    test "$(grep -c "GET /ch/15/probe?overflow=hidden" "$log")" -ge "$1"
  check "the client is still running" kill -0 "$app"
  # One web process: the one started early for the launcher is its page's, none is left over.
  check "one web process serves the page" test "$(pgrep -c -x -P "$app" WebKitWebProces)" = 1
}

# Presses the close button of start $1 and expects exit code 0.
close_client() {
  check_close_button "$app"
  if ((failures)); then tail -n 20 "$out/client-$1.log"; fi
}

start_client 1 || { tail -n 20 "$out/client-1.log"; exit 1; }
check "the launcher asked the site for its login page" grep -q "GET /ch/15/login" "$log"
/usr/bin/import -window root "$out/launcher.png"
# A right click on the page opens the page's menu, labelled in Chinese (page-menu.png).
page_menu() {
  local w
  for w in $(xdotool search --onlyvisible --classname '^talvor$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q POPUP_MENU && echo "$w" && return
  done
}
xdotool mousemove $((X + 367 + 200)) $((Y + 193 + 200)) click 3
wait_until 'test -n "$(page_menu)"' 300
check "a right click on the page opens its menu" test -n "$(page_menu)"
/usr/bin/import -window root "$out/page-menu.png"
xdotool key Escape
wait_until 'test -z "$(page_menu)"' 300
check "Escape closes it" test -z "$(page_menu)"
check_shape_and_drag
/usr/bin/import -window root "$out/launcher-moved.png"
close_client 1

start_client 2 || { tail -n 20 "$out/client-2.log"; exit 1; }
/usr/bin/import -window root "$out/launcher-second-start.png"
close_client 2
exit $((failures > 0))
