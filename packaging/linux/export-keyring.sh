#!/usr/bin/env bash
# Writes the public keyring players' apt checks a channel's repository with: the one public
# key <fingerprint> names, binary, without third-party signatures, and nothing secret.
#   packaging/linux/export-keyring.sh <fingerprint> <keyring file>
set -euo pipefail
fpr=$1 keyring=$2
[[ $fpr =~ ^[0-9A-F]{40}$ ]] || { echo "export-keyring.sh: '$fpr' is not a fingerprint" >&2; exit 1; }
tmp=$(mktemp "$keyring.XXXXXX")
trap 'rm -f "$tmp"' EXIT
gpg --batch --export-options export-minimal --export "$fpr" >"$tmp"
packets=$(gpg --batch --list-packets "$tmp" 2>/dev/null | grep -E '^:(public|secret)( sub)? key packet:' || true)
[ "$(grep -c '^:public key packet:' <<<"$packets")" = 1 ] && ! grep -q '^:secret' <<<"$packets" ||
  { echo "export-keyring.sh: exporting the public key $fpr failed" >&2; exit 1; }
chmod 644 "$tmp"
mv "$tmp" "$keyring"
