#!/usr/bin/env bash
# Prints the apt sources entry (deb822) of one channel's repository, trusting only the
# channel's own keyring, which the package installs beside it.
#   packaging/linux/apt-sources.sh <repository address> <channel>
set -euo pipefail
repo=$1 channel=$2
# An address with spaces or control characters would change what apt reads from the entry.
[[ $repo =~ ^(https?://[^/[:space:][:cntrl:]]+|file:)/[^[:space:][:cntrl:]]*$ ]] ||
  { echo "apt-sources.sh: '$repo' is not an http, https or file address" >&2; exit 1; }
cat <<SOURCES
Types: deb
URIs: ${repo%/}
Suites: stable
Components: main
Architectures: amd64
Signed-By: /etc/apt/keyrings/talvor-$channel.gpg
SOURCES
