#!/usr/bin/env bash
# Prints the public half of an update key (ECDSA P-256, PEM) as the client takes it: the
# 65-byte uncompressed point 04||X||Y in 130 lowercase hex characters.
#   packaging/windows/update-public-key.sh <update-key.pem>
# Only the public key leaves openssl; nothing of the private key is printed.
set -euo pipefail
key=$1
[ -r "$key" ] || { echo "update-public-key.sh: cannot read the update key $key" >&2; exit 1; }
openssl pkey -in "$key" -noout -text_pub 2>/dev/null | grep -qx 'ASN1 OID: prime256v1' ||
  { echo "update-public-key.sh: $key is not an ECDSA P-256 private key" >&2; exit 1; }
# The point is the last 65 bytes of the DER SubjectPublicKeyInfo.
hex=$(openssl pkey -in "$key" -pubout -outform DER 2>/dev/null | tail -c 65 | od -An -v -tx1 | tr -d ' \n')
[[ $hex =~ ^04[0-9a-f]{128}$ ]] || { echo "update-public-key.sh: no public key from $key" >&2; exit 1; }
echo "$hex"
