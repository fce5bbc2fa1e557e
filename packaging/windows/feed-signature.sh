#!/usr/bin/env bash
# Turns openssl's DER ECDSA signature (SEQUENCE of two INTEGERs) on stdin into the feed's
# form: r||s, each left-padded to 32 bytes, as 128 lowercase hex characters.
#   openssl dgst -sha256 -sign key.pem message | packaging/windows/feed-signature.sh
set -euo pipefail
shopt -s extglob
mapfile -t ints < <(openssl asn1parse -inform DER 2>/dev/null | sed -n 's/.*prim: INTEGER *:\([0-9A-Fa-f]*\)$/\1/p')
((${#ints[@]} == 2)) || { echo "feed-signature.sh: not an ECDSA signature" >&2; exit 1; }
out=""
for v in "${ints[@]}"; do
  v=${v,,}
  v=${v##+(0)}
  ((${#v} <= 64)) || { echo "feed-signature.sh: an integer of the signature is over 32 bytes" >&2; exit 1; }
  out+=$(printf '%64s' "$v" | tr ' ' 0)
done
echo "$out"
