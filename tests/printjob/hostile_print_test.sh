#!/bin/bash
# korvant -Print of labels whose values and pictures are built to cost far
# more than they show, under an address-space cap of 2 GiB:
#   hostile_print_test.sh KORVANT BOUND_LABEL_TOOL PRINT_LABEL_TOOL
# Each run must print, stay under 256 MB of peak memory (GNU time) and
# write no more than the label shows.
set -u
korvant=$1 bound=$2 tool=$3
. "$(dirname "$0")/../support/print_run_env.sh"
kv_run_env hostile
[ -x /usr/bin/time ] || { echo "GNU time is missing" >&2; exit 77; }

# run NAME LABEL: prints the label, checks status and peak memory.
run() {
  local name=$1 label=$2
  ( ulimit -v $((2 * 1024 * 1024)); /usr/bin/time -f "%e %M" -o "$work/time" "$korvant" -Print "$label" ) \
    2>"$work/stderr"
  local status=$?
  [ $status = 0 ] || { cat "$work/stderr" >&2; fail "$name: exit status $status"; }
  read -r wall kb <"$work/time"
  echo "$name: $wall s, peak $((kb / 1024)) MB, PDF $(stat -c %s "${label%.kvz}.pdf") bytes"
  [ "$kb" -lt $((256 * 1024)) ] || fail "$name: peak memory $((kb / 1024)) MB"
}

# A text value of 1,000,000 bytes, just under the value cap: the label shows
# some thirty characters of it (before: 17 s, 340 MB and a PDF of 5 MB).
mkdir -p "$work/long"
"$bound" single "$work/long" csv 2 || fail "the long-text label could not be made"
head -c 1000000 /dev/zero | tr '\0' 'a' | sed 's/^/CSV-2,/' >"$work/long/value"
{ head -n 1 "$work/long/list.csv"; cat "$work/long/value"; printf '\r\n'; } >"$work/long/list.new"
mv "$work/long/list.new" "$work/long/list.csv"
run "long text" "$work/long/label.kvz"
[ "$(stat -c %s "$work/long/label.pdf")" -lt 200000 ] || fail "long text: the PDF holds the characters beyond the label"
pdftotext "$work/long/label.pdf" - | grep -q "^aaaaaaaaaa" || fail "long text: the value's start is not printed"

# A code of 1 MiB - 1 bytes, under the value cap, bound to a Code 128: no
# linear symbol is encoded from it (before: some 11 million bars, 560 MB),
# and the run names the barcode and why.
mkdir -p "$work/bars"
"$bound" single "$work/bars" csv 2 || fail "the long-code label could not be made"
{ head -n 1 "$work/bars/list.csv"; head -c 1048575 /dev/zero | tr '\0' 'A'; printf ',name\r\n'; } >"$work/bars/list.new"
mv "$work/bars/list.new" "$work/bars/list.csv"
( ulimit -v $((2 * 1024 * 1024)); /usr/bin/time -f "%e %M" -o "$work/time" "$korvant" -Print "$work/bars/label.kvz" ) \
  2>"$work/stderr"
status=$?
read -r wall kb < <(tail -n 1 "$work/time")
echo "1 MiB code: $wall s, peak $((kb / 1024)) MB"
[ $status = 5 ] || { cat "$work/stderr" >&2; fail "1 MiB code: exit status $status, expected 5"; }
grep -q "第2条记录的图形“.*”：数据过长（超过4096个字节），无法编码" "$work/stderr" ||
  { cat "$work/stderr" >&2; fail "1 MiB code: the barcode and the cause are not named"; }
[ "$kb" -lt $((256 * 1024)) ] || fail "1 MiB code: peak memory $((kb / 1024)) MB"

# A record of 100 MB, beyond what a label uses: the reader refuses the file
# where it meets the field, and the run names the file and the field limit
# instead of saying it has no records (before: the line was held and copied whole, near 500 MB,
# and refused only at its value).
mkdir -p "$work/huge"
"$bound" single "$work/huge" csv 2 || fail "the huge-text label could not be made"
{ head -n 1 "$work/huge/list.csv"; printf 'CSV-2,'; head -c 100000000 /dev/zero | tr '\0' 'a'; printf '\r\n'; } \
  >"$work/huge/list.new"
mv "$work/huge/list.new" "$work/huge/list.csv"
( ulimit -v $((2 * 1024 * 1024)); /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$korvant" -Print "$work/huge/label.kvz" ) \
  2>"$work/stderr"
status=$?
read -r wall user system kb < <(tail -n 1 "$work/time")  # after GNU time's line on the exit status
# Its work is its processor time (its reader child's included), which a busy
# machine does not stretch as it stretches the wall time.
cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.0f", u + s }')
echo "100 MB record: $wall s, $user s user, $system s system, peak $((kb / 1024)) MB"
[ $status = 4 ] || { cat "$work/stderr" >&2; fail "100 MB record: exit status $status, expected 4"; }
grep -q "的文件list.csv中有字段值过长（超过1MB）" "$work/stderr" || { cat "$work/stderr" >&2; fail "100 MB record: the file and the field limit are not named"; }
[ "$kb" -lt $((256 * 1024)) ] || fail "100 MB record: peak memory $((kb / 1024)) MB"
[ "$cpu" -lt 10 ] || fail "100 MB record: $user s user and $system s system"

# Embedded BMPs of a few bytes whose headers state 11,000 x 11,000 pixels
# (before: about half a gigabyte and seconds each).
bmp() {  # FILE HEADERSIZE: the file header, the stated size, one pixel byte
  if [ "$2" = 12 ]; then
    printf 'BM\x1b\0\0\0\0\0\0\0\x1a\0\0\0\x0c\0\0\0\xf8\x2a\xf8\x2a\x01\0\x18\0\x7f' >"$1"
  else
    printf 'BM\x37\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\xf8\x2a\0\0\xf8\x2a\0\0\x01\0\x18\0\0\0\0\0\0\0\0\0\x13\x0b\0\0\x13\x0b\0\0\0\0\0\0\0\0\0\0\x7f' >"$1"
  fi
}
mkdir -p "$work/pictures"
bmp "$work/pictures/core.bmp" 12
bmp "$work/pictures/info.bmp" 40
[ "$(stat -c %s "$work/pictures/core.bmp")" = 27 ] || fail "the core-header BMP is not 27 bytes"
"$tool" pictures "$work/pictures/label.kvz" "$work/pictures/core.bmp" "$work/pictures/info.bmp" ||
  fail "the picture label could not be made"
run "stated 11000 x 11000 BMPs" "$work/pictures/label.kvz"
pdftotext "$work/pictures/label.pdf" - | grep -q PICTURES || fail "pictures: the label's text is not printed"
exit 0
