#!/bin/bash
# korvant -Print as a user types it, on the PDF-file printer:
#   print_path_test.sh KORVANT BOUND_LABEL_TOOL PRINT_LABEL_TOOL
# a label named without its folder finds its CSV and SQLite files, a label
# bound to two sources prints the larger one's records, a data file changed
# during the job stops it, a start position before the first cell loses no
# label, and what is said on standard error.
set -u
korvant=$1 bound=$2 tool=$3
. "$(dirname "$0")/../support/print_run_env.sh"
kv_run_env path

decode() {  # PDF -> sorted decoded symbols
  rm -f "$work"/page-*.pgm
  pdftoppm -q -r 300 -gray "$1" "$work/page" || fail "pdftoppm failed"
  for page in "$work"/page-*.pgm; do "$tool" decode "$page"; done | sort
}

# Ten CSV records and six SQLite ones, two labels across: ten labels.
mkdir -p "$work/labels"
"$bound" make "$work/labels" csv=10,sqlite=6 1 || fail "the label could not be made"
cd "$work/labels" || fail "cd"
"$korvant" -Print label.kvz 2>"$work/stderr"
status=$?
[ $status = 0 ] || { cat "$work/stderr" >&2; fail "-Print label.kvz in its folder: exit status $status"; }
pages=$(pdfinfo label.pdf | awk '/^Pages:/ {print $2}')
[ "$pages" = 5 ] || fail "$pages pages, expected 5"
{
  for i in $(seq 1 10); do echo "Code128 CSV-$i"; done
  for i in $(seq 1 6); do echo "QRCode SQLITE-$i"; done
} | sort >"$work/expected"
decode label.pdf >"$work/decoded"
diff "$work/expected" "$work/decoded" >&2 || fail "the decoded barcodes differ from the data"
grep -q "没有找到打印机，标签打印到 PDF 文件：$work/labels/label.pdf" "$work/stderr" || fail "where the labels went is not said"
grep -v '^Korvant: ' "$work/stderr" && fail "a message without the program's name"

# A data file that is gone is named; nothing is printed and no PDF is said.
rm -f label.pdf
mv list.csv list.gone
"$korvant" -Print label.kvz 2>"$work/stderr"
status=$?
[ $status = 4 ] || fail "a missing CSV file gave exit status $status, expected 4"
grep -q "：$work/labels/list.csv" "$work/stderr" || { cat "$work/stderr" >&2; fail "the missing file is not named"; }
grep -q "打印到 PDF 文件" "$work/stderr" && fail "said the labels went to a PDF that was not written"
[ ! -e label.pdf ] || fail "a refused job left a PDF"
mv list.gone list.csv
cd "$work" || fail "cd"

# A data file cut short or rewritten in place while the job runs stops it
# (status 5) with the file and the record named; the pages drawn so far
# are kept, and no later page is printed blank or from other data.
mkdir -p "$work/changing"
for change in cut rewrite; do
  rm -f "$work/changing/label.pdf"
  "$bound" single "$work/changing" csv 50000 || fail "the changing label could not be made"
  "$korvant" -Print "$work/changing/label.kvz" 2>"$work/stderr" &
  pid=$!
  for _ in $(seq 400); do
    [ "$(stat -c %s "$work/changing/label.pdf.part" 2>/dev/null || echo 0)" -gt 500000 ] && break
    sleep 0.05
  done
  case $change in
    cut) truncate -s 100000 "$work/changing/list.csv" ;;
    rewrite)
      tr 1 2 <"$work/changing/list.csv" >"$work/other.csv"
      dd if="$work/other.csv" of="$work/changing/list.csv" conv=notrunc status=none ;;
  esac
  wait $pid
  status=$?
  [ $status = 5 ] || { cat "$work/stderr" >&2; fail "$change: exit status $status, expected 5"; }
  [ "$(grep -c "数据文件“$work/changing/list.csv”在打印中被改动，第[0-9]*条记录" "$work/stderr")" = 1 ] ||
    { cat "$work/stderr" >&2; fail "$change: the changed file and its record are not said once"; }
  pages=$(pdfinfo "$work/changing/label.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  [ -n "$pages" ] && [ "$pages" -ge 1 ] && [ "$pages" -lt 25000 ] || fail "$change: kept $pages pages"
  [ ! -e "$work/changing/label.pdf.part" ] || fail "$change: the temporary file was left behind"
done

# Start positions before the first cell: all five labels still print.
for start in 0 -3; do
  "$tool" make "$work/start.kvz" 5 $start || fail "the start label could not be made"
  rm -f "$work/start.pdf"
  "$korvant" -Print "$work/start.kvz" 2>"$work/stderr"
  status=$?
  [ $status = 0 ] || fail "start $start: exit status $status"
  n=$(decode "$work/start.pdf" | grep -c '^Code128 KV-128-0001$')
  [ "$n" = 5 ] || fail "start $start printed $n of 5 labels"
done
echo "PASS"
