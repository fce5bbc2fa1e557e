#!/usr/bin/env bash
# The signed update feed as the client will read it, checked with openssl alone: its seven
# lines, the installer's size and SHA-256, and the signature checked against the public key
# in the very form the client is built with (130 hex characters), never against the PEM.
# Also every input the writer must refuse, and ./package's update-key options.
#   tests/packaging/update_feed.sh
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e_steps.sh
new_temp work -d
write_feed=packaging/windows/write-feed.sh

openssl ecparam -name prime256v1 -genkey -noout -out "$work/a.pem"
openssl ecparam -name prime256v1 -genkey -noout -out "$work/b.pem"
openssl ecparam -name secp384r1 -genkey -noout -out "$work/p384.pem"
head -c 200000 /dev/urandom >"$work/Talvor-15-setup.exe"

# What the client holds: the public point as hex, made back into a key openssl can use.
spki_prefix=3059301306072a8648ce3d020106082a8648ce3d030107034200
public_pem() {  # public_pem <130 hex> <out.pem>
  printf "$(sed 's/../\\x&/g' <<<"$spki_prefix$1")" | openssl pkey -pubin -inform DER -out "$2" 2>/dev/null
}
# The feed's r||s back into DER, through openssl's own encoder.
signature_der() {  # signature_der <128 hex> <out.der>
  printf 'asn1=SEQUENCE:sig\n[sig]\nr=INTEGER:0x%s\ns=INTEGER:0x%s\n' "${1:0:64}" "${1:64:64}" >"$2.cnf"
  openssl asn1parse -genconf "$2.cnf" -out "$2" >/dev/null
}
# verify <feed> <130 hex>: the signature line over the six lines before it.
verify() {
  local sig
  sig=$(sed -n 's/^signature //p' "$1")
  [[ $sig =~ ^[0-9a-f]{128}$ ]] || return 1
  public_pem "$2" "$work/pub.pem" && signature_der "$sig" "$work/sig.der" || return 1
  head -n 6 "$1" >"$work/message"
  openssl dgst -sha256 -verify "$work/pub.pem" -signature "$work/sig.der" "$work/message" >/dev/null 2>&1
}

# --- the public key ---------------------------------------------------------------------------
key_a=$(packaging/windows/update-public-key.sh "$work/a.pem")
key_b=$(packaging/windows/update-public-key.sh "$work/b.pem")
from_text=$(openssl pkey -in "$work/a.pem" -noout -text_pub | sed -n '/^pub:/,/^ASN1/p' | sed '1d;$d' | tr -d ' :\n')
check "the public key is the 65-byte uncompressed point as 130 lowercase hex" grep -qxE '04[0-9a-f]{128}' <<<"$key_a"
check "the public key is the key's own point" test "$key_a" = "$from_text"
check "a P-384 key is refused" bash -c '! packaging/windows/update-public-key.sh "$1" 2>/dev/null' _ "$work/p384.pem"

# --- the feed ---------------------------------------------------------------------------------
feed=$work/Talvor-15-update.txt
check "write-feed.sh writes the feed" $write_feed "$work/a.pem" "$work/Talvor-15-setup.exe" 15 1.0.1 "$feed"
sha=$(openssl dgst -sha256 -r "$work/Talvor-15-setup.exe" | cut -c1-64)
expected="talvor-update 1
channel 15
version 1.0.1
file Talvor-15-setup.exe
size 200000
sha256 $sha"
check "the first six lines name the channel, version, file, size and SHA-256" \
  test "$(head -n 6 "$feed")" = "$expected"
check "the seventh and last line is the signature, 128 lowercase hex" \
  grep -qxE 'signature [0-9a-f]{128}' <(sed -n '7,$p' "$feed")
check "the feed has exactly seven lines" test "$(wc -l <"$feed")" = 7
check "the feed ends with its last line's LF" test "$(tail -c 1 "$feed" | od -An -tx1 | tr -d ' ')" = 0a
check "the feed is ASCII without CR or tabs" bash -c '! LC_ALL=C grep -q "[^ -~]" "$1"' _ "$feed"
check "the feed is at most 4096 bytes" test "$(stat -c %s "$feed")" -le 4096
check "the signature verifies with the public key" verify "$feed" "$key_a"
check "the signature fails with another key" test "$(verify "$feed" "$key_b" && echo yes)" = ""
sed 's/^version 1.0.1$/version 9.0.1/' "$feed" >"$work/tampered.txt"
check "a feed whose version was changed fails" test "$(verify "$work/tampered.txt" "$key_a" && echo yes)" = ""
sed 's/^size 200000$/size 200001/' "$feed" >"$work/tampered.txt"
check "a feed whose size was changed fails" test "$(verify "$work/tampered.txt" "$key_a" && echo yes)" = ""
# ECDSA signatures differ each time and some r or s are short: every one must still verify.
bad=0
for i in $(seq 24); do
  $write_feed "$work/a.pem" "$work/Talvor-15-setup.exe" 15 "2.$i" "$work/f$i.txt" && verify "$work/f$i.txt" "$key_a" ||
    bad=$((bad + 1))
done
check "24 more feeds all verify ($bad did not)" test "$bad" = 0
check "an installer of exactly 512 MiB is accepted" bash -c \
  'truncate -s 536870912 "$1/big.exe" && "$2" "$1/a.pem" "$1/big.exe" 3 1 "$1/big.txt" && grep -qx "size 536870912" "$1/big.txt"' \
  _ "$work" "$write_feed"
