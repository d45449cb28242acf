#!/bin/bash
# Whole-process benchmark of printing CSV-bound labels, as a user runs it:
#   korvant -Print LABEL.kvz
# of a 60 x 40 mm label three across and seven down an A4 sheet, whose text,
# Code 128 and QR Code come from a CSV file, one label per record, to the
# PDF-file printer, for 1,000, 10,000 and 100,000 records (the fixed-value
# label is bench/printjob/silent_print_bench.sh). Prints wall time,
# processor time (user + system), peak memory (maximum resident set size)
# and pages of each run, with the load average beside them.
#
#   bench/printjob/bound_sheet_print_bench.sh [BUILD_DIR] [RECORDS...]
# (default: build, 1000 10000 100000). Set CPU=N to pin every run to one
# core (taskset -c N). The build folder needs korvant and
# tests/data/bound_label_tool.
set -eu
build=${1:-build}
shift || true
counts=${*:-1000 10000 100000}
korvant=$build/src/app/korvant
tool=$build/tests/data/bound_label_tool
[ -x "$korvant" ] && [ -x "$tool" ] || { echo "build korvant and bound_label_tool first" >&2; exit 2; }
pin=()
[ -n "${CPU:-}" ] && pin=(taskset -c "$CPU")
work=$(mktemp -d /tmp/kv-bound-sheet-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
# No CUPS server: the PDF-file printer takes the job, as on a machine without printers.
export CUPS_SERVER=$work/no-server.sock HOME=$work QT_QPA_PLATFORM=offscreen KORVANT_STATE_DIR=$work
unset DISPLAY WAYLAND_DISPLAY PRINTER LPDEST
echo "load: $(uptime | sed 's/.*load average: //')"
printf "%8s %10s %10s %12s %8s\n" records "wall (s)" "cpu (s)" "peak (MB)" pages
for n in $counts; do
  dir=$work/$n
  mkdir -p "$dir"
  "$tool" sheet "$dir" "$n"
  /usr/bin/time -f "%e %U %S %M" -o "$dir/time" "${pin[@]}" "$korvant" -Print "$dir/label.kvz" 2>"$dir/stderr.txt" || {
    cat "$dir/stderr.txt" >&2; exit 1; }
  read -r wall user sys kb <"$dir/time"
  pages=$(pdfinfo "$dir/label.pdf" | awk '/^Pages:/ {print $2}')
  awk -v n="$n" -v w="$wall" -v u="$user" -v s="$sys" -v kb="$kb" -v p="$pages" \
    'BEGIN { printf "%8d %10s %10.2f %12.1f %8s\n", n, w, u + s, kb / 1024, p }'
  rm -f "$dir/label.pdf" "$dir/list.csv"
done
echo "load: $(uptime | sed 's/.*load average: //')"
