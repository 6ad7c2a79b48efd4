#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour sanitizers) in
# build-fuzz/ and runs each for the given number of seconds, one after the other.
#   scripts/fuzz.sh [seconds-per-target] [target...]      (default: 60 s, every target)
# FUZZ_PARALLEL=1 runs the targets side by side (each at the lowest priority, its output in
# build-fuzz/logs/<t>.log), for long runs beside other work.
# Each target starts from a copy of its committed seeds and mended inputs (fuzz/corpus/<t>,
# fuzz/regress/<t>) in build-fuzz/corpus/<t>; crash inputs are kept in build-fuzz/crashes/<t>/.
# Exits non-zero when a target crashed.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(rowset rtf inifile ipnianswer zipcheck dumpcopy)

cmake -S . -B build-fuzz -DVD_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null || exit 2
cmake --build build-fuzz -j2 --target "${targets[@]/#/fuzz_}" || exit 2

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The ini and archive targets write files, and every save is synced: memory-backed files keep
# them fast.
[ -w /dev/shm ] && export TMPDIR=/dev/shm
[ -s fuzz/lsan.supp ] && export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp

run_target() {
  local t=$1 work=build-fuzz/corpus/$1 crashes=build-fuzz/crashes/$1
  mkdir -p "$work" "$crashes"
  for kept in fuzz/corpus/$t fuzz/regress/$t; do
    [ -d "$kept" ] && cp -n "$kept"/* "$work"/ 2>/dev/null
  done
  local dict=()
  [ -f fuzz/$t.dict ] && dict=(-dict=fuzz/$t.dict)
  echo "== $t: $seconds s"
  build-fuzz/bin/fuzz_$t "$work" "${dict[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -max_len=65536 -timeout=25 -print_final_stats=1 -artifact_prefix="$crashes/"
}

failed=()
if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
  mkdir -p build-fuzz/logs
  declare -A pids
  for t in "${targets[@]}"; do
    nice -n 19 bash -c "$(declare -f run_target); seconds=$seconds; run_target $t" \
      >"build-fuzz/logs/$t.log" 2>&1 &
    pids[$t]=$!
  done
  for t in "${targets[@]}"; do wait "${pids[$t]}" || failed+=("$t"); done
else
  for t in "${targets[@]}"; do run_target "$t" || failed+=("$t"); done
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "Crashes in: ${failed[*]} (inputs in build-fuzz/crashes/)"
  exit 1
fi
