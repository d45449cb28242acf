#!/bin/bash
# korvant -Print of a label bound to a CSV file, an SQLite file and a MariaDB
# table (run through run_with_mariadb.sh): one label per record, every
# barcode decoded from the rasterised PDF and compared with the data.
#   bound_print_test.sh KORVANT BOUND_LABEL_TOOL PRINT_LABEL_TOOL
set -u
korvant=$1 tool=$2 decoder=$3
work=$(mktemp -d /tmp/kv-bound.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export HOME=$work CUPS_SERVER=$work/no-server.sock QT_QPA_PLATFORM=offscreen KORVANT_STATE_DIR=$work
unset DISPLAY WAYLAND_DISPLAY PRINTER LPDEST
n=5
"$tool" make "$work" csv,sqlite,mysql $n || fail "the label and its data could not be made"
"$korvant" -Print "$work/label.kvz" 2>"$work/stderr"
status=$?
[ $status = 0 ] || { cat "$work/stderr" >&2; fail "-Print exit status $status"; }
pages=$(pdfinfo "$work/label.pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = 3 ] || fail "$pages pages, expected 3 (5 labels two across)"
pdftoppm -q -r 300 -gray "$work/label.pdf" "$work/page" || fail "pdftoppm failed"
for page in "$work"/page-*.pgm; do "$decoder" decode "$page"; done | sort >"$work/decoded"
{
  for i in $(seq 1 $n); do
    echo "Code128 CSV-$i"
    echo "Code128 MY-$i"
    echo "QRCode SQLITE-$i"
  done
} | sort >"$work/expected"
diff "$work/expected" "$work/decoded" >&2 || fail "the decoded barcodes differ from the data"

# A data file that is not there is named in the refusal (status 4); the
# records are a range, so the count does not open the file first.
"$tool" make "$work" sqlite-range $n || fail "the second label could not be made"
rm -f "$work/goods.db" "$work/label.pdf"
"$korvant" -Print "$work/label.kvz" 2>"$work/stderr"
status=$?
[ $status = 4 ] || fail "a missing SQLite file gave exit status $status"
grep -q "$work/goods.db" "$work/stderr" || { cat "$work/stderr" >&2; fail "the missing file is not named"; }
# A file that is there but cannot be read refuses the job with its message
# (status 4) before anything is drawn: no page comes out.
echo "not a database" >"$work/goods.db"
"$korvant" -Print "$work/label.kvz" 2>"$work/stderr"
status=$?
[ $status = 4 ] || fail "an unreadable SQLite file gave exit status $status"
grep -q "Sqlite" "$work/stderr" || { cat "$work/stderr" >&2; fail "no message about the SQLite source"; }
[ ! -e "$work/label.pdf" ] || fail "a job stopped before its first label left a PDF"
[ ! -e "$work/label.pdf.part" ] || fail "a job stopped before its first label left a .part file"
echo "ok: $n labels, $(wc -l <"$work/decoded") barcodes decoded"
