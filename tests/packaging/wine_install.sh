#!/usr/bin/env bash
# Makes channel 15's installer from the Windows client and runs packaging/check-installer.sh on it.
#   tests/packaging/wine_install.sh <Talvor.exe>
set -uo pipefail
exe=$(realpath "$1")
cd "$(dirname "$0")/../.."
source tests/support/scaffold.sh
[ -f "$exe" ] || { echo "FAILED: $exe not built"; exit 1; }
new_temp out -d
makensis -V1 -WX -DCHANNEL=15 -DVERSION=1.0.0 -DEXE="$exe" -DICON="$PWD/resources/art/app.ico" \
  -DOUTFILE="$out/Talvor-15-setup.exe" packaging/windows/installer.nsi || { echo "FAILED: makensis"; exit 1; }
packaging/check-installer.sh "$out/Talvor-15-setup.exe"
