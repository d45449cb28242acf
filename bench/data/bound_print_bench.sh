#!/bin/bash
# Whole-process benchmark of printing bound labels, as a user runs it:
#   korvant -Print LABEL.kvz
# of a 2-up label whose text, Code 128 and QR Code come from one data source
# (an SQLite file or a CSV file), one label per record, to the PDF-file
# printer, for 1,000 and 10,000 records. Prints wall time and peak memory
# (maximum resident set size) of each run, so memory can be seen to stay
# flat in the record count.
#
#   bench/data/bound_print_bench.sh [BUILD_DIR]   (default: build)
# The build folder needs korvant and tests/data/bound_label_tool.
set -eu
build=${1:-build}
korvant=$build/src/app/korvant
tool=$build/tests/data/bound_label_tool
[ -x "$korvant" ] && [ -x "$tool" ] || { echo "build korvant and bound_label_tool first" >&2; exit 2; }
work=$(mktemp -d /tmp/kv-bound-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
export CUPS_SERVER=$work/no-server.sock HOME=$work QT_QPA_PLATFORM=offscreen KORVANT_STATE_DIR=$work
unset DISPLAY WAYLAND_DISPLAY PRINTER LPDEST
printf "%8s %8s %10s %12s %8s\n" source records "wall (s)" "peak (MB)" pages
for source in sqlite csv; do
  for n in 1000 10000; do
    dir=$work/$source-$n
    mkdir -p "$dir"
    "$tool" single "$dir" "$source" "$n"
    /usr/bin/time -f "%e %M" -o "$dir/time" "$korvant" -Print "$dir/label.kvz" 2>"$dir/stderr.txt" || {
      cat "$dir/stderr.txt" >&2; exit 1; }
    read -r wall kb <"$dir/time"
    pages=$(pdfinfo "$dir/label.pdf" | awk '/^Pages:/ {print $2}')
    awk -v s="$source" -v n="$n" -v w="$wall" -v kb="$kb" -v p="$pages" \
      'BEGIN { printf "%8s %8d %10s %12.1f %8s\n", s, n, w, kb / 1024, p }'
  done
done
