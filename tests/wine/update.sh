#!/usr/bin/env bash
# The Windows client's signed self-update under Wine, against a feed server of the test's own on
# loopback (port 8616: run it in a network namespace of its own, tests/support/isolated.sh).
# The test-mode clients of cmake/UpdateTestClients.cmake trust the key made in the build folder;
# this script signs each feed with openssl and checks, one case a start of the old client:
# a dead server, an older and the same version: nothing said, nothing fetched but the feed;
# a feed signed with another key: said once, no installer fetched; a tampered installer:
# downloaded, refused, nothing installed; No: nothing fetched, and asked again at the next
# start; a cancelled download (Esc): the dialog closes silently;
# the newer signed build: offered, downloaded with progress, installed silently, the old client
# ends and the new one starts, its version resource the new version. After each case nothing of
# ours is left in %TEMP%. Screenshots: build/e2e/wine-update-prompt.png,
# build/e2e/wine-update-progress.png, build/e2e/wine-update-refused.png (the installer) and
# build/e2e/wine-update-refused-feed.png (the feed).
#   tests/wine/update.sh [build/windows]
# TALVOR_WINE_PRISTINE: a pristine prefix to copy (tests/wine/prefix.sh).
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/wine/update/steps.sh "${1:-build/windows}"

# --- silent cases ------------------------------------------------------------------------------
case="dead server"
start_old
sleep 12
check "$case: nothing is said" no_box
check "$case: the launcher stays" launcher
check "$case: nothing in %TEMP%" temp_clean
end_clients

start_server 0 || exit 1
for silent in "older 0.9.9" "same 1.0" "same $old_version"; do
  read -r case version <<<"$silent"
  write_feed "$version" "$work/Talvor-0-setup.exe" "$key" || { echo "FAILED: signing"; exit 1; }
  case="$case version $version"
  start_old
  check "$case: the feed is fetched" wait_for 300 feed_fetched
  sleep 6
  check "$case: nothing is said" no_box
  check "$case: no installer is fetched" test "$(fetched setup.exe)" = 0
  check "$case: nothing in %TEMP%" temp_clean
  end_clients
done

# --- a feed signed with another key ------------------------------------------------------------
case="another key"
write_feed "$new_version" "$work/Talvor-0-setup.exe" "$work/other-key.pem"
cp "$work/Talvor-0-setup.exe" "$site/"
start_old
check "$case: a message box shows" wait_for 300 box
sleep 1
shot wine-update-refused-feed.png
key_to "$boxwin" Return
check "$case: said once: the box goes and none follows" wait_for 50 no_box
sleep 3
check "$case: ... and none follows" no_box
check "$case: no installer is fetched" test "$(fetched setup.exe)" = 0
check "$case: nothing in %TEMP%" temp_clean
end_clients

# --- a tampered installer ----------------------------------------------------------------------
case="tampered installer"
write_feed "$new_version" "$work/Talvor-0-setup.exe" "$key"
python3 - "$work/Talvor-0-setup.exe" "$site/Talvor-0-setup.exe" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[len(data) // 2] ^= 0x01
open(sys.argv[2], "wb").write(data)
PY
start_old
check "$case: the update is offered" wait_for 300 box
key_to "$boxwin" Return
check "$case: the installer is fetched" wait_for 300 eval '[ "$(fetched setup.exe)" -gt 0 ]'
check "$case: a message box says it is refused" wait_for 300 box
sleep 1
shot wine-update-refused.png
key_to "$boxwin" Return
check "$case: the box goes" wait_for 50 no_box
check "$case: nothing is installed" test ! -e "$installed"
check "$case: the launcher stays" launcher
check "$case: nothing in %TEMP%" temp_clean
end_clients

# --- No, then a later start -------------------------------------------------------------------
case="no"
cp "$work/Talvor-0-setup.exe" "$site/"
write_feed "$new_version" "$work/Talvor-0-setup.exe" "$key"
for start in first later; do
  start_old
  check "$case, $start start: the update is offered" wait_for 300 box
  key_to "$boxwin" n
  check "$case, $start start: the box goes" wait_for 50 no_box
  sleep 2
  check "$case, $start start: nothing is downloaded" test "$(fetched setup.exe)" = 0
  check "$case, $start start: the player plays on" launcher
  end_clients
done
check "$case: nothing in %TEMP%" temp_clean

# --- a cancelled download ----------------------------------------------------------------------
case="cancel"
cp "$work/Talvor-0-setup.exe" "$site/"
start_server 20000 || exit 1
start_old
check "$case: the update is offered" wait_for 300 box
key_to "$boxwin" Return
check "$case: the progress dialog shows" wait_for 100 progress
sleep 2
key_to "$progresswin" Escape
check "$case: Esc closes the dialog" wait_for 150 no_progress
sleep 2
check "$case: nothing is said" no_box
check "$case: nothing is installed" test ! -e "$installed"
check "$case: the launcher stays" launcher
check "$case: nothing in %TEMP%" wait_for 50 temp_clean
end_clients

# --- the newer signed build --------------------------------------------------------------------
case="newer build"
start_server 150000 || exit 1
start_old
check "$case: the update is offered" wait_for 300 box
sleep 1
shot wine-update-prompt.png
key_to "$boxwin" Return
check "$case: the progress dialog shows" wait_for 100 progress
sleep 2
shot wine-update-progress.png
old_ended() { ! kill -0 "$app" 2>/dev/null; }
check "$case: the old client ends" wait_for 600 old_ended
check "$case: the new client is installed" wait_for 300 test -f "$installed"
# Prints nothing while the file has no version resource yet.
version_of() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.find(struct.pack("<I", 0xFEEF04BD))
if at >= 0 and at + 16 <= len(data):
    ms, ls = struct.unpack_from("<II", data, at + 8)
    print("%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF))
PY
}
# The installer creates the file before it has written it all: read it until it is whole.
installed_version=
installed_is_new() {
  installed_version=$(version_of "$installed")
  [ "$installed_version" = "$new_version.0" ]
}
wait_for 300 installed_is_new
check "$case: the installed client's version resource is $new_version ($installed_version)" \
  test "$installed_version" = "$new_version.0"
check "$case: the installer starts the new client" wait_for 600 launcher
new_running() { pgrep -af 'Programs.Talvor-0.Talvor\.exe' >/dev/null; }
check "$case: the running client is the installed one" new_running
check "$case: nothing in %TEMP% (the installer's file goes once it has ended)" wait_for 400 temp_clean
sleep 3
check "$case: the new client, on the same version, says nothing" no_box
end_clients

echo "update under Wine: $failures failure(s)"
((failures == 0))
