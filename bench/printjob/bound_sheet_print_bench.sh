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
# core (taskset -c N). RUNS=N runs each job N times (fixed and bound in
# turn) and prints the medians (peak memory: the largest). CHECK=1 then
# rasterises the bound job's last PDF (pdftoppm, DPI=300 by default, JOBS=3
# at once) and decodes every cell of every page with ZXing and with zbar
# (print_label_tool decode-sheet and decode-sheet-zbar): for each reader every
# record's Code 128 and QR Code must read its value, once, in record order,
# and no cell past the last record may hold one. The build folder needs
# korvant, tests/data/bound_label_tool and, for CHECK, tests/printjob/print_label_tool.
set -eu
build=${1:-build}
shift || true
counts=${*:-1000 10000 100000}
runs=${RUNS:-1}
dpi=${DPI:-300}
korvant=$build/src/app/korvant
tool=$build/tests/data/bound_label_tool
decoder=$build/tests/printjob/print_label_tool
[ -x "$korvant" ] && [ -x "$tool" ] || { echo "build korvant and bound_label_tool first" >&2; exit 2; }
[ "${CHECK:-0}" = 0 ] || [ -x "$decoder" ] || { echo "build print_label_tool first" >&2; exit 2; }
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
}
# The median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Decodes every cell of the bound PDF in folder $1 of $2 records with both
# readers (ZXing and zbar) and checks them.
check() {
  local dir=$1 n=$2 pages reader
  pages=$(pdfinfo "$dir/label.pdf" | awk '/^Pages:/ {print $2}')
  mkdir -p "$dir/pages"
  seq 1 "$pages" | xargs -P "${JOBS:-3}" -I{} sh -c '
    page="$1/pages/$(printf %06d {})"
    pdftoppm -q -r "$3" -gray -f {} -l {} -singlefile "$1/label.pdf" "$page" &&
    "$2" decode-sheet "$page.pgm" "$3" 10 8 60 40 5 0 3 7 2>/dev/null | sed "s/^/{} /" >"$page.zxing" &&
    "$2" decode-sheet-zbar "$page.pgm" "$3" 10 8 60 40 5 0 3 7 2>/dev/null | sed "s/^/{} /" >"$page.zbar" &&
    rm "$page.pgm"' _ "$dir" "$decoder" "$dpi"
  seq 1 "$n" | awk '{ print $1, "Code128", "CSV-" $1; print $1, "QRCode", "CSV-" $1 }' >"$dir/expected"
  for reader in zxing zbar; do
    # "page cell format text" lines, cells in page order, each cell's codes by kind.
    cat "$dir"/pages/*."$reader" | awk '{ print ($1 - 1) * 21 + $2, $3, $4 }' | sort -k1,1n -k2,2 >"$dir/decoded"
    if cmp -s "$dir/expected" "$dir/decoded"; then
      echo "check ($reader, $dpi dpi): $n records, $(wc -l <"$dir/decoded") symbols decoded, each once, in order"
    else
      echo "check FAILED ($reader, $dpi dpi) at $n records: expected and decoded differ (first lines):" >&2
      diff "$dir/expected" "$dir/decoded" | head >&2
      exit 1
    fi
  done
  rm -rf "$dir/pages"
}
for n in $counts; do
  mkdir -p "$work/fixed-$n" "$work/bound-$n"
  "$tool" sheet-fixed "$work/fixed-$n" "$n"
  "$tool" sheet "$work/bound-$n" "$n"
  : >"$work/fixed-$n/runs"
  : >"$work/bound-$n/runs"
  for _ in $(seq 1 "$runs"); do
    run "$work/fixed-$n" >>"$work/fixed-$n/runs"
    run "$work/bound-$n" >>"$work/bound-$n/runs"
  done
  fcpu=$(cut -d' ' -f1 "$work/fixed-$n/runs" | median)
  bcpu=$(cut -d' ' -f1 "$work/bound-$n/runs" | median)
  fwall=$(cut -d' ' -f2 "$work/fixed-$n/runs" | median)
  bwall=$(cut -d' ' -f2 "$work/bound-$n/runs" | median)
  fpeak=$(cut -d' ' -f3 "$work/fixed-$n/runs" | sort -n | tail -1)
  bpeak=$(cut -d' ' -f3 "$work/bound-$n/runs" | sort -n | tail -1)
  fpages=$(tail -1 "$work/fixed-$n/runs" | cut -d' ' -f4)
  bpages=$(tail -1 "$work/bound-$n/runs" | cut -d' ' -f4)
  [ "$fpages" = "$bpages" ] || echo "pages differ: fixed $fpages, bound $bpages" >&2
  printf "%8d %12s %12s %10s %10s %10s %10s %8s\n" "$n" "$fpeak" "$bpeak" "$fcpu" "$bcpu" "$fwall" "$bwall" "$bpages"
  [ "${CHECK:-0}" = 0 ] || check "$work/bound-$n" "$n"
  rm -f "$work/fixed-$n/label.pdf" "$work/bound-$n/label.pdf" "$work/fixed-$n/list.csv" "$work/bound-$n/list.csv"
done
echo "load: $(uptime | sed 's/.*load average: //')"
