#!/usr/bin/env bash
# Writes one channel's signed update feed beside its installer: seven lines naming the
# version, the installer's file name, size and SHA-256, and an ECDSA P-256 signature (SHA-256,
# r||s in hex) over the six lines before it, made with the operator's update key.
#   packaging/windows/write-feed.sh <update-key.pem> <installer.exe> <channel> <version> <feed file>
# The feed is written whole or not at all. Nothing of the key is printed; openssl reads it
# where the operator keeps it.
set -euo pipefail
key=$1 installer=$2 channel=$3 version=$4 feed=$5
here=$(dirname "$0")
fail() { echo "write-feed.sh: $1" >&2; exit 1; }

# The client refuses anything outside these rules, so a feed that breaks one is never written.
[[ $channel =~ ^([0-9]|1[0-5])$ ]] || fail "channel '$channel' is not one of 0 to 15"
[[ $version =~ ^(0|[1-9][0-9]{0,4})(\.(0|[1-9][0-9]{0,4})){0,3}$ ]] ||
  fail "version '$version' is not 1 to 4 dot-separated numbers without leading zeros"
IFS=. read -ra parts <<<"$version"
for n in "${parts[@]}"; do ((n <= 65535)) || fail "version '$version' has a part over 65535"; done
name=$(basename "$installer")
[[ $name =~ ^[A-Za-z0-9][A-Za-z0-9._-]{0,63}\.exe$ ]] ||
  fail "installer name '$name' is not a plain .exe name of at most 68 characters"
[ -f "$installer" ] || fail "installer $installer not found"
size=$(stat -c %s "$installer")
((size >= 1 && size <= 536870912)) || fail "installer $installer is $size bytes, not 1 to 512 MiB"
"$here/update-public-key.sh" "$key" >/dev/null || exit 1

tmp=$(mktemp "$feed.XXXXXX")
trap 'rm -f "$tmp" "$tmp.sig"' EXIT
sha=$(sha256sum "$installer" | cut -d' ' -f1)
printf 'talvor-update 1\nchannel %s\nversion %s\nfile %s\nsize %s\nsha256 %s\n' \
  "$channel" "$version" "$name" "$size" "$sha" >"$tmp"
openssl dgst -sha256 -sign "$key" -out "$tmp.sig" "$tmp" || fail "signing with $key failed"
signature=$("$here/feed-signature.sh" <"$tmp.sig")
printf 'signature %s\n' "$signature" >>"$tmp"
chmod 644 "$tmp"
mv "$tmp" "$feed"
