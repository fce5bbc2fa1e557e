#!/usr/bin/env bash
# Hostile pages under Xvfb: the demo site serves each case of demo/hostile.py as the login page
# and, after a normal login and hand-off, as the game page. For every run the client must stay
# alive with its window mapped at its size, script dialogs must give way to Return as a person
# would press it, the close button must end it with exit code 0, its stderr must hold no
# sanitizer report, and its stall watch (TALVOR_STALL_LOG) must show no gap over 1 s. A few
# cases run again on the profile their first run left behind. One line per run, a table at the
# end (also in build/e2e/hostile/<the client's build>/table.txt, with logs and screenshots of
# some cases).
# $1: the client executable (built against channels/demo.tsv, channel 15). HOSTILE_ONLY=REGEX
# runs only the cases whose names match (by hand, while looking at one).
set -uo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup.sh
source tests/e2e_steps.sh
client=$1
[ -x "$client" ] || { echo "no client at $client: skipped"; exit 77; }
out=build/e2e/hostile/$(basename "$(dirname "$(realpath "$client")")")
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log "$out"/*.stall "$out"/*.site "$out"/table.txt
e2e_client_env
fresh=$profile  # e2e_client_env's directory; each run gets a profile inside it
work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$fresh" "$work"' EXIT
talvor_start_xvfb || exit 1
pids=("$XVFB_PID")
started=$SECONDS

# case | seconds the page gets after it was asked for | what else: probe (the page asks for
# /hostile/probe once it has played its trick and lives on), dialog (a script dialog opens over
# the page's window), slow (the page may be too busy to answer the client once), shot (a
# screenshot; of the dialog too, while it is open), errorpage (the load fails: the client's own
# page says so, and its reload button loads the address again). Any dialog of the client is
# dismissed in every case.
cases="
frameset          2   shot
xhtml             2   shot
svg               2   shot
text              2   -
png               2   shot
busy-onload       16  probe
endless-script    2   -
alert             1   probe,dialog,shot
confirm           1   probe,dialog,shot
prompt            1   probe,dialog
beforeunload      2   dialog,shot
window-close      1   probe
print             1   probe,shot
throwing-compatMode 1 probe
throwing-documentElement 1 probe
reload-10ms       2   -
iframes-500       4   probe,shot
nested-30         1   probe
page-30mb         1   probe,slow
title-1mb         1   probe
title-emoji       1   probe,shot
open-50           1   probe,shot
dead-port         1   errorpage,shot
404               1   -
404-empty         1   errorpage,shot
500               1   -
redirect-loop     1   errorpage,shot
hang              2   -
attachment        1   -
attachment-html   1   shot
file-scheme       1   probe
javascript-scheme 1   probe
unknown-scheme    1   probe
"
# Runs again on the profile their first run left behind; a dialog is left open there, and the
# close button must work all the same.
warm_cases="alert open-50 reload-10ms"
# At most this many windows opened by pages at once (PopupWindows).
max_popups=8

# A dialog of the client: a script dialog, or a message box (titled with the launcher's
# caption, as the main form's).
dialog_window() {
  local w
  for w in $(xdotool search --onlyvisible --classname '^talvor$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG && echo "$w" && return
  done
}
forget() {  # drops PID $1 from the ones cleaned up at exit
  local keep=() p
  for p in "${pids[@]}"; do [ "$p" != "$1" ] && keep+=("$p"); done
  pids=("${keep[@]}")
}

# Runs case $1 as the $2 page (login or game) with profile $3; appends a row to $rows.
run_case() {
  local name=$1 place=$2 home=$3 wait=$4 flags=$5 label=$1@$2${6:-}
  local log=$out/$label.site stall=$out/$label.stall clog=$out/$label.log
  local before=$failures notes=()
  dialogs=0
  echo "-- $label (at $((SECONDS - started)) s)"
  mkdir -p "$home"
  export HOME=$home XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data
  : >"$log"
  rm -f "$stall"
  talvor_start_demo "$log" --hostile "$name" --hostile-at "$place" || return 1
  local site=$DEMO_PID
  pids=("$site" "${pids[@]}")
  local trace=
  [[ $flags == *errorpage* ]] && trace=1  # says when the client's own error page goes up
  TALVOR_TRACE_STARTUP=$trace TALVOR_STALL_LOG=$stall "$client" >"$clog" 2>&1 &
  app=$!
  pids=("$app" "${pids[@]}")
  local ok=1 target="GET /ch/15/login" name_re='^Talvor1\.0$' size="1134x691"
  find_launcher 200 || ok=0
  if ((ok)) && [ "$place" = game ]; then
    target="GET /game"
    name_re='^Talvor-V2\.0$' size="1536x864"
    wait_until 'grep -q "GET /ch/15/probe" "$log"' 300
    geometry
    click_at $((X + 893)) $((Y + 456))
    wait_until 'test -n "$(named "$name_re")"' 100
  fi
  if ((ok)); then
    wait_until 'grep -q "$target" "$log"' 100
    check "the page was asked for" grep -q "$target" "$log"
    sleep "$wait"
    if [[ $flags == *dialog* ]]; then
      wait_until 'test -n "$(dialog_window)"' 50
      check "a dialog opens over the page's window" over_window "$(dialog_window)" "$name_re"
      [[ $flags == *shot* ]] && /usr/bin/import -window root "$out/$label-dialog.png"
    fi
    # Dialogs hold the page's timers: dismiss them before waiting for the probe.
    if [[ $flags == *dialog* && $label == *+warm ]]; then
      flags=${flags/probe/}
    else
      dismiss
    fi
    if [[ $flags == *probe* ]]; then
      # A 30 MB page takes half a minute in the game window, whose view stays hidden (and
      # so gets less of the web process) until the page is complete.
      wait_until 'grep -q "GET /hostile/probe?case=$name" "$log"' 450
      check "the page played its trick and lives on" grep -q "GET /hostile/probe?case=$name" "$log"
    fi
    # A message box may come once the page is complete; a person would close it too.
    sleep 0.5
    local keep_dialog=0
    [[ $flags == *dialog* && $label == *+warm ]] && keep_dialog=1
    ((keep_dialog)) || dismiss
    [[ $flags == *shot* ]] && /usr/bin/import -window root "$out/$label.png"
    case_checks "$name" "$log" "$home"
    [[ $flags == *errorpage* ]] && error_page_checks "$name" "$place" "$log" "$clog" "$target"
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
  kill "$site" 2>/dev/null
  wait "$site" 2>/dev/null
  forget "$site"
  check "no sanitizer report" bash -c "! grep -qE 'ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer' '$clog'"
  local longest gaps
  longest=$(sed -n 's/^longest //p' "$stall" 2>/dev/null | tail -1)
  # "1234/56" for a gap of 1234 ms in which the main thread ran 56 ms, "h" added when a page
  # wait held input during it.
  gaps=$(sed -n 's/^gap \([0-9]*\) at [0-9]* cpu \([0-9]*\)\( held\)\?$/\1\/\2\3/p' "$stall" \
    2>/dev/null | sed 's/ held/h/' | tr '\n' ' ')
  check "the stall watch wrote its longest gap" test -n "$longest"
  local behaved=pass blocked=pass
  ((failures > before)) && behaved=FAIL
  check "the UI was never blocked over 1 s" test -z "$gaps"
  [ -n "$gaps" ] && blocked=FAIL && notes+=("gaps ms: $gaps")
  ((dialogs)) && notes+=("$dialogs dialog(s) dismissed")
  local result=pass
  if ((failures > before)); then
    result=FAIL
    tail -n 15 "$clog"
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
# here), Return presses its default button.
# Counts them in dialogs.
dismiss() {
  local i w
  for i in 1 2 3; do
    w=$(dialog_window)
    [ -n "$w" ] || return 0
    dialogs=$((dialogs + 1))
    xdotool mousemove --window "$w" 20 10 click 1
    sleep 0.2
    xdotool windowfocus "$w"
    sleep 0.2
    xdotool key --clearmodifiers Return
    sleep 0.5
  done
}

# Presses the close button of the page's window (the launcher's, or the fourth of the game
# window's title-bar buttons) and expects the client to end with exit code 0. A message box
# that came up meanwhile is modal, as on Windows: when $3 is 1, a person presses its OK and
# closes again. A script dialog left open on purpose is no message box and must not stand in
# the way.
close_client() {
  local place=$1 app=$2 patient=$3 try i code=""
  for try in 1 2 3; do
    if [ "$place" = login ]; then
      xdotool mousemove $((X + 1050 + 18)) $((Y + 60 + 18))
      sleep 0.3
      xdotool mousedown 1
      sleep 0.15
      xdotool mouseup 1
    else
      xdotool mousemove $((X + 2 + WIDTH - 4 - 5 - 124 + 3 * 31 + 15)) $((Y + 17))
      sleep 0.3
      xdotool click 1
    fi
    for i in $(seq 100); do
      if ! kill -0 "$app" 2>/dev/null; then
        wait "$app"
        code=$?
        break 2
      fi
      sleep 0.1
    done
    ((patient)) || break
    dismiss
  done
  check "the close button ends the client with exit code 0" test "$code" = 0
}

popups() { xdotool search --onlyvisible --name '^blank$' 2>/dev/null | wc -l; }
# What a case promises beyond surviving.
case_checks() {
  local name=$1 log=$2 home=$3
  case $name in
    open-50)
      wait_until 'test "$(popups)" -ge "$max_popups"' 30
      check "$max_popups page windows open, no more" test "$(popups)" = "$max_popups"
      ;;
    attachment | attachment-html)
      check "nothing was downloaded" \
        test -z "$(find "$home" /tmp -maxdepth 4 \( -name 'game.bin*' -o -name 'page.html*' \) \
          -newer "$log" 2>/dev/null)"
      ;;
    file-scheme | javascript-scheme | unknown-scheme)
      check "the page stayed where it was" \
        grep -q "GET /hostile/probe?case=$name&href=http%3A%2F%2F127.0.0.1%3A8615%2F" "$log"
      ;;
  esac
}

# The client's own page for a failed load goes up for the address that failed, and its reload
# button loads that address again: the site is asked for it again (or, for the dead port, the
# load fails again and the page goes up once more).
dead_port=$(cd demo && python3 -c 'import hostile; print(hostile.DEAD_PORT)')
error_page_checks() {
  local name=$1 place=$2 log=$3 clog=$4 target=$5 address pages asked ox oy
  if [ "$name" = dead-port ]; then
    address="http://127.0.0.1:$dead_port/"
  elif [ "$place" = login ]; then
    address="http://127.0.0.1:8615/ch/15/login"
  else
    address="http://127.0.0.1:8615/game?"
  fi
  wait_until 'grep -qF " error-page $address" "$clog"' 100
  check "the client's own error page goes up for $address" grep -qF " error-page $address" "$clog"
  pages=$(grep -c " error-page " "$clog")
  asked=$(grep -c "$target" "$log")
  win=$(named "$name_re")
  [ -n "$win" ] || return
  geometry
  # The page area's origin; the button sits at a fixed place in it (NoticePage.h).
  if [ "$place" = login ]; then
    ox=$((X + 367)) oy=$((Y + 193))
  else
    ox=$((X - 1)) oy=$((Y + 29))
  fi
  click_at $((ox + 40 + 80)) $((oy + 132 + 22))
  if [ "$name" = dead-port ]; then
    wait_until '(( $(grep -c " error-page " "$clog") > pages ))' 100
    check "the reload button tries the address again" \
      test "$(grep -c " error-page $address" "$clog")" -ge 2
  else
    wait_until '(( $(grep -c "$target" "$log") > asked ))' 100
    check "the reload button asks the site for the address again" \
      test "$(grep -c "$target" "$log")" -gt "$asked"
    wait_until '(( $(grep -c " error-page " "$clog") > pages ))' 100
    check "and the page goes up again" test "$(grep -c " error-page " "$clog")" -gt "$pages"
  fi
}

rows=$work/rows
: >"$rows"
while read -r name wait flags; do
  [ -n "$name" ] || continue
  [[ $name =~ ${HOSTILE_ONLY:-.} ]] || continue
  for place in login game; do
    run_case "$name" "$place" "$fresh/$name-$place" "$wait" "$flags"
  done
done <<<"$cases"
for name in $warm_cases; do
  [[ $name =~ ${HOSTILE_ONLY:-.} ]] || continue
  read -r _ wait flags < <(grep "^$name " <<<"$cases")
  for place in login game; do
    run_case "$name" "$place" "$fresh/$name-$place" "$wait" "$flags" "+warm"
  done
done

echo
# result: of the run; behaved: alive, window, close, no sanitizer report, the case's own
# checks; gaps: no gap over 1 s (ms/main thread's CPU ms in it, h: a page wait held input
# during it); longest: in ms.
{
  echo "$client"
  printf '%-26s %-10s %-7s %-7s %-4s %7s  %s\n' case page result behaved gaps longest \
    "notes ($((SECONDS - started)) s)"
  cat "$rows"
} | tee "$out/table.txt"
exit $((failures > 0))
