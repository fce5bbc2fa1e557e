# The release client the benchmarks measure: optimised, no sanitizers, no tests, built against
# bench/channels.tsv (every channel on the bench site, port 8691). Sourced by bench/run and
# bench/long_play from the top of the tree; sets bench_client and
# bench_floor (the least a WebKitGTK program does to show the page, bench/floor).
bench_build_client() {
  local build=build/bench
  # Explicit options rather than a preset, so nothing of a developer's preset leaks in.
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVOR_SANITIZE=OFF \
    -DBUILD_TESTING=OFF -DTALVOR_BENCH=ON -DCLIENT_CHANNEL_TABLE="$PWD/bench/channels.tsv" \
    >/dev/null || return 1
  cmake --build "$build" -j2 --target talvor bench_floor || return 1
  bench_client=$build/talvor
  bench_floor=$build/bench/floor/bench_floor
}
