#!/usr/bin/env bash
# Runs a GoogleTest program in one process, which saves the start-up of one
# process per test (a large share of a sanitizer run). A test must still pass
# on its own, as it does when CTest runs it alone: the tests that failed in
# the shared run are run again one by one and decide. When the shared run
# fails without naming its tests (a crash, a leak report at exit), every
# test is run on its own. Usage: run-test-program.sh PROGRAM [ARGS...]
#
# KV_TEST_SHARDS=N (default 1) splits the tests into N processes that run
# side by side (GoogleTest's sharding: test i goes to process i mod N); each
# is a shared run as above, and their outputs follow one another whole.
set -uo pipefail
program=$1
shift
shards=${KV_TEST_SHARDS:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/log

if (( shards <= 1 )); then
  "$program" "$@" >"$work/shard0" 2>&1 &
  pids=($!)
else
  pids=()
  for (( i = 0; i < shards; ++i )); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i "$program" "$@" >"$work/shard$i" 2>&1 &
    pids+=($!)
  done
fi
status=0
crashed=0
for (( i = 0; i < ${#pids[@]}; ++i )); do
  wait "${pids[i]}"
  s=$?
  cat "$work/shard$i"
  cat "$work/shard$i" >>"$log"
  (( s == 0 )) && continue
  status=$s
  grep -q '^\[  PASSED  \]\|tests, listed below' "$work/shard$i" || crashed=1
done
(( status == 0 )) && exit 0

mapfile -t failed < <(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/.]*\) (.*/\1/p' "$log" | sort -u)
if (( crashed )) || (( ${#failed[@]} == 0 )); then
  echo "== $program failed as a whole (status $status); running each test on its own"
  mapfile -t failed < <("$program" "$@" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
else
  echo "== ${#failed[@]} test(s) failed in the shared run; running them on their own"
fi

bad=0
for name in "${failed[@]}"; do
  if "$program" "$@" --gtest_filter="$name" >"$log" 2>&1; then
    echo "== $name passes on its own"
  else
    cat "$log"
    echo "== $name FAILED on its own"
    bad=1
  fi
done
exit "$bad"
