#!/usr/bin/env bash
# Channel 15's package as players get it through apt, in a fresh Debian 12 root file system:
# the channel's keyring and sources entry put in place as the README tells players, the
# package installed from a signed file repository, a newer version published and taken by
# "apt-get update && apt-get upgrade"; then repositories that were re-signed with another key,
# left unsigned or changed after signing, each refused by apt with the installed version kept;
# "apt-get remove" keeps the sources entry with its keyring, "apt-get purge" removes both.
# Needs root (chroot).
#   tests/packaging/apt_upgrade.sh <Linux release talvor> [<cache folder>]
# The root file system comes from mmdebstrap with the package's dependencies already in it
# (their install from Debian is packaging/check-deb.sh's business), kept in the cache folder
# (default build/apt-check) as a tar named by those dependencies: the first run makes it from
# the Debian mirror in one or two minutes; after that the test needs no network.
set -uo pipefail
exe=$(realpath "$1")
cd "$(dirname "$0")/../.."
cache=$(realpath -m "${2:-build/apt-check}")
source tests/e2e_steps.sh
[ "$(id -u)" = 0 ] || { echo "SKIPPED: $0 needs root for chroot"; exit 77; }
[ -f "$exe" ] || { echo "FAILED: $exe not built"; exit 1; }

work=$(mktemp -d /var/tmp/apt-upgrade.XXXXXX)
root=$work/root
mounts=()
cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[$i]}" 2>/dev/null; done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM

export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
for who in A B; do
  gpg --batch --quiet --passphrase '' --quick-gen-key "Talvor $who <$who@talvor.test>" ed25519 sign never 2>/dev/null
done
fpr() { packaging/linux/signing-key.sh "<$1@talvor.test>" 2>/dev/null; }
key_a=$(fpr A) key_b=$(fpr B)
[ -n "$key_a" ] && [ -n "$key_b" ] || { echo "FAILED: making the test's OpenPGP keys"; exit 1; }

# What ./package --apt-key A --apt-url file:/srv/talvor-apt publishes, one version at a time.
url=file:/srv/talvor-apt/talvor-15
published=$work/published
mkdir -p "$published/debs"
packaging/linux/export-keyring.sh "$key_a" "$published/talvor-15-archive-keyring.gpg"
packaging/linux/apt-sources.sh "$url" 15 >"$published/talvor-15.sources"
deb() {  # deb <version>: channel 15's package at that version, the same client repacked
  packaging/linux/make-deb.sh "$exe" 15 "$1" "$published/debs" "$url" "$published/talvor-15-archive-keyring.gpg"
}
publish() {  # publish <version> <key>: the repository at <version>, signed with <key>
  mkdir -p "$root/srv/talvor-apt" && packaging/linux/write-apt-repo.sh "$root/srv/talvor-apt/talvor-15" 15 "$2" "$(deb "$1")" ||
    { echo "FAILED: publishing $1"; exit 1; }
}
first=$(deb 1.0.0) || { echo "FAILED: making the package"; exit 1; }

# --- a fresh system with what the client needs ----------------------------------------------
needs=$(dpkg-deb -f "$first" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/ //g' | sort -u | paste -sd, -)
base=$cache/bookworm-$(sha256sum <<<"$needs" | cut -c1-16).tar
if [ ! -s "$base" ]; then
  mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null)
  [ -n "$mirror" ] || mirror=$(awk '/^deb / { print $2; exit }' /etc/apt/sources.list 2>/dev/null)
  mkdir -p "$cache"
  # One base at a time: older ones were made for dependencies the client no longer has.
  rm -f "$cache"/bookworm-*.tar
  echo "Making the base system with $needs (once)"
  # mmdebstrap picks its output format from the name: the partial file keeps the .tar ending.
  mmdebstrap --variant=apt --include="$needs" bookworm "${base%.tar}.part.tar" "$mirror" >"$work/mmdebstrap.log" 2>&1 ||
    { echo "FAILED: mmdebstrap"; tail -n 20 "$work/mmdebstrap.log"; rm -f "${base%.tar}.part.tar"; exit 1; }
  mv "${base%.tar}.part.tar" "$base"
fi
mkdir -p "$root" && tar -xf "$base" -C "$root" || { echo "FAILED: unpacking $base"; exit 1; }
# Only our repository: the test asks no mirror and apt's answers are about it alone.
rm -f "$root/etc/apt/sources.list" "$root/etc/apt/sources.list.d/"*
for m in proc dev; do
  mount --bind "/$m" "$root/$m" && mounts+=("$root/$m")
