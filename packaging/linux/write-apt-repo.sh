#!/usr/bin/env bash
# Writes one channel's apt repository, signed with the operator's OpenPGP key:
#   <repository>/pool/main/<package>.deb
#   <repository>/dists/stable/main/binary-amd64/Packages, Packages.gz
#   <repository>/dists/stable/Release, InRelease (clear-signed), Release.gpg (detached)
#   packaging/linux/write-apt-repo.sh <repository folder> <channel> <key> <package.deb>...
# <key> is the fingerprint of a secret key in gpg's home (GNUPGHOME, or gpg's default). Any
# passphrase is gpg-agent's to ask for. The folder is replaced whole, so a repository never
# mixes two runs' indexes.
set -euo pipefail
repo=$1 channel=$2 key=$3
shift 3
fail() { echo "write-apt-repo.sh: $1" >&2; exit 1; }
[[ $key =~ ^[0-9A-F]{40}$ ]] || fail "the key must be given by its 40-character fingerprint, not '$key'"
(($#)) || fail "no package given"

tmp=$(mktemp -d "${repo%/}.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/pool/main" "$tmp/dists/stable/main/binary-amd64"
for deb in "$@"; do cp "$deb" "$tmp/pool/main/"; done
(
  cd "$tmp"
  index=dists/stable/main/binary-amd64
  apt-ftparchive packages pool >"$index/Packages"
  gzip -9nk "$index/Packages"
  apt-ftparchive -o APT::FTPArchive::Release::Origin=Talvor \
    -o APT::FTPArchive::Release::Label="Talvor channel $channel" \
    -o APT::FTPArchive::Release::Suite=stable -o APT::FTPArchive::Release::Codename=stable \
    -o APT::FTPArchive::Release::Architectures=amd64 -o APT::FTPArchive::Release::Components=main \
    -o APT::FTPArchive::Release::Description="Talvor game client, channel $channel" \
    release dists/stable >Release.new
  mv Release.new dists/stable/Release
  # SHA-512 digests: apt refuses SHA-1 signatures.
  sign=(gpg --batch --yes --quiet --local-user "$key" --digest-algo SHA512)
  "${sign[@]}" --clearsign -o dists/stable/InRelease dists/stable/Release
  "${sign[@]}" --armor --detach-sign -o dists/stable/Release.gpg dists/stable/Release
) || fail "writing or signing the repository in $repo failed"
chmod -R a+rX "$tmp"
rm -rf "$repo"
mv "$tmp" "$repo"
