#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info); ccache serves rebuilds when present.
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths relative to the checkout, so that another clone of the tree reuses the same cache entries.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)"