done
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
apt_log=$work/apt.log
apt_get() { in_root apt-get -q "$@" </dev/null >"$apt_log" 2>&1; }
installed_version() { in_root dpkg-query -W -f='${Status} ${Version}' talvor-15 2>/dev/null; }
candidate() { in_root apt-cache policy talvor-15 | sed -n 's/^ *Candidate: //p'; }

# --- install, as the README tells players ---------------------------------------------------
publish 1.0.0 "$key_a"
install -m 0644 "$published/talvor-15-archive-keyring.gpg" "$root/etc/apt/keyrings/talvor-15.gpg"
install -m 0644 "$published/talvor-15.sources" "$root/etc/apt/sources.list.d/talvor-15.sources"
check "apt-get update reads the signed repository" apt_get update
check "apt-get install talvor-15 installs it from there" apt_get install -y talvor-15
check "talvor-15 1.0.0 is installed" test "$(installed_version)" = "install ok installed 1.0.0"
check "talvor-15 --version names the channel" test "$(in_root talvor-15 --version 2>&1)" = "talvor 1.0.0 channel 15"
check "the package took over the sources entry and keyring put there by hand" \
  test "$(in_root dpkg -S /etc/apt/sources.list.d/talvor-15.sources /etc/apt/keyrings/talvor-15.gpg 2>/dev/null | cut -d: -f1 | sort -u)" = talvor-15
check "dpkg asked nothing about them and kept no copies" \
  test -z "$(find "$root/etc/apt" -name '*.dpkg-*' -o -name '*.ucf-*')"

# --- a newer version ------------------------------------------------------------------------
publish 1.0.1 "$key_a"
check "apt-get update sees 1.0.1" apt_get update
check "apt-get upgrade installs it" apt_get upgrade -y
check "apt-get upgrade unpacked 1.0.1 over 1.0.0" grep -q 'Unpacking talvor-15 (1.0.1) over (1.0.0)' "$apt_log"
check "talvor-15 1.0.1 is installed" test "$(installed_version)" = "install ok installed 1.0.1"

# --- repositories apt must refuse -----------------------------------------------------------
resign_b() { publish 1.0.2 "$key_b"; }
unsigned() { publish 1.0.2 "$key_a" && rm "$root/srv/talvor-apt/talvor-15/dists/stable/"{InRelease,Release.gpg}; }
changed_after_signing() {  # 1.0.1's signed Release, 1.0.2's index
  local repo=$root/srv/talvor-apt/talvor-15
  publish 1.0.1 "$key_a" && cp -a "$repo/dists/stable" "$work/signed" && publish 1.0.2 "$key_a" &&
    cp "$work/signed/"{Release,InRelease,Release.gpg} "$repo/dists/stable/"
}
while IFS='|' read -r what make says; do
  $make
  # A key apt does not know only warns and keeps the previous index; a repository that lost
  # its signature or changed after signing is an error. Either way nothing new is taken.
  apt_get update
  check "$what: apt-get update refuses it: $says" grep -q "$says" "$apt_log"
  grep -q "$says" "$apt_log" || tail -n 5 "$apt_log"
  check "$what: 1.0.2 is not offered" test "$(candidate)" = 1.0.1
  apt_get upgrade -y
  check "$what: apt-get upgrade keeps 1.0.1" test "$(installed_version)" = "install ok installed 1.0.1"
done <<'TABLE'
re-signed with another key|resign_b|The repository is not updated and the previous index files will be used. GPG error: .*NO_PUBKEY
unsigned|unsigned|is no longer signed
index changed after signing|changed_after_signing|Hash Sum mismatch
TABLE

# --- remove and purge -----------------------------------------------------------------------
publish 1.0.1 "$key_a"
apt_get remove -y talvor-15
check "apt-get remove removes the client" test ! -e "$root/usr/lib/talvor-15/talvor"
check "apt-get remove keeps the sources entry and its keyring" \
  test -f "$root/etc/apt/sources.list.d/talvor-15.sources" -a -f "$root/etc/apt/keyrings/talvor-15.gpg"
check "apt-get update still reads the repository after the remove" apt_get update
apt_get purge -y talvor-15
check "apt-get purge removes the sources entry and its keyring" \
  test ! -e "$root/etc/apt/sources.list.d/talvor-15.sources" -a ! -e "$root/etc/apt/keyrings/talvor-15.gpg"
check "apt's own keyrings folder stays" test -d "$root/etc/apt/keyrings"
check "apt-get update is clean after the purge" apt_get update
check "dpkg no longer knows the package" test -z "$(installed_version)"
exit $((failures > 0))