rm -f "$work/big.exe" "$work/big.txt"

# --- r||s from DER, short and long integers alike ---------------------------------------------
der() {  # der <r hex> <s hex>: a DER signature as openssl would write it
  printf 'asn1=SEQUENCE:sig\n[sig]\nr=INTEGER:0x%s\ns=INTEGER:0x%s\n' "$1" "$2" >"$work/der.cnf"
  openssl asn1parse -genconf "$work/der.cnf" -noout -out /dev/stdout
}
ff=$(printf 'f%.0s' $(seq 64))
ones=$(printf '1%.0s' $(seq 64))
while IFS='|' read -r what r s expected; do
  got=$(der "$r" "$s" | packaging/windows/feed-signature.sh 2>/dev/null)
  check "feed-signature.sh: $what" test "$got" = "$expected"
done <<TABLE
a one-byte r is left-padded to 32 bytes|01|$ones|$(printf '%063d' 0)1$ones
an s with its top bit set (a 33-byte DER integer) keeps 32 bytes|$ones|$ff|$ones$ff
r and s of zero|00|00|$(printf '%0128d' 0)
TABLE
while IFS='|' read -r what input; do
  check "feed-signature.sh refuses $what" \
    bash -c '! printf "%b" "$1" | packaging/windows/feed-signature.sh 2>/dev/null' _ "$input"
done <<'TABLE'
garbage|not a signature
three integers|\x30\x09\x02\x01\x01\x02\x01\x02\x02\x01\x03
an integer over 32 bytes|\x30\x26\x02\x21\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x02\x01\x01
TABLE

# --- what the writer refuses, leaving nothing behind ------------------------------------------
: >"$work/Talvor-1-setup.exe"
long=$(printf 'a%.0s' $(seq 65)).exe
cp "$work/Talvor-15-setup.exe" "$work/setup.msi"
cp "$work/Talvor-15-setup.exe" "$work/-setup.exe"
cp "$work/Talvor-15-setup.exe" "$work/$long"
mkdir -p "$work/refused"
while IFS='|' read -r what key installer channel version; do
  rm -f "$work/refused/"*
  $write_feed "$work/$key" "$work/$installer" "$channel" "$version" "$work/refused/feed.txt" 2>/dev/null
  rc=$?
  check "write-feed.sh refuses $what, leaving no file" \
    test "$rc" != 0 -a -z "$(ls -A "$work/refused")"
done <<TABLE
a version with a leading zero|a.pem|Talvor-15-setup.exe|15|01.0
five version parts|a.pem|Talvor-15-setup.exe|15|1.2.3.4.5
a version part over 65535|a.pem|Talvor-15-setup.exe|15|1.65536
an empty version part|a.pem|Talvor-15-setup.exe|15|1..0
a signed version|a.pem|Talvor-15-setup.exe|15|+1.0
a version with a space|a.pem|Talvor-15-setup.exe|15|1.0 
an empty version|a.pem|Talvor-15-setup.exe|15|
channel 16|a.pem|Talvor-15-setup.exe|16|1.0.1
a channel with a leading zero|a.pem|Talvor-15-setup.exe|015|1.0.1
an installer not named .exe|a.pem|setup.msi|15|1.0.1
an installer name starting with a dash|a.pem|-setup.exe|15|1.0.1
an installer name over 68 characters|a.pem|$long|15|1.0.1
an empty installer|a.pem|Talvor-1-setup.exe|15|1.0.1
a missing installer|a.pem|missing.exe|15|1.0.1
a P-384 key|p384.pem|Talvor-15-setup.exe|15|1.0.1
a missing key|missing.pem|Talvor-15-setup.exe|15|1.0.1
TABLE
check "version 65535.0.0.65535 is accepted" \
  $write_feed "$work/a.pem" "$work/Talvor-15-setup.exe" 15 65535.0.0.65535 "$work/refused/ok.txt"
check "an over-large installer is refused" bash -c \
  'truncate -s 536870913 "$1/huge.exe" && ! "$2" "$1/a.pem" "$1/huge.exe" 3 1 "$1/huge.txt" 2>/dev/null && test ! -e "$1/huge.txt"' \
  _ "$work" "$write_feed"
rm -f "$work/huge.exe"

# --- ./package's key options, which stop before building anything ----------------------------
made=$(./package --make-update-key "$work/new.pem" 2>&1 | tail -n 1)
check "./package --make-update-key makes a key readable by its owner only" \
  test "$(stat -c %a "$work/new.pem")" = 600
check "./package --make-update-key prints the key's public half" \
  test "$made" = "$(packaging/windows/update-public-key.sh "$work/new.pem")"
cp "$work/new.pem" "$work/new.copy"
check "./package --make-update-key never overwrites a key" \
  bash -c '! ./package --make-update-key "$1/new.pem" 2>/dev/null && cmp -s "$1/new.pem" "$1/new.copy"' _ "$work"
while IFS='|' read -r what args; do
  eval "set -- $args"
  check "./package refuses $what" bash -c '! ./package "$@" --out "$0/dist" --build "$0/build" 2>/dev/null && test ! -e "$0/build"' "$work" "$@"
done <<TABLE
a missing update key|--update-key "$work/missing.pem"
an update key that is not P-256|--update-key "$work/p384.pem"
TABLE
exit $((failures > 0))
