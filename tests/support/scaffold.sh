# What every script that runs programs for the tests stands on (tests/gtk, tests/wine,
# tests/packaging), and ./run with them through scripts/setup.sh: waits by the clock, a display
# of the script's own (Xvfb), the demo operator site, and what the script started or made,
# ended and removed when it exits. Sourced from the repository's root.
# The demo site's port is fixed by the channel table: where the machine allows, each test that
# serves it runs in a network namespace of its own (tests/support/isolated.sh, as
# tests/CMakeLists.txt decides); elsewhere those tests take turns on it.

# --- waiting by the clock ----------------------------------------------------------------------
# Waits up to $1 tenths of a second for the command that follows to succeed, $wait_pause seconds
# (0.1 unless set) between tries. By the clock, not by tries: a try that asks X or Wine for
# something takes a while itself, the more so on a loaded machine.
wait_for() {
  local wait_end=$((${EPOCHREALTIME/[.,]/} + $1 * 100000))
  shift
  until "$@"; do
    ((${EPOCHREALTIME/[.,]/} < wait_end)) || return 1
    sleep "${wait_pause:-0.1}"
  done
}
# The same for a command line: wait_until 'test -n "$(game_window)"' 300.
wait_until() { wait_for "$2" eval "$1"; }

# --- what the script leaves behind -------------------------------------------------------------
# At exit: the command lines in at_exit run, the processes in pids end (the latest first: the
# client before its display), the files and folders in scratch go.
pids=()
at_exit=()
scratch=()
scaffold_cleanup() {
  local step p
  for step in "${at_exit[@]}"; do eval "$step"; done
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -rf "${scratch[@]}"
}
trap scaffold_cleanup EXIT
# Ends process $1 ($! unless given) at exit, before those started earlier.
end_at_exit() { pids=("${1:-$!}" "${pids[@]}"); }
# Leaves process $1 out of those to end at exit.
forget() {
  local p keep=()
  for p in "${pids[@]}"; do [ "$p" != "$1" ] && keep+=("$p"); done
  pids=("${keep[@]}")
}
# Ends process $1 now.
stop() {
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  forget "$1"
}
ended() { ! kill -0 "$1" 2>/dev/null; }
# Waits up to $1 tenths of a second for process $2 ($app unless given) to end by itself; sets
# code to its exit code, or to nothing while it runs on.
wait_exit() {
  local pid=${2:-$app}
  code=""
  wait_for "$1" ended "$pid" || return 1
  wait "$pid"
  code=$?
  forget "$pid"
}
# A new temporary file (mktemp's options after the name: -d, a folder) in the variable named $1,
# removed at exit.
new_temp() {
  local -n temp_name=$1
  temp_name=$(mktemp "${@:2}") || return 1
  scratch+=("$temp_name")
}

# --- display and demo site ---------------------------------------------------------------------
# Starts Xvfb on a free display; sets DISPLAY and XVFB_PID. $1: the screen, 1920x1080x24 unless
# given.
talvor_start_xvfb() {
  local fifo screen=${1:-1920x1080x24}
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp 3>"$fifo" 2>/dev/null &
  XVFB_PID=$!
  local n
  read -r -t 20 n <"$fifo"
  rm -f "$fifo"
  [ -n "$n" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$n"
}

# Starts the demo operator site on its fixed port; sets DEMO_PID and demo_port. $1: request log
# file; any further arguments go to the server (--post-login; --port 0 for a free port).
talvor_start_demo() {
  local ready log=$1
  shift
  ready=$(mktemp -u)
  /usr/bin/python3 demo/server.py --port 8615 --log "$log" --ready-file "$ready" "$@" &
  DEMO_PID=$!
  wait_pause=0.1 wait_for 100 eval '[ -s "$ready" ] || ended "$DEMO_PID"'
  demo_port=$(head -n1 "$ready" 2>/dev/null)
  [ -n "$demo_port" ] && return 0
  if ended "$DEMO_PID"; then
    echo "The demo site did not start (port 8615 busy?)" >&2
  else
    echo "The demo site did not answer in time" >&2
    kill "$DEMO_PID"
  fi
  return 1
}

# The test's display ($1: the screen, as talvor_start_xvfb), ended at exit.
start_display() {
  talvor_start_xvfb "$@" || return 1
  end_at_exit "$XVFB_PID"
}
# The test's demo site, its requests logged to $1, further arguments to the server, ended at
# exit. Its fixed port may still be held for a while by another run: tried again for a minute.
start_site() {
  wait_pause=2 wait_for 600 talvor_start_demo "$@" 2>/dev/null || {
    echo "FAILED: the demo site could not start (on port 8615 unless told otherwise)"
    return 1
  }
  end_at_exit "$DEMO_PID"
}
