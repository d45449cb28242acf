#!/usr/bin/env bash
# Runs a GoogleTest program in one process, which saves the start-up of one
# process per test (a large share of a sanitizer run). A test must still pass
# on its own, as it does when CTest runs it alone: the tests that failed in
# the shared run are run again one by one and decide. When the shared run
# fails without naming its tests (a crash, a leak report at exit), every
# test is run on its own. Usage: run-test-program.sh PROGRAM [ARGS...]
set -uo pipefail
program=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$program" "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
(( status == 0 )) && exit 0

mapfile -t failed < <(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/.]*\) (.*/\1/p' "$log" | sort -u)
crashed=1
grep -q '^\[  PASSED  \]\|tests, listed below' "$log" && crashed=0
if (( crashed )) || (( ${#failed[@]} == 0 )); then
  echo "== $program failed as a whole (status $status); running each test on its own"
  mapfile -t failed < <("$program" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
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
