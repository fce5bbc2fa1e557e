#!/usr/bin/env bash
# One channel's signed apt repository and the package's sources entry, checked with gpgv and
# the files themselves, without installing anything: the indexes match the pool, InRelease and
# Release.gpg verify against the exported keyring and not against another key's; the keys
# ./package refuses; the package carries its sources entry only when given an address.
#   tests/packaging/apt_repo.sh
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e_steps.sh
new_temp work -d
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
gen() { gpg --batch --quiet --passphrase '' --quick-gen-key "$1" "$2" "$3" never 2>/dev/null; }
gen 'Talvor A <a@talvor.test>' ed25519 sign 2>/dev/null
gen 'Talvor B <b@talvor.test>' ed25519 sign
gen 'Talvor RSA <rsa@talvor.test>' rsa3072 sign
gen 'Talvor certify only <c@talvor.test>' ed25519 cert
fpr() { gpg --batch --with-colons --list-keys "$1" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }'; }
a=$(fpr a@talvor.test) b=$(fpr b@talvor.test)

# --- which key signs ------------------------------------------------------------------------
while IFS='|' read -r what name expected; do
  got=$(packaging/linux/signing-key.sh "$name" 2>/dev/null)
  check "signing-key.sh: $what" test "$got" = "$expected"
done <<TABLE
an e-mail address names its key's fingerprint|<a@talvor.test>|$a
a name that is part of two user IDs (a@ in rsa@) is refused|a@talvor.test|
a fingerprint names itself|$a|$a
a long key ID names its key|${a:24}|$a
an RSA key signs too|rsa@talvor.test|$(fpr rsa@talvor.test)
a name matching several keys is refused|talvor.test|
an unknown name is refused|nobody@talvor.test|
a key that cannot sign is refused|c@talvor.test|
TABLE
packaging/linux/export-keyring.sh "$a" "$work/a.gpg"
packaging/linux/export-keyring.sh "$b" "$work/b.gpg"
check "the keyring is one binary public key" \
  test "$(gpg --batch --list-packets "$work/a.gpg" | grep -cE '^:(public|secret)( sub)? key packet:')" = 1
check "the keyring holds nothing secret" bash -c '! gpg --batch --list-packets "$1" | grep -q "^:secret"' _ "$work/a.gpg"
check "the keyring is not ASCII-armoured" bash -c '! grep -q "BEGIN PGP" "$1"' _ "$work/a.gpg"

