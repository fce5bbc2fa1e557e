#!/usr/bin/env bash
# Makes the pristine Wine prefix the Wine tests copy (tests/wine/prefix.sh), once: it is kept
# while Wine and the recipe are unchanged, so a second run, or one test run alone, costs nothing.
#   tests/wine/pristine_prefix.sh <folder>
set -uo pipefail
dir=${1:?usage: pristine_prefix.sh <folder>}
cd "$(dirname "$0")/../.."
source tests/support/scaffold.sh
source tests/wine/prefix.sh

stamp="$(wine --version) $(cat tests/wine/prefix.sh tests/wine/fonts.sh | sha256sum | cut -d' ' -f1)"
if [ -f "$dir/.talvor-pristine" ] && [ "$(cat "$dir/.talvor-pristine")" = "$stamp" ]; then
  echo "pristine prefix $dir is current"
  exit 0
fi

# Made beside its place and moved there whole, so no test ever copies half a prefix.
rm -rf "$dir" "$dir.new"
start_display || exit 1
wine_test_env "$dir.new"
wine_make_prefix || { echo "FAILED: making the prefix"; exit 1; }
echo "$stamp" >"$WINEPREFIX/.talvor-pristine"
mv "$WINEPREFIX" "$dir" || exit 1
echo "pristine prefix made in $dir ($(du -sh "$dir" | cut -f1))"
