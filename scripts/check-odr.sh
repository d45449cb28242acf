#!/usr/bin/env bash
# The one-definition check: links every library once more with GCC's
# link-time -Wodr as an error. A GCC build folder compiles its libraries for
# the check (KV_ODR_CHECK, on by default under GCC), so given the main build
# folder it only links; a folder without such a build is configured as one
# (without tests). Usage: check-odr.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-odr}
jobs=${JOBS:-$(nproc)}
if ! grep -qs '^KV_ODR_CHECK:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
    -DKV_ODR_CHECK=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$jobs" --target kv_odr_check
echo "one-definition check passed"
