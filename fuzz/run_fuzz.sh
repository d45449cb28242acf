#!/usr/bin/env bash
# Builds the label load fuzzer with clang and runs it for a bounded time over
# the seed corpus. Usage: run_fuzz.sh BUILD_DIR [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build folder}
seconds=${2:-60}
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "clang or its fuzzer runtime is missing; fuzzing skipped"
  exit 0
fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j 4 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here"/corpus/* "$work"/
mkdir -p "$work/tmp" "$work/seeds"
mv "$work"/*.kvz "$work/seeds"/
export TMPDIR="$work/tmp"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$work/found"
"$build/label_load_fuzzer" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=512 -timeout=10 \
  -artifact_prefix="$build/" -print_final_stats=1 "$work/found" "$work/seeds" 2>&1 | tail -n 25
