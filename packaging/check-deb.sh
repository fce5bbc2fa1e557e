#!/usr/bin/env bash
# One channel's Debian package on a fresh Debian 12, as an operator's player would get it:
# "apt-get install ./talvor-<channel>_*.deb" pulls in what the client needs; the menu entry's
# Exec command starts the client and it loads its login page; "apt-get remove" and "apt-get
# purge" leave nothing of ours behind but the user's profile. Needs root (chroot).
#   packaging/check-deb.sh                 # channel 15 built against channels/demo.tsv
#   packaging/check-deb.sh some.deb        # a package built against channels/demo.tsv
# The fresh system comes from /var/cache/fresh-machine/bookworm.tar (../shared/tools/fresh-machine
# makes it). Xvfb and the demo site run outside it, so the chroot holds only what the package
# pulled in.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
source tests/e2e_steps.sh
[ "$(id -u)" = 0 ] || { echo "FAILED: $0 needs root for chroot"; exit 2; }
cache=/var/cache/fresh-machine/bookworm.tar
[ -s "$cache" ] || { echo "FAILED: $cache is missing; ../shared/tools/fresh-machine makes it"; exit 2; }

if (($#)); then
  deb=$(realpath "$1")
else
  ./package --table channels/demo.tsv --channels 15 --only linux --out build/check-deb/dist \
    --build build/check-deb >/dev/null || { echo "FAILED: building the package"; exit 1; }
  deb=$(realpath build/check-deb/dist/linux/talvor-15_*_amd64.deb)
fi
pkg=$(dpkg-deb -f "$deb" Package)
channel=${pkg#talvor-}
version=$(dpkg-deb -f "$deb" Version)

work=$(mktemp -d /var/tmp/check-deb.XXXXXX)
root=$work/root
mounts=()
client=""
chroot_pids() {  # processes running inside our root, all started by this script
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && echo "${p#/proc/}"
  done
}
stop_chroot_processes() {
  local p
  for p in $(chroot_pids); do kill "$p" 2>/dev/null; done
  for _ in $(seq 50); do [ -z "$(chroot_pids)" ] && break; sleep 0.1; done
  for p in $(chroot_pids); do kill -9 "$p" 2>/dev/null; done
}
cleanup() {
  stop_chroot_processes
  e2e_cleanup
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[$i]}" 2>/dev/null; done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT

mkdir -p "$root" && tar -xf "$cache" -C "$root" || { echo "FAILED: unpacking $cache"; exit 1; }
cp -a /etc/apt/sources.list.d/. "$root/etc/apt/sources.list.d/" 2>/dev/null
[[ -f /etc/apt/sources.list.d/debian.sources ]] && : >"$root/etc/apt/sources.list"
cp -a /etc/apt/apt.conf.d/. "$root/etc/apt/apt.conf.d/" 2>/dev/null
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null
for m in proc sys dev dev/pts tmp/.X11-unix; do
  mkdir -p "$root/$m" "/$m"
  mount --bind "/$m" "$root/$m" && mounts+=("$root/$m")
done
cp "$deb" "$root/var/tmp/"
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
# Every path that names us, outside the user's home (the profile) and the logs.
ours() {
  in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /root -o -path /tmp \
    -o -path /var/log -o -path /var/tmp \) -prune -o -print | grep -i talvor | sort
}
before=$(ours)

in_root apt-get update -qq >/dev/null 2>&1
if in_root apt-get install -y -qq "/var/tmp/$(basename "$deb")" >"$work/install.log" 2>&1; then
  check "apt-get install of $(basename "$deb") succeeds" true
else
  check "apt-get install of $(basename "$deb") succeeds" false
  tail -n 20 "$work/install.log"
  exit 1
fi
pulled=$(grep -c '^Setting up ' "$work/install.log")
installed() { test "$(in_root dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed"; }
check "the install pulled in WebKitGTK ($pulled packages set up)" installed libwebkit2gtk-4.1-0
check "no development package was pulled in" test -z "$(grep -o 'Setting up [^ ]*-dev:' "$work/install.log")"
check "$pkg --version names the channel" \
  test "$(in_root "$pkg" --version 2>&1)" = "talvor $version channel $channel"

desktop=$root/usr/share/applications/$pkg.desktop
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
icon=$(sed -n 's/^Icon=//p' "$desktop")
check "the menu entry is a game" grep -qx 'Categories=Game;' "$desktop"
check "the menu entry's icon is installed" test -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png"

# The client's login page is on the demo site's fixed port; another test may hold it a while.
log=$(mktemp -p "$work")
started=""
for _ in $(seq 30); do
  if talvor_start_demo "$log" >/dev/null 2>&1; then started=yes; break; fi
  sleep 2
done
[ -n "$started" ] || { echo "FAILED: the demo site could not start on port 8615"; exit 1; }
pids+=("$DEMO_PID")
talvor_start_xvfb || exit 1
pids+=("$XVFB_PID")
in_root DISPLAY="$DISPLAY" NO_AT_BRIDGE=1 GDK_BACKEND=x11 LIBGL_ALWAYS_SOFTWARE=1 \
  WEBKIT_DISABLE_COMPOSITING_MODE=1 /bin/sh -c "exec $exec_line" >"$work/client.log" 2>&1 &
client=$!
for _ in $(seq 600); do
  grep -q " GET /ch/$channel/probe" "$log" && break
  kill -0 "$client" 2>/dev/null || break
  sleep 0.1
done
check "the menu entry's command ($exec_line) loads the login page" grep -q " GET /ch/$channel/probe" "$log"
find_launcher 100
mkdir -p build/e2e
sleep 1
/usr/bin/import -window root "build/e2e/check-deb-$pkg.png" 2>/dev/null
check "the client is still running" kill -0 "$client"
[ "$failures" = 0 ] || tail -n 20 "$work/client.log"
stop_chroot_processes

in_root apt-get remove -y -qq "$pkg" >/dev/null 2>&1
check "apt-get remove leaves none of our files" test "$(ours)" = "$before"
in_root apt-get purge -y -qq "$pkg" >/dev/null 2>&1
check "apt-get purge leaves none of our files" test "$(ours)" = "$before"
check "dpkg no longer knows the package" \
  test -z "$(in_root dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)"
[ -z "$(ours)" ] || ours | head
exit $((failures > 0))
