#!/usr/bin/env bash
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang), in its own build folder, with the fuzz targets built and each run
# as a test: its seeds replayed, then fuzzing until KV_FUZZ_SECONDS (10) have
# passed; fuzz/run_fuzz.sh runs them longer. Usage: test-sanitize.sh [BUILD_DIR]; CMAKE_ARGS
# adds CMake settings (CI: -DKV_UNITY_BUILD=ON).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-sanitize}
jobs=${JOBS:-$(nproc)}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKV_SANITIZE=address,undefined -DKV_FUZZ=ON -DKV_TEST_WHOLE_PROGRAMS=ON -DKV_FUZZ_SECONDS="${KV_FUZZ_SECONDS:-10}" -DKV_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs"
