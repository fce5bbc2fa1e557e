#!/usr/bin/env bash
# Packs channel 15's release clients the way ./package does and inspects the results without
# installing them: the Debian package's files, menu entry and dependencies; the installer's and
# the client's version resources and size.
#   tests/packaging/contents.sh <Linux release talvor> <Talvor.exe>
set -uo pipefail
linux_exe=$(realpath "$1") windows_exe=$(realpath "$2")
cd "$(dirname "$0")/../.."
source tests/e2e_steps.sh
for f in "$linux_exe" "$windows_exe"; do [ -f "$f" ] || { echo "FAILED: $f not built"; exit 1; }; done
new_temp out -d

# --- Debian package -------------------------------------------------------------------------
deb=$(packaging/linux/make-deb.sh "$linux_exe" 15 1.0.0 "$out") || { echo "FAILED: make-deb.sh"; exit 1; }
check "the package is named by channel and version" test "$(basename "$deb")" = talvor-15_1.0.0_amd64.deb
listing=$(dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }')
for path in ./usr/lib/talvor-15/talvor ./usr/share/applications/talvor-15.desktop \
  ./usr/share/icons/hicolor/32x32/apps/talvor-15.png ./usr/share/icons/hicolor/48x48/apps/talvor-15.png; do
  check "the package holds $path" grep -qx "$path" <<<"$listing"
done
check "/usr/bin/talvor-15 links to the client" grep -qx "./usr/bin/talvor-15 -> ../lib/talvor-15/talvor" <<<"$listing"
depends=$(dpkg-deb -f "$deb" Depends)
check "it depends on WebKitGTK 4.1" grep -q "libwebkit2gtk-4.1-0" <<<"$depends"
check "it depends on GTK 3" grep -q "libgtk-3-0" <<<"$depends"
check "it depends on no development or sanitizer package ($depends)" \
  test -z "$(grep -oE '[a-z0-9.+-]*-dev\b|libasan[0-9]*|libubsan[0-9]*' <<<"$depends")"
dpkg-deb -x "$deb" "$out/root"
desktop=$out/root/usr/share/applications/talvor-15.desktop
for line in Type=Application Exec=talvor-15 Icon=talvor-15 Categories=Game\; Terminal=false; do
  check "the menu entry says $line" grep -qx "$line" "$desktop"
done
check "the packaged client is stripped" test -z "$(file "$out/root/usr/lib/talvor-15/talvor" | grep 'not stripped')"
check "the packaged client answers --version without a display" \
  test "$(env -u DISPLAY -u WAYLAND_DISPLAY "$out/root/usr/lib/talvor-15/talvor" --version)" = "talvor 1.0.0 channel 15"

# --- Windows installer ----------------------------------------------------------------------
makensis -V1 -WX -DCHANNEL=15 -DVERSION=1.0.0 -DEXE="$windows_exe" -DICON="$PWD/resources/art/app.ico" \
  -DOUTFILE="$out/Talvor-15-setup.exe" packaging/windows/installer.nsi || { echo "FAILED: makensis"; exit 1; }
check "the installer is a 64-bit Windows program" grep -q "PE32+ executable (GUI) x86-64" <<<"$(file "$out/Talvor-15-setup.exe")"
check "the installer asks for no elevation" grep -q 'level="asInvoker"' <<<"$(strings "$out/Talvor-15-setup.exe")"
check "the installer's version resource names the channel" \
  grep -qx "Channel 15" <<<"$(strings -el "$out/Talvor-15-setup.exe")"
check "the client's version resource names its channel in Comments" \
  grep -qx "Comments Channel 15" <<<"$(strings -el "$windows_exe" | grep -A1 -x Comments | paste -sd' ')"
# The pictures at 100 % and at 200 % are both inside; a download stays small.
size=$(stat -c %s "$windows_exe")
check "the client is at most 2 MB ($size bytes)" test "$size" -le $((2 * 1024 * 1024))
exit $((failures > 0))
