#!/bin/bash
# Whole-process benchmark of silent printing, as a user runs it:
#   korvant -Print LABEL.kvz
# of a 3-up label (text, Code 128, QR Code) to the PDF-file printer, for
# 1,000 and 10,000 labels. Prints wall time and peak memory (maximum
# resident set size) of each run, so memory can be seen to stay flat.
#
#   bench/printjob/silent_print_bench.sh [BUILD_DIR]   (default: build)
# The build folder needs korvant and tests/printjob/print_label_tool.
set -eu
build=${1:-build}
korvant=$build/src/app/korvant
tool=$build/tests/printjob/print_label_tool
[ -x "$korvant" ] && [ -x "$tool" ] || { echo "build korvant and print_label_tool first" >&2; exit 2; }
work=$(mktemp -d /tmp/kv-print-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
# No CUPS server: the PDF-file printer takes the job, as on a machine without printers.
export CUPS_SERVER=$work/no-server.sock HOME=$work QT_QPA_PLATFORM=offscreen KORVANT_STATE_DIR=$work
unset DISPLAY WAYLAND_DISPLAY PRINTER LPDEST
printf "%8s %10s %12s %8s %10s\n" labels "wall (s)" "peak (MB)" pages "PDF (MB)"
for n in 1000 10000; do
  "$tool" make "$work/label-$n.kvz" "$n"
  /usr/bin/time -f "%e %M" -o "$work/time" "$korvant" -Print "$work/label-$n.kvz" 2>"$work/stderr.txt" || {
    cat "$work/stderr.txt" >&2; exit 1; }
  read -r wall kb <"$work/time"
  pages=$(pdfinfo "$work/label-$n.pdf" | awk '/^Pages:/ {print $2}')
  size=$(stat -c %s "$work/label-$n.pdf")
  awk -v n="$n" -v w="$wall" -v kb="$kb" -v p="$pages" -v s="$size" \
    'BEGIN { printf "%8d %10s %12.1f %8s %10.1f\n", n, w, kb / 1024, p, s / 1048576 }'
done
