#!/bin/bash
# Runs HostChecks.exe (built by the windows preset) under Wine on a private Xvfb: first its
# checks (each a PASS:/FAIL: line of its log), then the exit path with a live browser, which
# must end the process with code 0, in time, with buffered output kept, no static destructor
# run and nothing written to the error stream; then the client's mute against the process's
# audio session, once with a playback device (ALSA's null device, from an .asoundrc in a HOME
# of the test's own) and once with Wine's audio drivers turned off (no device).
#   tests/wine/host/run_host_checks.sh HostChecks.exe [work-dir]
set -u
source "$(dirname "$0")/../program.sh"
wine_program_begin "${1:?usage: run_host_checks.sh HostChecks.exe [work-dir]}" "${2:-}" || exit 1
EMULATION='HKCU\Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION'
# Another program's document mode, which ours must leave alone.
wine reg add "$EMULATION" /v Other.exe /t REG_DWORD /d 8000 /f > /dev/null 2>&1
wineserver -w

# Runs the program with a time limit; its exit code, or 124 when it hung.
run() {  # log-file mode...
  local name=$1
  shift
  timeout 120 wine "$EXE" "$(winepath -w "$WORK/$name.log")" "$@" \
    > "$WORK/$name.out" 2> "$WORK/$name.err"
}

run checks
code=$?
cat "$WORK/checks.log"
[ "$code" = 0 ] && pass "checks ended with code 0" || fail "checks ended with code $code"
grep -q '^checks done, 0 failed$' "$WORK/checks.log" || fail "the checks did not all pass"

run exit exit
code=$?
[ "$code" = 0 ] && pass "the exit path with a live browser ended with code 0" ||
  fail "the exit path ended with code $code"
grep -q '^exiting with a live browser$' "$WORK/exit.log" && pass "the exit came from a handler" ||
  fail "the exit handler did not run: $(cat "$WORK/exit.log")"
tr -d '\r' < "$WORK/exit.out" | grep -q '^buffered before exit$' && pass "buffered output was flushed" ||
  fail "buffered output lost"
! grep -q 'static destructor ran' "$WORK/exit.log" && pass "no static destructor ran" ||
  fail "static destructors ran at exit"
# Wine's own notice that it has no HTML engine is not ours.
errors=$(grep -v 'Wine Gecko' "$WORK/exit.err")
[ -z "$errors" ] && pass "nothing of ours on the error stream" ||
  fail "error output: $(echo "$errors" | head -c 500)"
! grep -q '^FAIL' "$WORK/exit.log" || fail "$(grep '^FAIL' "$WORK/exit.log")"
mode=$(wine reg query "$EMULATION" 2> /dev/null | tr -d '\r' | grep -i 'Other.exe')
echo "$mode" | grep -qi '0x1f40' && pass "another program's document mode is still 8000" ||
  fail "another program's document mode: $mode"

# Wine's ALSA driver offers ALSA's default device as its endpoint; the null device plays into
# nothing, so the machine needs no sound card.
mkdir -p "$WORK/home"
printf 'pcm.!default { type null }\n' > "$WORK/home/.asoundrc"
HOME=$WORK/home WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winepulse.drv=" run audio audio
code=$?
cat "$WORK/audio.log"
[ "$code" = 0 ] && grep -q '^audio checks done, 0 failed$' "$WORK/audio.log" &&
  pass "the mute follows the process's audio session" || fail "the audio checks (code $code)"
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv=;winepulse.drv=;wineoss.drv=" run no-audio no-audio
code=$?
cat "$WORK/no-audio.log"
[ "$code" = 0 ] && grep -q '^audio checks done, 0 failed$' "$WORK/no-audio.log" &&
  pass "without a playback device muting does nothing" || fail "the no-device checks (code $code)"

[ "$failures" = 0 ] && echo "ALL PASSED" || echo "$failures FAILED"
exit $((failures > 0))
