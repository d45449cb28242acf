#!/usr/bin/env bash
# The designer's actions on labels of 1,000, 5,000 and 20,000 objects, each
# size in a process of its own pinned to one core (designer_actions_bench:
# the real main window, processor time, the median of ROUNDS rounds), then
# each action's growth from 5,000 to 20,000. Set DISPLAY (and
# QT_QPA_PLATFORM=xcb) to run it on an X server such as Xvfb; else offscreen.
#   bench/designer_actions.sh [BUILD]      (default build; `make bench` first)
#   CORE=3 ROUNDS=5
set -euo pipefail
build=${1:-build}
core=${CORE:-3}
rounds=${ROUNDS:-5}
out=$(mktemp -d)
for n in 1000 5000 20000; do
  taskset -c "$core" "$build/bench/designer/designer_actions_bench" "$n" "$rounds" 2>/dev/null >"$out/$n"
  cat "$out/$n"
done
printf '\n%-28s %10s %10s %10s %8s\n' "processor ms" "1,000" "5,000" "20,000" "growth"
grep ' ms' "$out/5000" | sed 's/ *[0-9.]* ms.*//' | while read -r name; do
  v() { grep -F "$name " "$out/$1" | head -1 | sed 's/.* \([0-9.]*\) ms.*/\1/'; }
  a=$(v 1000) b=$(v 5000) c=$(v 20000)
  printf '%-28s %10s %10s %10s %7.2fx\n' "$name" "$a" "$b" "$c" "$(awk -v a="$b" -v b="$c" 'BEGIN { print (a > 0 ? b / a : 0) }')"
done
rm -rf "$out"
