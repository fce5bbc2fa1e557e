#!/usr/bin/env bash
# Makes one channel's Debian package from its release executable.
#   packaging/linux/make-deb.sh <talvor executable> <channel> <version> <output folder>
#                               [<apt repository address> <keyring>]
# Writes <output folder>/talvor-<channel>_<version>_amd64.deb and prints its path.
# The package owns /usr/lib/talvor-<channel>/talvor, the command /usr/bin/talvor-<channel>, a
# menu entry and its icons; every name carries the channel, so channels install side by side.
# Given the channel's apt repository and the binary OpenPGP keyring that signs it, the package
# also installs /etc/apt/sources.list.d/talvor-<channel>.sources and the keyring it names
# (/etc/apt/keyrings/talvor-<channel>.gpg), both configuration files: a remove keeps the two
# together, a purge removes both.
set -euo pipefail
exe=$(realpath "$1") channel=$2 version=$3 out=$4 repo=${5:-} keyring=${6:-}
top=$(cd "$(dirname "$0")/../.." && pwd)
name=talvor-$channel

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
install -s -D -m 0755 "$exe" "$root/usr/lib/$name/talvor"
mkdir -p "$root/usr/bin"
ln -s "../lib/$name/talvor" "$root/usr/bin/$name"
for size in 32 48; do
  install -D -m 0644 "$top/resources/art/app$size.png" \
    "$root/usr/share/icons/hicolor/${size}x$size/apps/$name.png"
done
install -d "$root/usr/share/applications"
cat >"$root/usr/share/applications/$name.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Talvor
Comment=Talvor game client (channel $channel)
Exec=$name
Icon=$name
Terminal=false
Categories=Game;
DESKTOP
install -D -m 0644 "$top/packaging/linux/copyright" "$root/usr/share/doc/$name/copyright"
mkdir -p "$root/DEBIAN"
if [ -n "$repo" ]; then
  [ -s "$keyring" ] || { echo "make-deb.sh: keyring $keyring not found" >&2; exit 1; }
  install -D -m 0644 "$keyring" "$root/etc/apt/keyrings/$name.gpg"
  install -d "$root/etc/apt/sources.list.d"
  "$top/packaging/linux/apt-sources.sh" "$repo" "$channel" >"$root/etc/apt/sources.list.d/$name.sources"
  printf '/etc/apt/keyrings/%s.gpg\n/etc/apt/sources.list.d/%s.sources\n' "$name" "$name" \
    >"$root/DEBIAN/conffiles"
fi

# Runtime dependencies from the libraries the executable needs, as Debian's own packages do.
mkdir -p "$work/debian"
printf 'Source: talvor\n\nPackage: %s\nArchitecture: amd64\n' "$name" >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O -e"$root/usr/lib/$name/talvor" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "make-deb.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

cat >"$root/DEBIAN/control" <<CONTROL
Package: $name
Version: $version
Architecture: amd64
Maintainer: Talvor Studio <packages@talvor.example>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Section: games
Priority: optional
Description: Talvor game client, channel $channel
 Opens the operator's login page of channel $channel in a skinned launcher and
 hands the game over to a borderless game window.
CONTROL
mkdir -p "$out"
deb="$out/${name}_${version}_amd64.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
