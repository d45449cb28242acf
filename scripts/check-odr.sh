#!/usr/bin/env bash
# The one-definition check: links every library once more with GCC's
# link-time -Wodr as an error. Usage: check-odr.sh [BUILD_DIR]. A build
# folder configured with -DKV_ODR_CHECK=ON (CI's main tree) already holds
# the objects, so the check only links; any other folder is configured as
# such a build without tests. CMAKE_ARGS adds CMake settings to a new folder
# (CI: -DKV_UNITY_BUILD=ON).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-odr}
jobs=${JOBS:-$(nproc)}
# Classes of one name in two files, which the link-time check misses when
# their layouts agree.
"$here/scripts/check-class-names.py" "$here/src"
if ! grep -qs '^KV_ODR_CHECK:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
    -DKV_ODR_CHECK=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
fi
cmake --build "$build" -j "$jobs" --target kv_odr_check
echo "one-definition check passed"
