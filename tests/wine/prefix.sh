# The Wine prefix a test runs in, sourced by every script that runs a Windows program. Making a
# prefix (wineboot) takes tens of seconds, so the suite makes one pristine prefix once
# (tests/wine/pristine_prefix.sh, a CTest fixture) and each test runs in a copy of it; a script
# run on its own, without TALVOR_WINE_PRISTINE, makes its prefix itself the same way.
source "$(dirname "${BASH_SOURCE[0]}")/fonts.sh"

# Makes a new prefix in $WINEPREFIX (an empty or missing folder): no Mono or Gecko installer
# prompts, windows left to X unmanaged by Wine's own window manager, Chinese fonts linked.
wine_make_prefix() {
  mkdir -p "$WINEPREFIX" || return 1
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || return 1
  wine_test_fonts || return 1
  wineserver -w
  [ -f "$WINEPREFIX/system.reg" ]
}

# The test's own prefix in $WINEPREFIX: a copy of the pristine one when there is one, else made.
wine_test_prefix() {
  local pristine=${TALVOR_WINE_PRISTINE:-}
  if [ -n "$pristine" ] && [ -f "$pristine/.talvor-pristine" ]; then
    mkdir -p "$WINEPREFIX" && cp -a "$pristine/." "$WINEPREFIX/" && rm -f "$WINEPREFIX/.talvor-pristine"
  else
    [ -z "$pristine" ] || echo "note: no pristine prefix in $pristine; making one for this test"
    wine_make_prefix
  fi
}

# Wine for the test, once its display runs: its prefix in $1 (a new temporary folder unless
# given), Wine's server ended and the prefix removed at exit, no debug output.
wine_test_env() {
  export WINEDEBUG=-all
  if [ -n "${1:-}" ]; then
    export WINEPREFIX=$1
    scratch+=("$WINEPREFIX")
  else
    new_temp WINEPREFIX -d
    export WINEPREFIX
  fi
  at_exit+=('wineserver -k 2>/dev/null; wineserver -w 2>/dev/null')
}

# The display scale of the prefix in $WINEPREFIX, written before Wine starts in it: LogPixels
# $1 in the user's desktop settings, the value Wine 8 takes for the system dpi (winecfg writes
# it there).
wine_prefix_dpi() {
  local value
  value=$(printf 'dword:%08x' "$1")
  awk -v value="$value" '{ print }
    /^\[Control Panel\\\\Desktop\]/ { header = 1; next }
    header && /^#time=/ { print "\"LogPixels\"=" value; header = 0 }' \
    "$WINEPREFIX/user.reg" >"$WINEPREFIX/user.reg.new" && mv "$WINEPREFIX/user.reg.new" "$WINEPREFIX/user.reg"
}
