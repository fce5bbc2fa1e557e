#!/bin/bash
# The game form's notification-area icon as a StatusNotifierItem: sni_host.py plays the panel
# on a private session bus (dbus-run-session) under a private Xvfb, and falls back to trayer
# for the XEmbed tray. Logs land in $OUT.
#   tests/gtk/backend/tray_sni.sh <folder with gtk_backend_tray>
set -u
source "$(dirname "$0")/../../support/scaffold.sh"
BIN=${1:?usage: tray_sni.sh <folder with gtk_backend_tray>}
export OUT=${OUT:-$(mktemp -d /tmp/talvor-tray-sni.XXXXXX)}
mkdir -p "$OUT"
start_display 1280x800x24 || exit 1
export NO_AT_BRIDGE=1 GDK_BACKEND=x11 LIBGL_ALWAYS_SOFTWARE=1 WEBKIT_DISABLE_COMPOSITING_MODE=1
export XDG_CACHE_HOME="$OUT/cache" XDG_DATA_HOME="$OUT/data" HOME="$OUT"
dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/sni_host.py" "$BIN"
status=$?
echo "logs: $OUT"
exit $status
