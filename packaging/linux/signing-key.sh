#!/usr/bin/env bash
# Prints the fingerprint of the one OpenPGP secret key that <key> names (a key ID, a
# fingerprint or a user ID) in gpg's home, refusing a name that matches no key, several keys,
# or a key that cannot sign.
#   packaging/linux/signing-key.sh <key>
set -euo pipefail
key=$1
listing=$(gpg --batch --with-colons --list-secret-keys -- "$key" 2>/dev/null) ||
  { echo "signing-key.sh: gpg has no secret key '$key'" >&2; exit 1; }
# The fingerprint that follows each primary key's "sec" line; field 12 holds what the key
# with its subkeys can do, an upper-case S when it can sign.
mapfile -t keys < <(awk -F: '$1 == "sec" { want = 1; cap = $12 } $1 == "fpr" && want { print $10 " " cap; want = 0 }' <<<"$listing")
((${#keys[@]} == 1)) || { echo "signing-key.sh: '$key' names ${#keys[@]} secret keys, not one" >&2; exit 1; }
read -r fpr cap <<<"${keys[0]}"
[[ $cap == *S* ]] || { echo "signing-key.sh: key $fpr cannot sign" >&2; exit 1; }
echo "$fpr"
