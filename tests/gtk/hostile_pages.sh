#!/usr/bin/env bash
# Hostile pages under Xvfb: the demo site serves each case of demo/hostile.py as the login page
# and, after a normal login and hand-off, as the game page. For every run the client must stay
# alive with its window mapped at its size, script dialogs must give way to Return as a person
# would press it, the close button must end it with exit code 0, its stderr must hold no
# sanitizer report, and its stall watch (TALVOR_STALL_LOG) must show no gap over 1 s (the
# client runs without real-time scheduling, as a player's does). A few cases run again on the
# profile their first run left behind. One line per run, a table at the end (also in
# build/e2e/hostile/<the client's build>/table.txt, with logs and screenshots of some cases).
# Nothing waits a fixed time: each step waits for what shows it is done (the page's probe, its
# load in the client's trace, a window, a dialog, the process ending), up to a generous bound,
# and a wait that runs out is a failure that says what did not come. One Xvfb and one demo site
# serve the whole table (the site is told the next case over /hostile/use); each run has a
# client and a profile of its own.
# $1: the client executable (built against channels/demo.tsv, channel 15). HOSTILE_ONLY=REGEX
# runs only the cases whose names match (by hand, while looking at one).
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e_steps.sh
[ -x "$1" ] || { echo "no client at $1: skipped"; exit 77; }
e2e_begin "$1"
out=build/e2e/hostile/$(basename "$(dirname "$(realpath "$client")")")
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log "$out"/*.stall "$out"/*.site "$out"/table.txt
# No session bus: the tray icon takes the XEmbed path, into trayer. The notification cases
# (notice-*, permissions) get a private one with a notification service of the test's own
# (tests/gtk/notice_service.py), and no StatusNotifier watcher: the icon goes to trayer too.
unset DBUS_SESSION_BUS_ADDRESS
fresh=$profile  # e2e_client_env's directory; each run gets a profile inside it
new_temp work -d
start_display || exit 1
started=$SECONDS

# case | what shows the page is in play | what else. In play: finished (the client's trace
# says the load of the page's address ended), ended (a load ended, of no address), probe (the page asks for /hostile/probe once it has played its
# trick and lives on), dialog (a script dialog opens over the page's window), loop (the page
# asks for the probe as its endless loop begins), reloads (the page was asked for again and
# again), asked (no more than that it was asked for: it never answers), errorpage (the load
# fails: the client's own page says so, and its reload button loads the address again). What
# else: probe, dialog, errorpage (as above, checked), slow (the page may be too busy to answer
# the client once), shot (a screenshot; of the dialog too, while it is open), game (as the game
# page the case must leave the game in play: its page shown, F5 loading and showing it again,
# F9 hiding it to the tray and the icon bringing it back). Any dialog of the client is
# dismissed in every case. login: the page asks for an HTTP login; the run answers the client's
# login dialog (login_checks) until the page comes.
cases="
frameset          finished  shot
xhtml             finished  shot
svg               finished  shot
text              finished  -
png               finished  shot
busy-onload       probe     probe
endless-script    loop      -
alert             dialog    probe,dialog,shot
confirm           dialog    probe,dialog,shot
prompt            dialog    probe,dialog
beforeunload      dialog    dialog,shot
window-close      probe     probe
print             probe     probe,shot
throwing-compatMode probe   probe
throwing-documentElement probe probe
reload-10ms       reloads   -
iframes-500       probe     probe,shot
nested-30         probe     probe
page-30mb         probe     probe,slow
title-1mb         probe     probe
title-emoji       probe     probe,shot
open-50           probe     probe,shot
dead-port         errorpage errorpage,shot
404               finished  -
404-empty         errorpage errorpage,shot
500               finished  -
redirect-loop     errorpage errorpage,shot
hang              asked     -
attachment        ended     -
attachment-html   ended     shot
file-scheme       probe     probe
javascript-scheme probe     probe
unknown-scheme    probe     probe
history-back      probe     probe,game,shot
history-go        probe     probe,game
window-stop       probe     probe,game,shot
beacon-storm      probe     probe,game
download-attr     probe     probe
download-blob     probe     probe
download-data     probe     probe
open-file         probe     probe
drag-out          probe     probe
auth-basic        login     probe,shot
auth-window       login     probe
notice-flood      probe     probe,game
notice-huge       probe     probe
notice-text       probe     probe,shot
notice-frame      probe     probe,game
notice-churn      probe     probe
permissions       probe     probe
"
# Runs again on the profile their first run left behind; a dialog is left open there, and the
# close button must work all the same.
warm_cases="alert open-50 reload-10ms"
# At most this many windows opened by pages at once (PopupWindows).
max_popups=8
# The longest the stall watch may find the UI blocked, in ms.
stall_limit=1000
# The client runs without the right to real-time scheduling, as a player's does. As root,
# WebKit makes its IPC thread in the client's process real-time itself; on two busy cores that
# thread kept the UI thread from its CPU until the kernel let normal threads have their 50 ms
# of the second: gaps of 948 to 1006 ms with no UI-thread CPU in them, on any page. A player's
# desktop grants it through RealtimeKit, which ends such a thread's turn after 200 ms.
no_realtime=(setpriv --bounding-set=-sys_nice)

# A reload of the page's own, this many times, shows it kept at it.
reloads=10

# Waits up to $2 tenths of a second for the command line $1 to succeed. It looks often at
# first, then less often: each look starts processes, which take the CPU from the client.
poll() {
  local deadline=$((${EPOCHREALTIME//[.,]/} + $2 * 100000)) pause=0.05
  until eval "$1"; do
    ((${EPOCHREALTIME//[.,]/} < deadline)) || return 1
    sleep "$pause"
    if [ "$pause" = 0.05 ]; then pause=0.1; else pause=0.2; fi
  done
}
# Waits up to $3 tenths of a second for the command line $2 to succeed; a failure, named by
# $1, when it does not.
await() {
  poll "$2" "$3" && return 0
  echo "FAILED: waited $(($3 / 10)) s for $1"
  failures=$((failures + 1))
  return 1
}
# The site's log since this run began.
site() { tail -c +$((site_from + 1)) "$site_log"; }
asked() { site | grep -c -F -- "$1"; }
# The client's trace: whether a load of address $1 ended.
load_finished() { grep -qF " load-finished $1" "$clog"; }
# Whether, since the client last set out for an address of the site, a load started and the
# last load event of its views ended one (a refused attachment ends the load of no address).
load_ended() {
  sed -n '/ navigate http/h; / navigate http/!H; ${x;p}' "$clog" |
    grep -oE ' load-(started|redirected|committed|finished) ' | tr -d ' ' | tr '\n' ' ' |
    grep -qE 'load-started (.* )?load-finished $'
}
# A press and release at a screen point, as a person's click; X delivers the motion first.
press_at() { xdotool mousemove --sync "$1" "$2" click 1; }

# A dialog of the client: a script dialog, or a message box (titled with the launcher's
# caption, as the main form's).
dialog_window() {
  local w
  for w in $(xdotool search --onlyvisible --classname '^talvor$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG && echo "$w" && return
  done
}

# Runs case $1 as the $2 page (login or game) with profile $3, in play once $4 (see the table)
# holds; appends a row to $rows.
run_case() {
  local name=$1 place=$2 home=$3 ready=$4 flags=$5 label=$1@$2${6:-}
  local log=$out/$label.site stall=$out/$label.stall clog=$out/$label.log
  local before=$failures notes=()
  dialogs=0
  echo "-- $label (at $((SECONDS - started)) s)"
  mkdir -p "$home"
  export HOME=$home XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data
  rm -f "$stall"
  kill -0 "$site_pid" 2>/dev/null || { echo "FAILED: the demo site is gone"; exit 1; }
  if ! curl -fsS -o /dev/null --max-time 20 \
    "http://127.0.0.1:8615/hostile/use?case=$name&at=$place"; then
    echo "FAILED: the demo site did not take case $name at $place"
    failures=$((failures + 1))
    return 1
  fi
  site_from=$(stat -c %s "$site_log")
  # Anything written after this is the run's (downloads, say).
  touch "$work/begun"
  # The trace tells when a load ends, and when the client's own error page goes up.
  notice_from=$(stat -c %s "$notice_log")
  run_started=$SECONDS
  local bus=()
  notice_case "$name" && bus=(env "DBUS_SESSION_BUS_ADDRESS=$notice_bus")
  TALVOR_TRACE_STARTUP=1 TALVOR_STALL_LOG=$stall "${bus[@]}" "${no_realtime[@]}" "$client" \
    >"$clog" 2>&1 &
  app=$!
  end_at_exit
  local ok=1 target="GET /ch/15/login" name_re='^Talvor1\.0$' size="1134x691"
  local address=http://127.0.0.1:8615/ch/15/login
  find_launcher 300 || ok=0
  if ((ok)) && [ "$place" = game ]; then
    target="GET /game" address="http://127.0.0.1:8615/game?"
    name_re='^Talvor-V2\.0$' size="1536x864"
    # The login page says when it has settled; its link is where it stays then.
    await "the login page to settle (its probe)" 'site | grep -q "GET /ch/15/probe"' 300 &&
      geometry && press_at $((X + 893)) $((Y + 456)) &&
      await "the game window" 'test -n "$(named "$name_re")"' 200 || ok=0
  fi
  if ((ok)); then
    poll '(( $(asked "$target") > 0 ))' 200
    check "the page was asked for" test "$(asked "$target")" -gt 0
    case $ready in
      finished) await "the page's load to end" 'load_finished "$address"' 300 ;;
      ended) await "the client to end the load" load_ended 300 ;;
      loop) await "the page's endless loop to begin" \
        'site | grep -q "GET /hostile/probe?case=$name&loop=1"' 300 ;;
      reloads) await "the page to reload itself $reloads times" \
        '(( $(asked "$target") > reloads ))' 300 ;;
      errorpage) await "the client's own error page" 'grep -q " error-page " "$clog"' 300 ;;
      login) login_checks "$name" "$place" "$clog" "$target" ;;
    esac
    if [[ $flags == *dialog* ]]; then
      await "a dialog" 'test -n "$(dialog_window)"' 200
      check "a dialog opens over the page's window" over_window "$(dialog_window)" "$name_re"
      [[ $flags == *shot* ]] && /usr/bin/import -window root "$out/$label-dialog.png"
    fi
    # Dialogs hold the page's timers: dismiss them before waiting for the probe.
    local keep_dialog=0
    if [[ $flags == *dialog* && $label == *+warm ]]; then
      flags=${flags/probe/}
      keep_dialog=1
    else
      dismiss
    fi
    if [[ $flags == *probe* ]]; then
      # A 30 MB page takes half a minute in the game window, whose view stays hidden (and
      # so gets less of the web process) until the page is complete.
      poll 'site | grep -q "GET /hostile/probe?case=$name"' 600
      check "the page played its trick and lives on" \
        grep -q "GET /hostile/probe?case=$name" <(site)
    fi
    # A message box that comes later (once the page is complete) is closed as the close
    # button meets it.
    ((keep_dialog)) || dismiss
    [[ $flags == *shot* ]] && /usr/bin/import -window root "$out/$label.png"
    case_checks "$name" "$home"
    [[ $flags == *game* && $place == game ]] && game_checks "$name" "$clog"
    [[ $flags == *errorpage* ]] && error_page_checks "$name" "$place" "$clog" "$target"
    check "the client is alive" kill -0 "$app"
    win=$(named "$name_re")
    check "its window is mapped" test -n "$win"
    if [ -n "$win" ]; then
      geometry
      check "its window is $size" test "${WIDTH}x$HEIGHT" = "$size"
      close_client "$place" "$app" $((!keep_dialog))
    fi
    # A message box of the client's own over a page that asked for none is a fault; a page
    # too busy to answer gets the one message that says so.
    if [[ $flags == *slow* ]]; then
      check "at most the one message that the page did not answer" test "$dialogs" -le 1
    elif [[ $flags != *dialog* ]]; then
      check "no message box" test "$dialogs" = 0
    fi
  fi
  if kill -0 "$app" 2>/dev/null; then
    kill "$app"
    wait "$app" 2>/dev/null
  fi
  forget "$app"
  site >"$log"
  check "no sanitizer report" bash -c "! grep -qE 'ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer' '$clog'"
  local longest gaps limit=$stall_limit
  longest=$(sed -n 's/^longest //p' "$stall" 2>/dev/null | tail -1)
  # "1234/56" for a gap of 1234 ms in which the main thread ran 56 ms, "h" added when the
  # cache purge's wait held input during it.
  gaps=$(sed -n 's/^gap \([0-9]*\) at [0-9]* cpu \([0-9]*\)\( held\)\?$/\1\/\2\3/p' "$stall" \
    2>/dev/null | sed 's/ held/h/' | awk -F/ -v limit="$limit" '$1 > limit' | tr '\n' ' ')
  check "the stall watch wrote its longest gap" test -n "$longest"
  local behaved=pass blocked=pass
  ((failures > before)) && behaved=FAIL
  check "the UI was never blocked over $limit ms" test -z "$gaps"
  [ -n "$gaps" ] && blocked=FAIL && notes+=("gaps ms: $gaps")
  ((dialogs)) && notes+=("$dialogs dialog(s) dismissed")
  local result=pass
  if ((failures > before)); then
    result=FAIL
    grep -v '^talvor-trace ' "$clog" | tail -n 15
  fi
  printf '%-26s %-10s %-7s %-7s %-4s %7s  %s\n' "$name" "$place${6:-}" "$result" "$behaved" \
    "$blocked" "${longest:--}" "${notes[*]:-}" | tee -a "$rows"
}

# Whether window $1's centre lies in the visible window named $2.
over_window() {
  [ -n "$1" ] || return 1
  local w cx cy
  w=$(named "$2")
  [ -n "$w" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$1")"
  cx=$((X + WIDTH / 2)) cy=$((Y + HEIGHT / 2))
  eval "$(xdotool getwindowgeometry --shell "$w")"
  ((cx > X && cx < X + WIDTH && cy > Y && cy < Y + HEIGHT))
}

# Gets rid of the client's dialogs (script dialogs and message boxes, named after the
# program) as a person would: a click gives the dialog the keyboard (no window manager does
# here), Return presses its default button; then the dialog is given time to go. One that
# stays gets the same again (up to three in all). Counts them in dialogs.
dismiss() {
  local i w
  for i in 1 2 3; do
    w=$(dialog_window)
    [ -n "$w" ] || return 0
    dialogs=$((dialogs + 1))
    xdotool mousemove --sync --window "$w" 20 10 click 1
    xdotool windowfocus "$w"
    xdotool key --clearmodifiers Return
    poll '! viewable "$w"' 100
  done
}

# Presses the close button of the page's window (the launcher's, or the fourth of the game
# window's title-bar buttons) and expects the client to end with exit code 0. A message box
# that came up meanwhile is modal, as on Windows: when $3 is 1, a person presses its OK and
# closes again. A script dialog left open on purpose is no message box and must not stand in
# the way.
close_client() {
  local place=$1 app=$2 patient=$3 try code="" helpers
  # The engine's processes are the client's children; none may outlive it.
  helpers=$(ps -o pid= --ppid "$app" | tr -d ' ')
  for try in 1 2 3; do
    if [ "$place" = login ]; then
      xdotool mousemove --sync $((X + 1050 + 18)) $((Y + 60 + 18)) mousedown 1 mouseup 1
    else
      press_at $((X + 2 + WIDTH - 4 - 5 - 124 + 3 * 31 + 15)) $((Y + 17))
    fi
    # Ten seconds for the client to end, unless a message box stands in the way.
    poll 'ended "$app" || { ((patient)) && test -n "$(dialog_window)"; }' 100
    if ended "$app"; then
      wait "$app"
      code=$?
      break
    fi
    ((patient)) || break
    dismiss
  done
  check "the close button ends the client with exit code 0" test "$code" = 0
  [ -n "$code" ] || return
  poll 'gone $helpers' 10
  check "its web and network processes end with it, within 1 s" gone $helpers
  gone $helpers || ps -o pid,ppid,stat,etime,args -p "$(echo $helpers | tr ' ' ,)"
}
gone() {  # whether none of the processes given runs (an ended one may wait to be reaped)
  local p
  for p in "$@"; do
    kill -0 "$p" 2>/dev/null && ! grep -q '^State:.*Z' "/proc/$p/status" 2>/dev/null && return 1
  done
  return 0
}

# The colour of the screen at a point, as #RRGGBB.
colour_at() {
  /usr/bin/import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    grep -oE '#[0-9A-F]{6}' | head -1
}
# Whether the game window shows its page: the cases' background below their heading (a window
# that hides its page shows black there).
game_page_shown() {
  local w
  w=$(named "$name_re")
  [ -n "$w" ] && viewable "$w" || return 1
  eval "$(xdotool getwindowgeometry --shell "$w")"
  test "$(colour_at $((X + WIDTH / 2)) $((Y + HEIGHT - 40)))" = "#203040"
}
# A game page's case leaves the game in play: shown, F5 and F9 work as for any game page.
game_checks() {
  local name=$1 clog=$2 w times probes icon
  poll game_page_shown 300
  check "the game page is shown" game_page_shown
  w=$(named "$name_re")
  [ -n "$w" ] || return
  times=$(asked "GET /game") probes=$(asked "GET /hostile/probe?case=$name")
  # The page has the keyboard once the player clicks in it; no window manager gives it.
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT - 40)) click 1
  xdotool windowfocus "$w"
  xdotool key F5
  poll '(( $(asked "GET /game") > times ))' 200
  check "F5 loads the game address again" test "$(asked "GET /game")" -gt "$times"
  poll '(( $(asked "GET /hostile/probe?case=$name") > probes ))' 300
  check "where it plays its trick again and lives on" \
    test "$(asked "GET /hostile/probe?case=$name")" -gt "$probes"
  poll game_page_shown 300
  check "and shows it" game_page_shown
  xdotool windowfocus "$w"
  xdotool key F9
  poll '! viewable "$w"' 100
  check "F9 hides the game window" bash -c "! xwininfo -id $w | grep -q IsViewable"
  poll 'test -n "$(tray_icon)"' 100
  icon=$(tray_icon)
  check "to its icon in the tray" test -n "$icon"
  [ -n "$icon" ] && xdotool mousemove --sync $icon click 1
  poll 'viewable "$w"' 100
  check "which brings it back" viewable "$w"
  poll game_page_shown 100
  check "showing its page" game_page_shown
}

popups() { xdotool search --onlyvisible --name '^blank$' 2>/dev/null | wc -l; }
# What a case promises beyond surviving.
case_checks() {
  local name=$1 home=$2
  case $name in
    open-50)
      poll 'test "$(popups)" -ge "$max_popups"' 200
      check "$max_popups page windows open, no more" test "$(popups)" = "$max_popups"
      ;;
    attachment | attachment-html)
      check "nothing was downloaded" \
        test -z "$(find "$home" /tmp -maxdepth 4 \( -name 'game.bin*' -o -name 'page.html*' \) \
          -newer "$work/begun" 2>/dev/null)"
      ;;
    file-scheme | javascript-scheme | unknown-scheme | history-back | history-go)
      check "the page stayed where it was" grep -q \
        "GET /hostile/probe?case=$name&href=http%3A%2F%2F127.0.0.1%3A8615%2F" <(site)
      ;;
    notice-* | permissions) notice_checks "$name" ;;
    # --- downloads ---
    drag-out) drag_checks "$home" ;;
    download-* | open-file)
      if [ "$name" = open-file ]; then
        check "the page asked for the file and the attachment" \
          test "$(site | grep -cE 'GET /hostile/(save\.bin|case/attachment) ')" -ge 2
      else
        check "the client refused the download WebKit started" grep -q " download-refused " "$clog"
      fi
      check "the page stayed where it was" grep -q \
        "GET /hostile/probe?case=$name&href=http%3A%2F%2F127.0.0.1%3A8615%2F" <(site)
      check "nothing was written in home, the download folder or /tmp" test -z "$(written "$home")"
      ;;
  esac
}

# --- desktop notifications -------------------------------------------------------------------
notice_case() { [[ $1 == notice-* || $1 == permissions ]]; }
# What the notification service was asked since the run began: Notify calls, one JSON a line.
notified() { tail -c +$((notice_from + 1)) "$notice_log" | grep '"call": "Notify"'; }
# Field $1 of each of them, one a line (newlines in it as \n), lengths in characters with -n.
notified_field() {
  notified | /usr/bin/python3 -c 'import json, sys
for line in sys.stdin:
    v = json.loads(line)[sys.argv[1]]
    print(len(v) if len(sys.argv) > 2 else v.replace("\n", "\\n"))' "$@"
}
permission_answers() { site | grep -oE 'case=permissions&ask=[a-z]+&answer=[A-Za-z0-9]+'; }
# The launcher's page shows nothing; the game page's notifications reach the desktop one every
# 3 s at most, cut, and never a frame's of another origin; no permission but the game page's
# notifications is granted.
notice_checks() {
  local name=$1 count seconds
  count=$(notified | wc -l) seconds=$((SECONDS - run_started))
  if [ "$place" = login ]; then
    check "the launcher's page showed nothing on the desktop" test "$count" = 0
  else
    check "paced: $count in $seconds s" test "$count" -le $((seconds / 3 + 2))
  fi
  case $name in
    notice-flood) [ "$place" = game ] && check "some reach the desktop" test "$count" -ge 1 ;;
    notice-huge)
      [ "$place" = game ] && check "it reaches the desktop" test "$count" = 1
      check "titles cut to 64 characters" test -z "$(notified_field summary -n | awk '$1 > 64')"
      check "bodies cut to 256" test -z "$(notified_field body -n | awk '$1 > 256')"
      ;;
    notice-text)
      [ "$place" = game ] && check "the first title as written" test \
        "$(notified_field summary | head -1)" = '<b>粗体</b> &amp; &lt;i&gt; <a href="http://x">链接</a>'
      ;;
    notice-frame)
      check "no frame's notification reached the desktop" \
        test -z "$(notified_field summary | grep '^frame')"
      ;;
    permissions)
      permission_answers | sed 's/^/   /'
      local want=denied
      [ "$place" = game ] && want=granted
      check "notifications: $want" grep -qx "case=permissions&ask=notifications&answer=$want" \
        <(permission_answers)
      check "nothing else granted" \
        test -z "$(permission_answers | grep -v 'ask=notifications' | grep 'answer=granted$')"
      ;;
  esac
}

# --- downloads and logins -------------------------------------------------------------------
# Files written since the run began where a download could land: the home folder (the download
# folder is inside it; the profile's cache and data folders are the engine's own), and /tmp.
written() {
  local home=$1
  {
    find "$home" -path "$home/cache" -prune -o -path "$home/data" -prune -o -type f \
      -newer "$work/begun" -print 2>/dev/null
    # Other programs use /tmp too: only the names these pages give their files (a partial
    # file's name starts the same).
    find /tmp -maxdepth 4 -newer "$work/begun" \( -name '*-save.*' -o -name 'save.bin*' \
      -o -name 'game.bin*' \) 2>/dev/null
  } | grep -v -F "$work/"
}

# drag-out: its picture and its link, dragged by the pointer out of the page's window onto a
# window of another program that takes any drop (tests/gtk/desktop_drop.py), reach it with
# nothing in them; dropped inside the page, the picture keeps its data; nothing is written.
drag_checks() {
  local before=$failures home=$1 drops=$work/drops.log desk ox oy what x y step
  : >"$drops"
  /usr/bin/python3 tests/gtk/desktop_drop.py "$drops" 0 0 &
  desk=$!
  end_at_exit
  poll 'test -n "$(named "^desktop-drop$")"' 100
  win=$(named "$name_re")
  geometry
  page_origin
  local n=0
  # The picture's middle, then the link's, in the page's own pixels.
  for what in "170 120" "60 262"; do
    read -r x y <<<"$what"
    n=$((n + 1))
    xdotool mousemove --sync $((ox + x)) $((oy + y)) mousedown 1
    for step in $(seq 1 20); do
      sleep 0.05
      xdotool mousemove $((ox + x + (90 - ox - x) * step / 20)) \
        $((oy + y + (50 - oy - y) * step / 20))
    done
    sleep 0.3
    xdotool mousemove 92 52
    sleep 0.3
    xdotool mouseup 1
    poll '(( $(grep -c "^offered" "$drops") >= n ))' 50
  done
  check "both drags reached the other program" test "$(grep -c '^offered' "$drops")" -ge 2
  check "it got nothing from them" bash -c "! grep -vE '^offered| -1\$' '$drops' | grep -q ."
  ((failures > before)) && cat "$drops"
  kill "$desk" 2>/dev/null
  wait "$desk" 2>/dev/null
  forget "$desk"
  # Inside the page the picture still drags and drops with its address.
  xdotool mousemove --sync $((ox + 170)) $((oy + 120)) mousedown 1
  for step in $(seq 1 20); do
    sleep 0.05
    xdotool mousemove $((ox + 170 + 330 * step / 20)) $((oy + 120))
  done
  sleep 0.3
  xdotool mouseup 1
  poll 'site | grep -q "case=drag-out&dropped=http"' 50
  check "a drag inside the page keeps its data" grep -q "case=drag-out&dropped=http" <(site)
  check "nothing was written in home or /tmp" test -z "$(written "$home")"
}

# auth-window: the login dialog of a window the page opened belongs to that window, and goes
# when the page closes the window (Cancel: no login is sent).
window_login_checks() {
  local w parent
  await "the login dialog" 'test -n "$(new_dialog)"' 300 || return
  w=$(new_dialog)
  parent=$(xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null | grep -oE '0x[0-9a-f]+$')
  check "it is the opened window's" bash -c "[ -n '$parent' ] &&
    [ \$((parent)) != \$(($(named "$name_re"))) ] &&
    xwininfo -id '$parent' | grep -q 'Map State: IsViewable'"
  await "the dialog to go with its window" '! viewable "$w"' 200
  check "no login was sent" no_login_sent
}
no_login_sent() { ! site | grep '/hostile/case/auth-basic' | grep -qv 'auth=none'; }

# The client's dialog, if it is not $1 (each question is a dialog window of its own).
new_dialog() {
  local w
  w=$(dialog_window)
  [ -n "$w" ] && [ "$w" != "${1:-}" ] && echo "$w"
}
# Gives dialog $1 the keyboard (no window manager does here) and presses the keys that follow:
# each a key name for xdotool, or "type:TEXT" to type TEXT.
keys_to() {
  local w=$1 k
  shift
  # From elsewhere: a move with --sync to where the pointer already is waits for nothing.
  xdotool mousemove --window "$w" 12 12 mousemove --sync --window "$w" 4 4 click 1
  xdotool windowfocus --sync "$w"
  for k in "$@"; do
    if [[ $k == type:* ]]; then
      xdotool type --delay 40 -- "${k#type:}"
    else
      xdotool key --clearmodifiers "$k"
    fi
  done
}
# The site's verdicts on the logins sent with the requests for the page, after site byte $1.
verdicts() {
  tail -c +$(($1 + 1)) "$site_log" | grep -F -- "$target" | grep -oE 'auth=[a-z]+' | tr '\n' ' '
}
# Sets ox and oy to the screen point of the page area's origin in the page's window, whose
# geometry is X and Y.
page_origin() {
  if [ "$place" = login ]; then
    ox=$((X + 367)) oy=$((Y + 193))
  else
    ox=$((X - 1)) oy=$((Y + 29))
  fi
}
# Presses the reload button of the client's own error page in the page's window; it sits at a
# fixed place in the page area (NoticePage.h).
press_reload() {
  local ox oy
  win=$(named "$name_re")
  [ -n "$win" ] || return 1
  geometry
  page_origin
  press_at $((ox + 40 + 80)) $((oy + 132 + 22))
}
# auth-basic answers 401 until it is sent the right login (demo/hostile.py). The dialog comes
# over the page's window with its first field focused; Escape cancels, and the client's error
# page follows, whose reload asks again; three wrong answers end the same way; then the right
# one, typed with Tab and Shift+Tab between the fields and sent with Return, brings the page
# (its probe is waited for as in any case).
login_checks() {
  local name=$1 place=$2 clog=$3 target=$4 address from w answer pages
  [ "$name" = auth-window ] && { window_login_checks; return; }
  address="http://127.0.0.1:8615/ch/15/login"
  [ "$place" = game ] && address="http://127.0.0.1:8615/game?"
  await "the login dialog" 'test -n "$(new_dialog)"' 300 || return
  w=$(new_dialog)
  check "the login dialog opens over the page's window" over_window "$w" "$name_re"
  /usr/bin/import -window root "$out/$name@$place-login.png"
  from=$(stat -c %s "$site_log")
  keys_to "$w" Escape
  await "the error page after Cancel" 'grep -qF " error-page $address" "$clog"' 300 || return
  check "Cancel sent no login" test -z "$(verdicts "$from")"
  check "Cancel closed the dialog" test -z "$(dialog_window)"
  pages=$(grep -c " error-page " "$clog")

  # Three wrong answers. Return does nothing while the user name is empty.
  press_reload
  await "the login dialog after the reload" 'test -n "$(new_dialog "$w")"' 300 || return
  from=$(stat -c %s "$site_log")
  w=$(new_dialog "$w")
  keys_to "$w" Return
  poll '! viewable "$w"' 10
  check "Return without a user name leaves the dialog open" viewable "$w"
  for answer in 1 2 3; do
    keys_to "$w" type:player Tab type:wrong$answer Return
    ((answer == 3)) && break
    await "the dialog again after wrong answer $answer" 'test -n "$(new_dialog "$w")"' 300 ||
      return
    w=$(new_dialog "$w")
  done
  await "the error page after three wrong answers" \
    '(( $(grep -c " error-page " "$clog") > pages ))' 300 || return
  check "three wrong logins were sent" \
    test "$(verdicts "$from")" = "auth=wrong auth=wrong auth=wrong "
  check "no dialog is left" test -z "$(dialog_window)"

  # The right one. Shift+Tab goes back to the user name (its text selected then).
  press_reload
  await "the login dialog after the second reload" 'test -n "$(new_dialog "$w")"' 300 || return
  w=$(new_dialog "$w")
  from=$(stat -c %s "$site_log")
  keys_to "$w" type:playe Tab type:s3cret ISO_Left_Tab End type:r
  /usr/bin/import -window root "$out/$name@$place-login-typed.png"
  keys_to "$w" Return
  await "the page with the right login" 'verdicts "$from" | grep -q "auth=ok"' 300
  check "the right login was sent" test "$(verdicts "$from")" = "auth=ok "
}

# The client's own page for a failed load goes up for the address that failed, and its reload
# button loads that address again: the site is asked for it again (or, for the dead port, the
# load fails again and the page goes up once more).
dead_port=$(cd demo && python3 -c 'import hostile; print(hostile.DEAD_PORT)')
error_page_checks() {
  local name=$1 place=$2 clog=$3 target=$4 address pages times
  if [ "$name" = dead-port ]; then
    address="http://127.0.0.1:$dead_port/"
  elif [ "$place" = login ]; then
    address="http://127.0.0.1:8615/ch/15/login"
  else
    address="http://127.0.0.1:8615/game?"
  fi
  poll 'grep -qF " error-page $address" "$clog"' 300
  check "the client's own error page goes up for $address" grep -qF " error-page $address" "$clog"
  pages=$(grep -c " error-page " "$clog")
  times=$(asked "$target")
  press_reload || return
  if [ "$name" = dead-port ]; then
    poll '(( $(grep -c " error-page " "$clog") > pages ))' 300
    check "the reload button tries the address again" \
      test "$(grep -c " error-page $address" "$clog")" -ge 2
  else
    poll '(( $(asked "$target") > times ))' 300
    check "the reload button asks the site for the address again" \
      test "$(asked "$target")" -gt "$times"
    poll '(( $(grep -c " error-page " "$clog") > pages ))' 300
    check "and the page goes up again" test "$(grep -c " error-page " "$clog")" -gt "$pages"
  fi
}

# A notification area, for F9 to hide the game window into.
e2e_start_trayer "$out/trayer.log" || { echo "FAILED: trayer did not start"; exit 1; }

# The notification cases' bus and service.
notice_log=$work/notices.log
: >"$notice_log"
dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>/dev/null &
end_at_exit
poll 'test -s "$work/bus"' 100 || {
  echo "FAILED: no session bus for the notification cases"
  exit 1
}
notice_bus=$(head -1 "$work/bus")
DBUS_SESSION_BUS_ADDRESS=$notice_bus /usr/bin/python3 tests/gtk/notice_service.py "$notice_log" &
end_at_exit
poll 'grep -q "\"ready\"" "$notice_log"' 100 || { echo "FAILED: the notification service"; exit 1; }

site_log=$work/site.log
: >"$site_log"
site_from=0
start_site "$site_log" || exit 1
site_pid=$DEMO_PID

rows=$work/rows
: >"$rows"
while read -r name ready flags; do
  [ -n "$name" ] || continue
  [[ $name =~ ${HOSTILE_ONLY:-.} ]] || continue
  for place in login game; do
    run_case "$name" "$place" "$fresh/$name-$place" "$ready" "$flags"
  done
done <<<"$cases"
for name in $warm_cases; do
  [[ $name =~ ${HOSTILE_ONLY:-.} ]] || continue
  read -r _ ready flags < <(grep "^$name " <<<"$cases")
  for place in login game; do
    run_case "$name" "$place" "$fresh/$name-$place" "$ready" "$flags" "+warm"
  done
done

echo
# result: of the run; behaved: alive, window, close, no sanitizer report, the case's own
# checks; gaps: no gap over 1 s (ms/main thread's CPU ms in it, h: the cache purge's wait
# held input during it); longest: in ms.
{
  echo "$client"
  printf '%-26s %-10s %-7s %-7s %-4s %7s  %s\n' case page result behaved gaps longest \
    "notes ($((SECONDS - started)) s)"
  cat "$rows"
} | tee "$out/table.txt"
exit $((failures > 0))
