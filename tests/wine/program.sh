# How a script that runs one Windows test program under Wine begins (backend/run_smoke.sh,
# host/run_host_checks.sh): the program $1, which must be built, as EXE; its logs in the folder
# $2 (a new one unless given) as WORK; a display and a prefix of its own there, without Mono,
# Gecko or menu prompts (the browser control is tested without an HTML engine); verdicts by
# pass and fail, counted in failures.
source "$(dirname "${BASH_SOURCE[0]}")/../support/scaffold.sh"
source "$(dirname "${BASH_SOURCE[0]}")/prefix.sh"
failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

wine_program_begin() {
  EXE=$1
  WORK=${2:-$(mktemp -d "/tmp/$(basename "$EXE" .exe).XXXXXX")}
  mkdir -p "$WORK"
  [ -f "$EXE" ] || { fail "$EXE not built"; return 1; }
  start_display 1024x768x24 || { fail "Xvfb did not start"; return 1; }
  wine_test_env "$WORK/prefix"
  export WINEDLLOVERRIDES="mscoree=;winemenubuilder.exe="
  wine_test_prefix >"$WORK/prefix.log" 2>&1 || { fail "the Wine prefix: $(cat "$WORK/prefix.log")"; return 1; }
}
