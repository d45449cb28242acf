#!/usr/bin/env bash
# Cold starts of the designer as a user starts it: the whole korvant process,
# pinned to one core, from its start to the first paint of its main window
# (no label: the new-label window comes over it) and, with a label of N
# objects given on the command line, to the first paint of that label. Wall
# time where the user waits and the processor time the process used by then,
# the median of RUNS runs each. The program writes the moment of each paint
# when KORVANT_REPORT_FIRST_PAINT is set (designer/first_paint_report.h).
# Runs on DISPLAY, or on an Xvfb of its own when there is none; a state
# folder of its own, so no saved setting changes the start.
#   bench/designer_start.sh [BUILD]      (default build; `make bench` first)
#   CORE=3 RUNS=5 SIZES="5000 20000 100000"
set -euo pipefail
build=${1:-build}
core=${CORE:-3}
runs=${RUNS:-5}
sizes=${SIZES:-5000 20000 100000}
out=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$out"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do [ -e "/tmp/.X11-unix/X$n" ] || break; done
  Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
fi
export QT_QPA_PLATFORM=xcb KORVANT_STATE_DIR="$out/state" XDG_RUNTIME_DIR="$out/run"
mkdir -p "$KORVANT_STATE_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
for n in $sizes; do "$build/bench/designer/designer_actions_bench" --write "$n" "$out/label$n.kvz" 2>/dev/null; done

# One run: wall and processor seconds to the paint named what.
start_once() {
  local what=$1
  shift
  local t0 line
  t0=$(date +%s.%N)
  KORVANT_REPORT_FIRST_PAINT=exit taskset -c "$core" "$build/src/app/korvant" "$@" 2>"$out/err" >/dev/null || true
  line=$(grep "painted $what " "$out/err" | head -1)
  [ -n "$line" ] || { echo "no paint reported:" >&2; cat "$out/err" >&2; exit 1; }
  awk -v t0="$t0" '{ printf "%.3f %.3f\n", $5 - t0, $7 }' <<<"$line"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
report() {
  local name=$1
  shift
  : >"$out/runs"
  for _ in $(seq "$runs"); do start_once "$@" >>"$out/runs"; done
  printf '%-34s %10.0f ms %12.0f ms   load %s core %s\n' "$name" \
    "$(cut -d' ' -f1 "$out/runs" | median | awk '{ print $1 * 1000 }')" \
    "$(cut -d' ' -f2 "$out/runs" | median | awk '{ print $1 * 1000 }')" "$(cut -d' ' -f1 /proc/loadavg)" "$core"
}
printf '%-34s %13s %15s   (median of %s, core %s, load %s)\n' "to the first paint" "wall" "processor" "$runs" \
  "$core" "$(cut -d' ' -f1 /proc/loadavg)"
report "main window, no label" window
for n in $sizes; do report "label of $n objects" label "$out/label$n.kvz"; done
