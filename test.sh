#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
# "./test.sh sanitize" builds into build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs the same suite with leak detection on.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
if [[ "${1:-}" == sanitize ]]; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
  launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DVD_SANITIZE=ON \
    "${launcher[@]}" >/dev/null
  cmake --build build-asan -j"$(nproc)"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_init_order=1:check_initialization_order=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS="suppressions=$PWD/tests/sanitize/lsan.supp:print_suppressions=0"
  cd build-asan
  # Instrumented programs (and the children they start) run several times slower: a test function
  # that kills and restarts the program many times outlasts QtTest's five-minute watchdog.
  export QTEST_FUNCTION_TIMEOUT=3600000
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 3600
  exit
fi
scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 900
