#!/usr/bin/env bash
# The warnings of the trees a user builds: what src/ compiles (the target
# kv_program_sources) in the default RelWithDebInfo tree and in the Release
# tree (`make build BUILD_TYPE=Release`), each file on its own as there (no
# unity batches), with warnings as errors. The optimiser's warnings
# (-Wrestrict, -Wmaybe-uninitialized) follow its inlining, which differs
# with the build type and in a batch, so CI's own trees do not show them;
# tests compile at -O0 in every tree and are left out.
# Usage: check-warnings.sh [PREFIX] (the trees PREFIX-RelWithDebInfo and
# PREFIX-Release; default build-user).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-$here/build-user}
jobs=${JOBS:-$(nproc)}
for type in RelWithDebInfo Release; do
  build=$prefix-$type
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=$type -DKV_WARNINGS_AS_ERRORS=ON \
    -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$jobs" --target kv_program_sources
  echo "the $type tree builds without a warning"
done
