#!/usr/bin/env bash
# The designer's actions on labels of 1,000 to 100,000 objects, each size in
# a process of its own pinned to one core (designer_actions_bench: the real
# main window, keys, clicks, drags and the wheel as a user gives them; the
# median of ROUNDS rounds in processor and in wall time), then each action's
# growth from 5,000 to 20,000 and the memory after the rounds. Set DISPLAY
# (and QT_QPA_PLATFORM=xcb) to run it on an X server such as Xvfb; else
# offscreen. The start of the whole program is bench/designer_start.sh.
#   bench/designer_actions.sh [BUILD]      (default build; `make bench` first)
#   CORE=3 ROUNDS=10 SIZES="1000 5000 20000 100000" (100,000: at most 3 rounds)
set -euo pipefail
build=${1:-build}
core=${CORE:-3}
rounds=${ROUNDS:-10}
sizes=${SIZES:-1000 5000 20000 100000}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for n in $sizes; do
  r=$rounds
  [ "$n" -ge 100000 ] && [ "$r" -gt 3 ] && r=3
  taskset -c "$core" "$build/bench/designer/designer_actions_bench" "$n" "$r" 2>/dev/null >"$out/$n"
  cat "$out/$n"
done
# Processor / wall milliseconds of each action at each size.
printf '\n%-28s' "processor / wall ms"
for n in $sizes; do printf ' %15s' "$n"; done
printf ' %8s   %s\n' "growth" "load and core at $(set -- $sizes; eval echo \${$#})"
first=$(set -- $sizes; echo "$1")
grep ' ms ' "$out/$first" | sed 's/ *[0-9.]* ms.*//' | while read -r name; do
  printf '%-28s' "$name"
  for n in $sizes; do
    printf ' %15s' "$(grep -F "$name " "$out/$n" | head -1 | awk '{ print $(NF-10) "/" $(NF-8) }')"
  done
  if [ -f "$out/5000" ] && [ -f "$out/20000" ]; then
    v() { grep -F "$name " "$out/$1" | head -1 | awk '{ print $(NF-10) }'; }
    printf ' %7.2fx' "$(awk -v a="$(v 5000)" -v b="$(v 20000)" 'BEGIN { print (a > 0 ? b / a : 0) }')"
  fi
  # The load and the core beside the figures, for the largest size.
  printf '   %s\n' "$(grep -F "$name " "$out/$n" | head -1 | awk '{ print $(NF-3), $(NF-2), $(NF-1), $NF }')"
done
for n in $sizes; do
  printf '\nmemory at %s objects\n' "$n"
  grep '^after ' "$out/$n"
done
