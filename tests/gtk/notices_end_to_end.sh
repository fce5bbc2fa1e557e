#!/usr/bin/env bash
# The game page's desktop notifications on Linux, under Xvfb with trayer and a window manager,
# against the demo site's notification page (demo/notices.py, in place of the game page) and a
# notification service of the test's own (tests/gtk/notice_service.py) on a private session
# bus. The game page's permission reads granted from its first script on, and its own request
# is answered granted without a question; hidden by F9, it sends one: the service gets its
# title and body as written (the body escaped for a service that reads markup, as is for one
# that does not), with the client's name, icon and the default action; the service's default
# action brings the window back, shown and in front (also from minimised, and from behind
# another window), and the page hears the click; the page's close() takes its notification off
# the desktop; a frame of another origin reads its permission denied, is refused when it asks
# (also on a click in it), and shows nothing, nor does a frame of the page's own origin (whose API
# answers as refused) or a window the page opened; 100 sent in 2 s reach the desktop as 2, the
# newest one last; the client's end takes what it showed off the desktop. A bus that starts the
# service on demand starts it for the first one. Without a service, and with one that never
# answers: nothing fails, the client runs on, the page hears its notification closed, one log
# line. The UI thread is never blocked over 1 s (TALVOR_STALL_LOG).
# $1: the client executable (built against channels/demo.tsv, channel 15).
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e_steps.sh
e2e_begin "$1"
export XDG_RUNTIME_DIR=$profile/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
started=$SECONDS
section() { echo "-- $1 (at $((SECONDS - started)) s)"; }
site=http://127.0.0.1:8615
new_temp notes
new_temp work -d

