# What the Wine update tests share (tests/wine/update.sh, tests/wine/update_stall.sh), sourced
# from the project's root with the build folder in $1: the update test clients and their key, a
# Wine prefix and Xvfb of the test's own, the operator's installer and feed writer, the feed
# server on port 8616, and the steps that find the client's windows and wait for them.
#   start_server BYTES_PER_SECOND [STALL:SUFFIX]   (tests/wine/update/serve.py)
source tests/e2e_steps.sh
source tests/wine/prefix.sh
build=${1:-build/windows}
dir=$build/update-test
[ -f "$dir/settings.sh" ] && [ -f "$dir/old/Talvor.exe" ] && [ -f "$dir/new/Talvor.exe" ] ||
  { echo "FAILED: $dir: the update test clients are not built (cmake --build --preset windows)"; exit 1; }
source "$dir/settings.sh"
old_exe=$(realpath "$dir/old/Talvor.exe")
new_exe=$(realpath "$dir/new/Talvor.exe")
key=$(realpath "$dir/key.pem")
out=build/e2e
mkdir -p "$out"

start_display || exit 1
wine_test_env
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
new_temp work -d
site=$work/site/updates
requests=$work/requests.log
mkdir -p "$site"
server=""
wine_test_prefix || { echo "FAILED: the Wine prefix"; exit 1; }
winpath() { winepath -u "$(wine cmd /c "echo $1" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
temp=$(winpath '%TEMP%')
installed="$(winpath '%LOCALAPPDATA%')/Programs/Talvor-0/Talvor.exe"
[ -d "$temp" ] || { echo "FAILED: no temporary folder in the prefix"; exit 1; }

# --- what the operator publishes ---------------------------------------------------------------
makensis -V1 -WX -DCHANNEL=0 -DVERSION="$new_version" -DEXE="$new_exe" \
  -DICON="$PWD/resources/art/app.ico" -DOUTFILE="$work/Talvor-0-setup.exe" \
  packaging/windows/installer.nsi || { echo "FAILED: makensis"; exit 1; }
openssl ecparam -name prime256v1 -genkey -noout -out "$work/other-key.pem" 2>/dev/null
# The operator's own feed writer, so the client is held to what ./package publishes.
write_feed() {  # version installer-the-size-and-hash-are-of private-key
  packaging/windows/write-feed.sh "$3" "$2" 0 "$1" "$site/Talvor-0-update.txt"
}
start_server() {  # bytes per second for the installer, 0 for full speed; a stall:suffix
  stop_server
  /usr/bin/python3 tests/wine/update/serve.py "$work/site" 8616 "$requests" "$@" &
  server=$!
  end_at_exit
  wait_for 50 curl -s -o /dev/null "http://127.0.0.1:8616/" && return 0
  echo "FAILED: the feed server did not start"
  return 1
}
stop_server() {
  [ -n "$server" ] && stop "$server"
  server=""
}

# --- the client and its windows ----------------------------------------------------------------
# The launcher is the big window with its caption; the boxes it asks with carry the same one.
windows_titled() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }
find_sized() {  # title, then "big" or "small": sets found
  local w
  found=""
  for w in $(windows_titled "$1"); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if { [ "$2" = big ] && ((WIDTH > 1000)); } || { [ "$2" = small ] && ((WIDTH < 1000)); }; then
      found=$w
    fi
  done
  [ -n "$found" ]
}
launcher() { find_sized '^Talvor1\.0$' big; }
box() { find_sized '^Talvor1\.0$' small && boxwin=$found; }
no_box() { ! box; }
progress() { find_sized '^更新客户端$' small && progresswin=$found; }
no_progress() { ! progress; }
key_to() { xdotool windowfocus --sync "$1" 2>/dev/null; sleep 0.3; xdotool key --delay 150 "$2"; sleep 1; }
fetched() { grep -c -- "$1" "$requests" 2>/dev/null || true; }
feed_fetched() { [ "$(fetched update.txt)" -gt 0 ]; }
ours_in_temp() { find "$temp" -maxdepth 1 -iname 'TalvorUpdate-*' | wc -l; }
temp_clean() { [ "$(ours_in_temp)" = 0 ]; }
start_old() {
  : >"$requests"
  wine "$old_exe" >/dev/null 2>&1 &
  app=$!
  end_at_exit
  check "$case: the old client's launcher shows" wait_for 600 launcher
}
end_clients() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  wait "$app" 2>/dev/null
}
shot() { /usr/bin/import -window root "$out/$1" 2>/dev/null && echo "screenshot: $out/$1"; }

