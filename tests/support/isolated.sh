#!/usr/bin/env bash
# Runs a command in a network namespace of its own with only a loopback, so tests that serve
# the demo site on its fixed port can run side by side. Needs root (or user namespaces); the
# build checks once at configure time whether this works here.
#   tests/support/isolated.sh command [arguments...]
exec unshare -n -- bash -c 'ip link set lo up || exit 1; exec "$@"' isolated "$@"
