#!/usr/bin/env bash
# One channel's Windows installer under Wine and Xvfb, as a user would run it: a silent install
# puts the client, its uninstaller, a Start-menu shortcut and an uninstall entry in the user's
# profile; the shortcut starts the client and its launcher appears; the silent uninstall leaves
# none of our files and no registry key behind.
#   packaging/check-installer.sh dist/windows/Talvor-15-setup.exe
set -uo pipefail
setup=$(realpath "${1:?usage: $0 Talvor-<channel>-setup.exe}")
cd "$(dirname "$0")/.."
source scripts/setup.sh
source tests/e2e_steps.sh
source tests/wine/fonts.sh
[ -f "$setup" ] || { echo "FAILED: $setup not found"; exit 1; }
name=$(basename "$setup" -setup.exe)  # Talvor-<channel>

# No menu entries or icons in this machine's own desktop for the shortcut the installer makes.
export WINEDEBUG=-all WINEPREFIX=$(mktemp -d) WINEDLLOVERRIDES="winemenubuilder.exe=d"
snapshots=$(mktemp -d)
cleanup() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  e2e_cleanup
  rm -rf "$WINEPREFIX" "$snapshots"
}
trap cleanup EXIT

talvor_start_xvfb || exit 1
pids+=("$XVFB_PID")
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree,mshtml=" wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wine_test_fonts
wineserver -w

winpath() { winepath -u "$(wine cmd /c "echo $1" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
local_appdata=$(winpath '%LOCALAPPDATA%')
start_menu="$(winpath '%APPDATA%')/Microsoft/Windows/Start Menu/Programs"
instdir="$local_appdata/Programs/$name"
link="$start_menu/$name.lnk"
key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$name"
# Our files, wherever they are, and the registry entries that name us.
snapshot() {
  (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -print | grep -i talvor | sort) >"$snapshots/$1.files"
  grep -i "talvor" "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg" >"$snapshots/$1.reg"
}
snapshot before

wine "$setup" /S
wineserver -w
check "the client is installed in the user's programs folder" test -f "$instdir/Talvor.exe"
check "the uninstaller is installed beside it" test -f "$instdir/uninstall.exe"
check "a Start-menu shortcut exists" test -f "$link"
# Shell link: LinkFlags at offset 20; HasIconLocation (0x40); the strings name the client.
link_facts=$(python3 - "$link" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 20)[0]
text = data.decode("utf-16-le", "ignore") + data.decode("latin-1")
print("icon" if flags & 0x40 else "no-icon", "client" if "Talvor.exe" in text else "no-client")
PY
)
check "the shortcut carries an icon and points at the client ($link_facts)" test "$link_facts" = "icon client"
reg_text=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
check "the uninstall entry is registered under HKCU" grep -q "DisplayName.*Talvor" <<<"$reg_text"
check "the uninstall entry has a quiet uninstall command" grep -q "QuietUninstallString.*uninstall.exe\" /S" <<<"$reg_text"
check "nothing is written under HKLM" test -z "$(grep -i talvor "$WINEPREFIX/system.reg")"

# The shortcut as the Start menu opens it.
wine start "$(winepath -w "$link")" >/dev/null 2>&1 &
pids=("$!" "${pids[@]}")
find_launcher 600 && {
  sleep 2
  geometry
  check "the launcher is 1134 x 691" test "$WIDTH" = 1134 -a "$HEIGHT" = 691
  mkdir -p build/e2e
  /usr/bin/import -window root "build/e2e/installer-$name.png" 2>/dev/null
  xdotool mousemove $((X + 1050 + 18)) $((Y + 60 + 18)) && sleep 0.3
  xdotool mousedown 1 && sleep 0.15 && xdotool mouseup 1
  # Gone on two looks in a row: a search that meets a window as it is destroyed fails (an X
  # error) without the window being gone yet.
  looks_gone=0
  for _ in $(seq 100); do
    if [ -z "$(xdotool search --onlyvisible --name '^Talvor1\.0$' 2>/dev/null)" ]; then
      looks_gone=$((looks_gone + 1))
      ((looks_gone >= 2)) && break
    else
      looks_gone=0
    fi
    sleep 0.1
  done
  check "the launcher's close button ends the client" \
    test -z "$(xdotool search --onlyvisible --name '^Talvor1\.0$' 2>/dev/null)"
}
wineserver -w

# The registered quiet command: "C:\...\uninstall.exe" /S
quiet=$(sed -n 's/.*QuietUninstallString *REG_SZ *//p' <<<"$reg_text")
read -r -a quiet_args <<<"${quiet#\"*\"}"
quiet_exe=${quiet#\"}
wine "${quiet_exe%%\"*}" "${quiet_args[@]}" >/dev/null 2>&1
wineserver -w
check "the silent uninstall removes the install folder" test ! -e "$instdir"
check "the silent uninstall removes the shortcut" test ! -e "$link"
key_gone() { ! wine reg query "$key" >/dev/null 2>&1; }
check "the silent uninstall removes the uninstall entry" key_gone
snapshot after
check "no file of ours is left ($(comm -13 "$snapshots/before.files" "$snapshots/after.files" | tr '\n' ' '))" \
  cmp -s "$snapshots/before.files" "$snapshots/after.files"
check "no registry value names us ($(tr '\n' ' ' <"$snapshots/after.reg"))" \
  cmp -s "$snapshots/before.reg" "$snapshots/after.reg"
exit $((failures > 0))
