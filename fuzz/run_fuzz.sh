#!/usr/bin/env bash
# Runs fuzz targets for a bounded time each over their seed corpora, under
# ASan and UBSan, with bounded memory and time per input.
#   run_fuzz.sh run FUZZER SEEDS SECONDS
#       one built target (what the fuzz tests of a KV_FUZZ build run); SEEDS
#       is a folder or folders joined by ":". The random seed is fixed
#       (FUZZ_SEED, default 1) so a test run is repeatable; exploration with
#       fresh seeds is the second form.
#   run_fuzz.sh BUILD_DIR [SECONDS] [TARGET...]
#       configures and builds the clang fuzz project here, then runs each
#       target (label_load label_draw ini picture kvt encoders by default;
#       also dbf xlsx xls text_table access edb snapshot)
# A finding leaves its input next to the fuzzer (crash-*, timeout-*, oom-*)
# and makes the run fail.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

run_one() {
  local fuzzer=$1 seeds=$2 seconds=$3 seed=${4:-0} work status
  work=$(mktemp -d)
  mkdir -p "$work/tmp" "$work/found" "$work/seeds"
  local dir
  for dir in ${seeds//:/ }; do cp -r "$dir"/. "$work/seeds"/; done
  # A label load needs little memory: a load that grows past 512 MB is a finding.
  local rss=2048
  [ "$(basename "$fuzzer")" = label_load_fuzzer ] && rss=512
  # libFuzzer's per-input timeout is wall time: a hang is an input that runs
  # for a minute, far above what a drawing under the sanitizers takes on a
  # machine four times busier than its cores (a 1.5 s input took 11 s there).
  status=0
  TMPDIR="$work/tmp" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions="$here/../tests/support/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 QT_QPA_PLATFORM=offscreen \
    "$fuzzer" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb="$rss" -timeout=60 -seed="$seed" \
    -artifact_prefix="$(dirname "$fuzzer")/" -print_final_stats=1 "$work/found" "$work/seeds" \
    >"$work/log" 2>&1 || status=$?
  grep -E "^#[0-9]+.*(DONE|pulse)|^stat::|ERROR|SUMMARY|Test unit written|runtime error" "$work/log" | tail -n 30
  rm -rf "$work"
  return $status
}

if [ "${1:-}" = run ]; then
  run_one "$2" "$3" "$4" "${FUZZ_SEED:-1}"
  exit
fi

build=${1:?build folder}
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : $# ))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(label_load label_draw ini picture kvt encoders)
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "clang or its fuzzer runtime is missing; fuzzing skipped"
  exit 0
fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-4}" >/dev/null
for t in "${targets[@]}"; do
  seeds="$here/seeds/$t"
  case $t in
    label_load) seeds="$here/corpus" ;;
    label_draw) seeds="$here/corpus:$here/seeds/label_draw" ;;
    snapshot) seeds="$here/corpus" ;;
    access) [ -d "$here/../../shared/fixtures/access" ] && seeds="$seeds:$here/../../shared/fixtures/access" ;;
  esac
  echo "== $t"
  run_one "$build/${t}_fuzzer" "$seeds" "$seconds"
done
