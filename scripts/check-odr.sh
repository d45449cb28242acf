#!/usr/bin/env bash
# The one-definition check: links every library once with GCC's link-time
# -Wodr as an error, in its own build folder. Usage: check-odr.sh [BUILD_DIR];
# CMAKE_ARGS adds CMake settings (CI: -DKV_UNITY_BUILD=ON).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-odr}
jobs=${JOBS:-$(nproc)}
# Classes of one name in two files, which the link-time check misses when
# their layouts agree.
"$here/scripts/check-class-names.py" "$here/src"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DKV_ODR_CHECK=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0 ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$jobs" --target kv_odr_check
echo "one-definition check passed"