# --- the package's sources entry ------------------------------------------------------------
deb_plain=$(packaging/linux/make-deb.sh /bin/true 15 1.0.0 "$work/plain")
deb=$(packaging/linux/make-deb.sh /bin/true 15 1.0.0 "$work/deb" https://dl.talvor.test/apt/talvor-15/ "$work/a.gpg")
check "without an address the package installs nothing under /etc" \
  test -z "$(dpkg-deb -c "$deb_plain" | grep ' ./etc/')"
check "without an address the package has no configuration files" \
  bash -c '! dpkg-deb -I "$1" conffiles >/dev/null 2>&1' _ "$deb_plain"
dpkg-deb -x "$deb" "$work/root"
check "the sources entry and its keyring are the package's configuration files" \
  test "$(dpkg-deb -I "$deb" conffiles)" = "/etc/apt/keyrings/talvor-15.gpg
/etc/apt/sources.list.d/talvor-15.sources"
check "the package's keyring is the exported one" cmp -s "$work/root/etc/apt/keyrings/talvor-15.gpg" "$work/a.gpg"
check "the sources entry names the channel's repository and trusts only its keyring" \
  test "$(cat "$work/root/etc/apt/sources.list.d/talvor-15.sources")" = "Types: deb
URIs: https://dl.talvor.test/apt/talvor-15
Suites: stable
Components: main
Architectures: amd64
Signed-By: /etc/apt/keyrings/talvor-15.gpg"
check "both are readable by apt's unprivileged user" \
  test "$(stat -c %a "$work/root/etc/apt/keyrings/talvor-15.gpg" "$work/root/etc/apt/sources.list.d/talvor-15.sources" | sort -u)" = 644
while IFS='|' read -r what address; do
  check "apt-sources.sh refuses $what" bash -c '! packaging/linux/apt-sources.sh "$1" 15 >/dev/null 2>&1' _ "$address"
done <<'TABLE'
an ftp address|ftp://dl.talvor.test/apt
an address with a space|https://dl.talvor.test/a b
a relative path|apt/talvor-15
an address without a host|https:///apt
TABLE
check "apt-sources.sh refuses an address with a newline" \
  bash -c '! packaging/linux/apt-sources.sh "$(printf "https://a.test/x\nSigned-By: /tmp/k")" 15 >/dev/null 2>&1'
check "apt-sources.sh takes a file address" \
  grep -qx 'URIs: file:/srv/apt/talvor-15' <(packaging/linux/apt-sources.sh file:/srv/apt/talvor-15 15)

# --- the repository -------------------------------------------------------------------------
repo=$work/apt/talvor-15
mkdir -p "$work/apt"
check "write-apt-repo.sh writes the repository" packaging/linux/write-apt-repo.sh "$repo" 15 "$a" "$deb"
dists=$repo/dists/stable
index=$dists/main/binary-amd64
for f in pool/main/talvor-15_1.0.0_amd64.deb dists/stable/main/binary-amd64/Packages \
  dists/stable/main/binary-amd64/Packages.gz dists/stable/Release dists/stable/InRelease dists/stable/Release.gpg; do
  check "the repository holds $f" test -s "$repo/$f"
done
field() { sed -n "s/^$1: //p" "$2"; }
check "Packages names the pool's file" test "$(field Filename "$index/Packages")" = pool/main/talvor-15_1.0.0_amd64.deb
check "Packages gives the pool file's SHA-256" \
  test "$(field SHA256 "$index/Packages")" = "$(sha256sum <"$repo/pool/main/talvor-15_1.0.0_amd64.deb" | cut -c1-64)"
check "Packages gives the package's version" test "$(field Version "$index/Packages")" = 1.0.0
check "Packages.gz is Packages" cmp -s <(gzip -dc "$index/Packages.gz") "$index/Packages"
for f in Packages Packages.gz; do
  check "Release gives the SHA-256 and size of $f" grep -qxF \
    " $(sha256sum <"$index/$f" | cut -c1-64) $(printf '%16s' "$(stat -c %s "$index/$f")") main/binary-amd64/$f" "$dists/Release"
done
for kv in Suite:stable Codename:stable Components:main Architectures:amd64 "Origin:Talvor" "Label:Talvor channel 15"; do
  check "Release says ${kv/:/: }" test "$(field "${kv%%:*}" "$dists/Release")" = "${kv#*:}"
done
check "InRelease verifies with the channel's keyring" gpgv -q --keyring "$work/a.gpg" "$dists/InRelease" 2>/dev/null
check "InRelease's signed text is Release" \
  cmp -s <(gpgv --keyring "$work/a.gpg" --output - "$dists/InRelease" 2>/dev/null) "$dists/Release"
check "Release.gpg verifies Release with the channel's keyring" \
  gpgv -q --keyring "$work/a.gpg" "$dists/Release.gpg" "$dists/Release" 2>/dev/null
check "InRelease fails with another key's keyring" bash -c '! gpgv --keyring "$1" "$2" 2>/dev/null' _ "$work/b.gpg" "$dists/InRelease"
check "Release.gpg fails with another key's keyring" \
  bash -c '! gpgv --keyring "$1" "$2" "$3" 2>/dev/null' _ "$work/b.gpg" "$dists/Release.gpg" "$dists/Release"
sed 's/^Suite: stable$/Suite: unstable/' "$dists/InRelease" >"$work/InRelease.changed"
check "an InRelease changed after signing fails" \
  bash -c '! gpgv --keyring "$1" "$2" 2>/dev/null' _ "$work/a.gpg" "$work/InRelease.changed"
check "the repository is readable by apt's unprivileged user" test -z "$(find "$repo" ! -perm -o+r)"

# A failed run leaves the repository that was there and nothing beside it.
before=$(cd "$work/apt" && find . -type f | sort | xargs sha256sum)
while IFS='|' read -r what key packages; do
  eval "set -- $packages"
  packaging/linux/write-apt-repo.sh "$repo" 15 "$key" "$@" 2>/dev/null
  rc=$?
  check "write-apt-repo.sh refuses $what and keeps the repository" \
    test "$rc" != 0 -a "$(cd "$work/apt" && find . -type f | sort | xargs sha256sum)" = "$before"
done <<TABLE
a key that is not a fingerprint|a@talvor.test|"$deb"
a key not in gpg's home|$(printf '%040d' 0)|"$deb"
no package|$a|
a missing package|$a|"$work/missing.deb"
TABLE

# --- ./package's apt options, which stop before building anything ----------------------------
while IFS='|' read -r what args; do
  eval "set -- $args"
  check "./package refuses $what" bash -c '! ./package "$@" --out "$0/dist" --build "$0/build" 2>/dev/null && test ! -e "$0/build"' "$work" "$@"
done <<TABLE
an address without a key|--apt-url https://dl.talvor.test/apt
an address that is not http, https or file|--apt-key $a --apt-url ftp://dl.talvor.test/apt
an unknown key|--apt-key nobody@talvor.test
a key that cannot sign|--apt-key c@talvor.test
a key in another gpg home|--apt-key $a --gpg-home "$work"
TABLE
exit $((failures > 0))
