# Steps shared by the end-to-end scripts: a real launcher window driven with xdotool, on the
# scaffold of tests/support/scaffold.sh. Sourced from the repository's root. Each check prints
# "ok: ..." or "FAILED: ...".
# The steps give places in the launcher's own pixels; e2e_scale (1 unless set) is the number of
# screen pixels per launcher pixel, as GDK_SCALE makes it.
source tests/support/scaffold.sh

failures=0
# The client under Xvfb: software drawing, no accessibility bus, and a profile of its own in
# $profile (home and cache), removed at exit.
e2e_client_env() {
  export NO_AT_BRIDGE=1 GDK_BACKEND=x11 LIBGL_ALWAYS_SOFTWARE=1 WEBKIT_DISABLE_COMPOSITING_MODE=1
  new_temp profile -d
  export HOME=$profile XDG_CACHE_HOME=$profile/cache XDG_DATA_HOME=$profile/data
}
# How a GTK scenario begins: the client $1 in client, screenshots and logs in out (build/e2e),
# the client's environment and profile, and a temporary file for the site's requests in log.
e2e_begin() {
  client=$1
  out=build/e2e
  mkdir -p "$out"
  e2e_client_env
  new_temp log
}
# packaging/check-*.sh end what they started through this name.
e2e_cleanup() { scaffold_cleanup; }
check() {  # check "what" command...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
near() { local d=$(($1 - $2)); ((d >= -4 && d <= 4)); }
geometry() { eval "$(xdotool getwindowgeometry --shell "$win")"; }
under() {  # the window under a screen point
  xdotool mousemove "$1" "$2"
  sleep 0.3
  eval "$(xdotool getmouselocation --shell)"
  echo "$WINDOW"
}
root_window() { echo $(($(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p'))); }

# A press and release (or $3 of them) at a screen point, then time for the client to act.
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool click --repeat "${3:-1}" --delay 120 1
  sleep 0.8
}
# A press at screen point x y and a move by dx dy in five steps, the button still held.
drag_held() {
  local step
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  for step in 1 2 3 4 5; do
    sleep 0.15
    xdotool mousemove $(($1 + $3 * step / 5)) $(($2 + $4 * step / 5))
  done
  sleep 0.3
}
drag() {  # drag x y dx dy: as drag_held, then the button let go
  drag_held "$@"
  xdotool mouseup 1
  sleep 0.8
}
named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
game_window() { named '^Talvor-V2\.0$'; }

# Waits up to $1 tenths of a second for the launcher; sets win.
find_launcher() {
  win=""
  wait_until 'win=$(named "^Talvor1\.0$"); [ -n "$win" ]' "$1"
  check "the launcher maps with its caption" test -n "$win"
  [ -n "$win" ]
}

# Holes let the pointer through; the painted body is the launcher's; dragging it moves it.
check_shape_and_drag() {
  local k=${e2e_scale:-1}
  geometry
  local root
  root=$(root_window)
  check "a hole in the launcher lets the pointer through" \
    test "$(under $((X + 5 * k)) $((Y + 5 * k)))" = "$root"
  check "the painted background belongs to the launcher" \
    test "$(under $((X + 120 * k)) $((Y + 400 * k)))" != "$root"
  local x0=$X y0=$Y step
  xdotool mousemove $((x0 + 120 * k)) $((y0 + 400 * k))
  sleep 0.3
  xdotool mousedown 1
  for step in 1 2 3 4 5; do
    sleep 0.15
    xdotool mousemove $((x0 + (120 + step * 20) * k)) $((y0 + (400 + step * 10) * k))
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.8
  geometry
  check "dragging the background moves the launcher" near "$X" $((x0 + 100 * k))
  check "the launcher moved down with the pointer" near "$Y" $((y0 + 50 * k))
}

# Presses the close button and expects process $1 to end with exit code 0.
check_close_button() {
  local k=${e2e_scale:-1}
  geometry
  xdotool mousemove $((X + (1050 + 18) * k)) $((Y + (60 + 18) * k))
  sleep 0.3
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  wait_exit 200 "$1"
  check "the close button ends the client with exit code 0" test "$code" = 0
}

# The site's requests in $log: how many hold $1; waits up to $3 tenths of a second for $2 of them.
seen() { grep -c -- "$1" "$log"; }
wait_log() { wait_until "(( \$(seen '$1') >= $2 ))" "$3"; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# Our windows that are mapped and override-redirect: an open menu.
menu_window() {
  local id
  for id in $(xwininfo -root -children | awk '/\("talvor" "Talvor"\)/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && viewable "$id" &&
      echo "$id" && return
  done
}

# --- the game window (win) -----------------------------------------------------------------------
# Waits for it to come to be where given, "x,y wxh" on the screen; the check is named by $1.
at() {
  local want=$2
  wait_until 'geometry; test "$X,$Y ${WIDTH}x$HEIGHT" = "$want"' 300
  check "$1" test "$X,$Y ${WIDTH}x$HEIGHT" = "$2"
  [ "$X,$Y ${WIDTH}x$HEIGHT" = "$2" ] || echo "   at $X,$Y ${WIDTH}x$HEIGHT, expected $2"
}
# The centre of title-bar button $1 (0 menu, 1 minimise, 2 maximise/restore, 3 close).
button() {
  local k=${e2e_scale:-1}
  echo $((X + k * (2 + WIDTH / k - 4 - 5 - 124 + $1 * 31 + 15))) $((Y + k * 17))
}
# From its first place, centred at CX,CY with the size W x H: its title bar moves it, its
# bottom-right edge resizes it down to 800 x 600 and no further, its left edge widens it.
check_game_drags() {
  local k=${e2e_scale:-1}
  drag $((X + 700 * k)) $((Y + 17 * k)) $((100 * k)) $((60 * k))
  geometry
  at "dragging the title bar moves the window" "$((CX + 100 * k)),$((CY + 60 * k)) ${W}x$H"
  drag $((X + WIDTH - 1)) $((Y + HEIGHT - 1)) $((-1000 * k)) $((-600 * k))
  geometry
  at "dragging the bottom-right edge resizes it, not below 800 x 600" \
    "$((CX + 100 * k)),$((CY + 60 * k)) $((800 * k))x$((600 * k))"
  drag $((X + 1)) $((Y + 300 * k)) $((-200 * k)) 0
  geometry
  at "dragging the left edge out widens it to the left" \
    "$((CX - 100 * k)),$((CY + 60 * k)) $((1000 * k))x$((600 * k))"
}

# Starts trayer, an XEmbed notification area, logging to $1; sets panel to its window.
e2e_start_trayer() {
  trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel \
    --height 24 >"$1" 2>&1 &
  end_at_exit
  wait_until 'test -n "$(panel_window)"' 300
  panel=$(panel_window)
  [ -n "$panel" ]
}
# A window manager, its output appended to $1, for the steps that need one; sets wm.
e2e_start_wm() {
  openbox --sm-disable >>"$1" 2>&1 &
  wm=$!
  end_at_exit
  wait_until "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" 300
  sleep 0.5  # it takes over the windows there are
}
# Ends the window manager; the windows stay where they are.
e2e_stop_wm() {
  stop "$wm"
  sleep 0.5
}
panel_window() { xwininfo -root -children | awk '/\("panel" "trayer"\)/ {print $1; exit}'; }
# "x y" of the centre of our icon in trayer, nothing while there is none.
tray_icon() {
  xwininfo -tree -id "$panel" | awk '/\("talvor" "Talvor"\)/ {
    split($(NF-1), size, /[x+]/); split($NF, at, /\+/); print at[2] + int(size[1] / 2), at[3] + int(size[2] / 2); exit }'
}

# Starts $client, its output in $1, and waits for the launcher (sets app and win); on failure
# shows what the client printed.
e2e_start_client() {
  "$client" >"$1" 2>&1 &
  app=$!
  end_at_exit
  find_launcher 300 || { tail -n 20 "$1"; return 1; }
}
# Clicks the login page's link that hands the game over (the launcher is win); sets win to the
# game window. On failure shows what the client printed ($1).
e2e_hand_off() {
  geometry
  click_at $((X + 893)) $((Y + 456))
  wait_until 'test -n "$(game_window)"' 300
  win=$(game_window)
  check "the login button hands the game over" test -n "$win"
  [ -n "$win" ] || { tail -n 20 "$1"; return 1; }
}