# A private session bus (no StatusNotifier watcher on it: the icon goes to trayer).
new_temp bus_address
dbus-daemon --session --nofork --print-address=1 >"$bus_address" 2>/dev/null &
end_at_exit
wait_until 'test -s "$bus_address"' 100 || { echo "FAILED: no session bus"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$bus_address")

# The service, with its options ($@); sets service.
start_service() {
  : >"$notes"
  /usr/bin/python3 tests/gtk/notice_service.py "$notes" "$@" &
  service=$!
  end_at_exit
  wait_until 'grep -q "\"ready\"" "$notes"' 100
}
stop_service() { stop "$service"; }
# The Notify calls the service got: how many; a field of the newest (json).
notified() { grep -c '"call": "Notify"' "$notes"; }
newest() {
  grep '"call": "Notify"' "$notes" | tail -1 |
    /usr/bin/python3 -c 'import json, sys
v = json.loads(sys.stdin.read())[sys.argv[1]]
print(v if isinstance(v, str) else json.dumps(v, ensure_ascii=False))' "$1"
}
closed_ids() {
  grep '"call": "CloseNotification"' "$notes" | grep -oE '"id": [0-9]+' | grep -oE '[0-9]+'
}
# Queues a command for the page (demo/notices.py): ask what [name value]...
ask() {
  local what=$1 query=""
  shift
  while (($#)); do
    query+="&$1=$(/usr/bin/python3 -c 'import sys, urllib.parse
print(urllib.parse.quote(sys.argv[1]))' "$2")"
    shift 2
  done
  curl -fsS -o /dev/null --max-time 10 "$site/notices/ask?what=$what$query"
}
beacons() { grep -c "GET /notices/beacon?event=$1&" "$log"; }
beacon_seen() { grep -q "GET /notices/beacon?event=$1" "$log"; }
# Waits up to $2 tenths of a second for a beacon matching $1 (event=...&...).
wait_beacon() { wait_until "beacon_seen '$1'" "$2"; }
longest_gap() { sed -n 's/^longest //p' "$1" 2>/dev/null | tail -1; }

# The client on this bus, its stall watch in $1.stall; hands the game over (sets app, win).
start_and_enter() {
  client_log=$out/notices-$1.log stall=$out/notices-$1.stall
  rm -f "$stall"
  TALVOR_STALL_LOG=$stall "$client" >"$client_log" 2>&1 &
  app=$!
  end_at_exit
  find_launcher 300 || { tail -n 20 "$client_log"; return 1; }
  wait_log "GET /ch/15/probe" "$(($(seen "GET /ch/15/probe") + 1))" 300
  e2e_hand_off "$client_log" || return 1
  game=$win
  wait_beacon "load&" 300
  check "the game page loads" beacon_seen "load&"
}
close_game() {
  win=$game
  geometry
  click_at $(button 3)
  wait_exit 100
  check "the close button ends the client with exit code 0" test "$code" = 0
  check "no sanitizer report" \
    bash -c "! grep -qE 'ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer' '$client_log'"
  check "the UI thread was never blocked over 1 s (longest $(longest_gap "$stall") ms)" \
    test "$(longest_gap "$stall")" -le 1000
}
key_to_game() {
  xdotool windowfocus --sync "$game" 2>/dev/null
  sleep 0.3
  xdotool key "$1"
}
state_of() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
wm_above() {  # window $1 is above window $2 in the window manager's stacking
  local order a b
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g')
  a=$(grep -n "^$(printf '0x%x' "$1")\$" <<<"$order" | cut -d: -f1)
  b=$(grep -n "^$(printf '0x%x' "$2")\$" <<<"$order" | cut -d: -f1)
  [ -n "$a" ] && [ -n "$b" ] && ((a > b))
}
hidden() { ! viewable "$1"; }
active_is() { grep -qi "$(printf '0x%x' "$1")" <<<"$(xprop -root _NET_ACTIVE_WINDOW)"; }
# One notification through the service's default action: sent with title $2 while the window
# is out of the way ($1 names how), then the service's click. Checks what came back.
click_back() {
  local how=$1 title=$2 clicks
  clicks=$(beacons click)
  local before
  before=$(notified)
  ask show title "$title" body "点击返回" tag "$how"
  wait_until "(( \$(notified) > before ))" 100
  check "$how: the service shows it" test "$(notified)" -gt "$before"
  kill -USR1 "$service"
  wait_until "viewable $game" 100
  check "$how: its default action brings the window back" viewable "$game"
  wait_until "test \"\$(state_of $game)\" = Normal" 100
  check "$how: restored ($(state_of "$game"))" test "$(state_of "$game")" = Normal
  wait_until "active_is $game" 100
  check "$how: active" active_is "$game"
  wait_until "(( \$(beacons click) > clicks ))" 100
  check "$how: the page hears the click" test "$(beacons click)" -gt "$clicks"
}

start_display || exit 1
e2e_start_trayer "$out/notices-trayer.log" || { echo "FAILED: trayer did not start"; exit 1; }
start_site "$log" --notices-game || exit 1
start_service

section "permission"
start_and_enter first || exit 1
check "the game page's first script reads its permission granted" \
  beacon_seen "load&permission=granted"
ask permission
wait_beacon "permission&permission=granted" 100
check "the game page's Notification.permission reads granted" \
  beacon_seen "permission&permission=granted"
ask ask
wait_beacon "asked&" 100
check "its requestPermission() is answered granted, without a question" \
  beacon_seen "asked&answer=granted&permission=granted"

section "hidden by F9: title and body as written"
key_to_game F9
wait_until "! viewable $game" 100
check "F9 hides the game window" hidden "$game"
title='战斗 <b>结束</b> & 胜利'
body='<b>粗体</b> & <i>斜体</i> &amp; <a href="x">链接</a>'
ask show title "$title" body "$body" tag battle
wait_until '(( $(notified) > 0 ))' 100
check "the service gets one" test "$(notified)" = 1
check "its summary is the title as written" test "$(newest summary)" = "$title"
escaped=$(/usr/bin/python3 -c 'import sys
t = sys.argv[1]
for c, e in (("&", "&amp;"), ("<", "&lt;"), (">", "&gt;"), ("\"", "&quot;"), ("'"'"'", "&#39;")):
    t = t.replace(c, e)
print(t)' "$body")
check "its body is escaped for a service that reads markup" test "$(newest body)" = "$escaped"
check "with the client's name" test "$(newest app_name)" = talvor
check "and its icon ($(newest image))" test "$(newest image)" = "[16, 16, 1024]"
check "and the default action" test "$(newest actions)" = '["default", "打开"]'
wait_beacon "show&" 100
check "the page hears it shown" beacon_seen "show&i=0"
/usr/bin/import -window root "$out/notices-hidden.png"
clicks=$(beacons click)
kill -USR1 "$service"
wait_until "viewable $game" 100
check "the service's default action brings the window back" viewable "$game"
wait_beacon "click&" 100
check "the page hears the click" beacon_seen "click&i=0"
wait_until 'test -z "$(tray_icon)"' 100
check "the icon goes" test -z "$(tray_icon)"

section "minimised, and behind another window"
e2e_start_wm "$out/notices-wm.log"
win=$game
geometry
click_at $(button 1)
wait_until "test \"\$(state_of $game)\" = Iconic" 100
check "the minimise button minimises the window" test "$(state_of "$game")" = Iconic
sleep 3 # one every 3 s
click_back minimised "最小化时"
/usr/bin/python3 tests/gtk/other_program.py "$work/other.log" 300 200 &
other_pid=$!
end_at_exit
wait_until 'test -n "$(named "^other-program$")"' 300
other=$(named '^other-program$')
xdotool windowactivate --sync "$other" 2>/dev/null
wait_until "wm_above $other $game" 100
check "another window is in front of the game" wm_above "$other" "$game"
sleep 3
click_back behind "被挡住时"
check "behind: in front of the other window" wm_above "$game" "$other"
e2e_stop_wm
stop "$other_pid"

section "close() by the page"
sleep 3
before=$(notified)
ask show title "将关闭" body "页面关闭它"
wait_until "(( \$(notified) > before ))" 100
id=$(newest id)
ask close
wait_until "closed_ids | grep -qx $id" 100
check "the page's close() takes it off the desktop" grep -qx "$id" <(closed_ids)

section "a frame of another origin"
before=$(notified)
ask frame
wait_beacon "frame-load&" 200
check "the frame reads its permission denied" beacon_seen "frame-load&permission=denied"
wait_beacon "frame-asked&how=load&" 100
check "its request is refused" beacon_seen "frame-asked&how=load&answer=denied"
wait_beacon "frame-error&how=load" 100
check "its notification fails" beacon_seen "frame-error&how=load"
# A click in the frame: its request now comes with the player's gesture, and reaches the client.
win=$game
geometry
frame=$(cd demo && /usr/bin/python3 -c 'import notices; print(*notices.FRAME_PLACE)')
read -r fx fy _ _ <<<"$frame"
click_at $((X - 1 + fx + 40)) $((Y + 29 + fy + 40))
wait_beacon "frame-asked&how=click&" 100
/usr/bin/import -window root "$out/notices-frame.png"
check "asked on a click, it is refused too" beacon_seen "frame-asked&how=click&answer=denied"
sleep 3
check "the frame showed nothing" test "$(notified)" = "$before"
check "no frame notice showed" bash -c "! grep -q 'frame-show' '$log'"
ask permission
wait_until '(( $(beacons permission) > 1 ))' 100
check "the game page's permission stays granted" \
  test "$(grep 'event=permission&' "$log" | tail -1 | grep -c 'permission=granted')" = 1

section "a frame of the page's own origin"
before=$(notified)
ask frame same 1
wait_beacon "sameframe-load&" 200
check "the frame reads its permission denied" beacon_seen "sameframe-load&permission=denied"
wait_beacon "sameframe-asked&how=load&" 100
check "its request is denied" beacon_seen "sameframe-asked&how=load&answer=denied"
wait_beacon "sameframe-error&how=load" 100
check "its notification fails" beacon_seen "sameframe-error&how=load"
sleep 1
check "and shows nothing" test "$(notified)" = "$before"

section "a window the page opened"
before=$(notified)
ask window
wait_beacon "window-load&" 200
wait_until 'beacon_seen "window-close" || beacon_seen "window-error"' 100
check "what it shows is closed at once" beacon_seen "window-close"
sleep 1
check "and never reaches the desktop" test "$(notified)" = "$before"
wait_until 'test -z "$(named "^notices window$")"' 100

section "100 in 2 s"
sleep 3
before=$(notified) closes=$(beacons close)
ask show title "洪水" body "一百条" count 100 every 20
sleep 2
wait_until "(( \$(notified) >= before + 2 ))" 100
sleep 3.5
check "at most 2 reach the desktop ($(($(notified) - before)))" test $(($(notified) - before)) -le 2
check "the newest last" test "$(newest summary)" = "洪水 99"
wait_until "(( \$(beacons close) >= closes + 98 ))" 100
check "the page hears the others closed ($(($(beacons close) - closes)))" \
  test $(($(beacons close) - closes)) -ge 98
flood=$(newest id)

section "the client's end"
close_game
check "its notification is taken off the desktop" grep -qx "$flood" <(closed_ids)

# A bus that starts the service when a client first calls it, as many desktops do.
on_demand_bus() {
  mkdir -p "$work/services"
  printf '[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/usr/bin/python3 %s %s\n' \
    "$PWD/tests/gtk/notice_service.py" "$notes" >"$work/services/notices.service"
  cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$work</listen>
  <servicedir>$work/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/>
  </policy>
</busconfig>
CONF
  new_temp on_demand_address
  dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=1 >"$on_demand_address" \
    2>/dev/null &
  end_at_exit
  wait_until 'test -s "$on_demand_address"' 100
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$on_demand_address")
}

for kind in plain on-demand none silent; do
  section "service: $kind"
  stop_service
  case $kind in
    plain) start_service --no-markup ;;
    on-demand) : >"$notes" && on_demand_bus ;;
    none) DBUS_SESSION_BUS_ADDRESS=$(head -1 "$bus_address") ;;
    silent) start_service --silent ;;
  esac
  start_and_enter "$kind" || exit 1
  key_to_game F9
  wait_until "! viewable $game" 100
  closes=$(beacons close)
  ask show title "$kind" body "$body"
  if [ "$kind" = plain ]; then
    wait_until '(( $(notified) > 0 ))' 100
    check "a service that reads no markup gets the body as written" test "$(newest body)" = "$body"
  elif [ "$kind" = on-demand ]; then
    wait_until '(( $(notified) > 0 ))' 100
    check "the bus starts the service, which gets it" test "$(newest summary)" = on-demand
  elif [ "$kind" = none ]; then
    wait_until "(( \$(beacons close) > closes ))" 100
    check "the page hears its notification closed" test "$(beacons close)" -gt "$closes"
  else
    wait_until 'grep -q "\"held\": true" "$notes"' 100
    check "the service was asked" grep -q '"held": true' "$notes"
    sleep 3
    ask show title "$kind" body "again"
  fi
  sleep 1
  check "the client runs on" kill -0 "$app"
  asked=$(beacons permission)
  ask permission
  wait_until "(( \$(beacons permission) > asked ))" 100
  check "the page runs on" test "$(beacons permission)" -gt "$asked"
  if [ "$kind" = none ]; then
    check "one log line says so" test "$(grep -c 'notifications:' "$client_log")" = 1
  fi
  # The tray icon still brings the window back.
  wait_until 'test -n "$(tray_icon)"' 100
  icon=$(tray_icon)
  [ -n "$icon" ] && click_at $icon
  wait_until "viewable $game" 100
  check "the tray icon brings the window back" viewable "$game"
  close_game
done
grep -h 'notifications:' "$out"/notices-*.log

if ((failures == 0)); then
  echo "notices end to end: all passed"
else
  echo "notices end to end: $failures failed"
fi
((failures == 0))
