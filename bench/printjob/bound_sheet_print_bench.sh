#!/bin/bash
# Whole-process benchmark of printing CSV-bound labels, as a user runs it:
#   korvant -Print LABEL.kvz
# of a 60 x 40 mm label three across and seven down an A4 sheet, whose text,
# Code 128 and QR Code come from a CSV file, one label per record, to the
# PDF-file printer, for 1,000, 10,000 and 100,000 records (the fixed-value
# label is bench/printjob/silent_print_bench.sh), and the same label with
# fixed values printed as many times. Prints, for each count, peak memory
# (maximum resident set size), processor time (user + system) and wall time
# of the fixed and the bound job side by side, and the pages, with the load
# average before and after.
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
printf "%8s %12s %12s %10s %10s %10s %10s %8s\n" records "fixed (MB)" "bound (MB)" "fixed cpu" "bound cpu" \
  "fixed wall" "bound wall" pages
# One run of korvant -Print on the label in folder $1: "cpu wall peak-MB pages".
run() {
  local dir=$1 wall user sys kb pages
  /usr/bin/time -f "%e %U %S %M" -o "$dir/time" "${pin[@]}" "$korvant" -Print "$dir/label.kvz" 2>"$dir/stderr.txt" || {
    cat "$dir/stderr.txt" >&2; exit 1; }
  read -r wall user sys kb <"$dir/time"
  pages=$(pdfinfo "$dir/label.pdf" | awk '/^Pages:/ {print $2}')
  awk -v w="$wall" -v u="$user" -v s="$sys" -v kb="$kb" -v p="$pages" \
    'BEGIN { printf "%.2f %s %.1f %s\n", u + s, w, kb / 1024, p }'
  rm -f "$dir/label.pdf" "$dir/list.csv"
}
for n in $counts; do
  mkdir -p "$work/fixed-$n" "$work/bound-$n"
  "$tool" sheet-fixed "$work/fixed-$n" "$n"
  "$tool" sheet "$work/bound-$n" "$n"
  read -r fcpu fwall fpeak fpages < <(run "$work/fixed-$n")
  read -r bcpu bwall bpeak bpages < <(run "$work/bound-$n")
  [ "$fpages" = "$bpages" ] || echo "pages differ: fixed $fpages, bound $bpages" >&2
  printf "%8d %12s %12s %10s %10s %10s %10s %8s\n" "$n" "$fpeak" "$bpeak" "$fcpu" "$bcpu" "$fwall" "$bwall" "$bpages"
done
echo "load: $(uptime | sed 's/.*load average: //')"
