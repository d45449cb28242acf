#!/bin/bash
# korvant -Print on label-printer queues of their own resolution, through a
# private cupsd with cups-pdf queues whose PPDs default to 203 and to 300 dpi:
#   queue_grid_test.sh KORVANT TOOL
# For each queue, the label-printer and the sheet layout, the pixel driver
# on (designed at the queue's resolution) and off, and the four rotations:
# the label prints (status 0); on the page CUPS was sent, rasterised at the
# queue's resolution, every module of every symbol is a whole number of the
# queue's dots without a grey pixel at its edges (an edge between dots);
# on the page the queue printed, every symbol reads with ZXing-C++ and zbar.
# Then a pixel-driver label of the other resolution is refused, and 100
# labels of a serial Code 128 read with zbarimg from the 300-dpi page.
set -u
korvant=$1 tool=$2
here=$(dirname "$0")
work=$(mktemp -d /tmp/kv-grid.XXXXXX)
cleanup() { cupsd_stop; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/log/error_log" ] && tail -20 "$work/log/error_log" >&2; exit 1; }
. "$here/../support/private_cupsd.sh"

export HOME=$work/home QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/run-user KORVANT_STATE_DIR=$work/state
unset LPDEST PRINTER DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$KORVANT_STATE_DIR" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# The documents CUPS was sent stay in its spool folder.
cupsd_start "PreserveJobFiles Yes"
for dpi in 203 300; do cupsd_queue "kv$dpi-$$" $dpi; done

# The newest document the scheduler keeps.
spooled() { ls -t "$work"/spool/d*-001 2>/dev/null | head -1; }

failures=0
for dpi in 203 300; do
  queue=kv$dpi-$$
  lpadmin -d "$queue" || fail "lpadmin -d $queue"
  for layout in strip sheet; do
    for pixel in 0 1; do
      for rotation in 0 90 180 270; do
        case=" $dpi dpi, $layout, pixel driver $pixel, $rotation degrees"
        "$tool" grid "$work/grid.kvz" $layout $rotation $pixel $dpi || fail "the label could not be made:$case"
        rm -f "$work/out/$queue"/*.pdf
        "$korvant" -Print "$work/grid.kvz" 2>"$work/stderr"
        status=$?
        [ $status = 0 ] || { cat "$work/stderr" >&2; fail "-Print gave status $status:$case"; }
        printed=$(cupsd_output "$queue")
        [ -n "$printed" ] || fail "the queue printed nothing:$case"
        sent=$(spooled)
        [ -n "$sent" ] || fail "no document in the scheduler's spool:$case"
        rm -f "$work"/sent*.png "$work"/printed*.pgm
        pdftocairo -png -gray -r $dpi -singlefile "$sent" "$work/sent" || fail "pdftocairo:$case"
        if ! "$tool" grid-measure "$work/sent.png" $dpi $layout $rotation $pixel $dpi >"$work/measure" 2>/dev/null; then
          echo "off the $dpi-dpi grid:$case (NAME MODULE RUNS OFF GREY)" >&2
          grep -v ' 0 0$' "$work/measure" >&2
          failures=$((failures + 1))
        fi
        pdftoppm -q -r $dpi -gray -singlefile "$printed" "$work/printed" || fail "pdftoppm:$case"
        if ! "$tool" grid-decode "$work/printed.pgm" $dpi $layout $rotation >"$work/decode" 2>/dev/null; then
          echo "not read:$case (NAME ZXING ZBAR)" >&2
          grep missed "$work/decode" >&2
          failures=$((failures + 1))
        fi
        rm -f "$work"/spool/d*
      done
    done
  done
done
[ $failures = 0 ] || fail "$failures cases off the grid or not read"

# A pixel-driver label of another resolution than its queue's is refused
# (the question answered No): status 4, said, nothing printed.
lpadmin -d "kv203-$$"
"$tool" grid "$work/grid.kvz" strip 0 1 300 || fail "the 300-dpi label could not be made"
"$korvant" -Print "$work/grid.kvz" 2>"$work/stderr"
status=$?
[ $status = 4 ] || { cat "$work/stderr" >&2; fail "a 300-dpi label on a 203-dpi queue gave status $status, expected 4"; }
grep -q "您选择打印机的分辨率与设计的分辨率不相符" "$work/stderr" || { cat "$work/stderr" >&2; fail "the mismatch is not said"; }

# 100 labels of a label printer with a Code 128 of 10 mil, one a page, on
# the 300-dpi queue: zbarimg reads every one from the page it printed.
lpadmin -d "kv300-$$"
rm -f "$work/out/kv300-$$"/*.pdf
"$tool" serial128 "$work/serial.kvz" 100 || fail "the serial label could not be made"
"$korvant" -Print "$work/serial.kvz" 2>"$work/stderr" || { cat "$work/stderr" >&2; fail "-Print serial.kvz"; }
printed=$(cupsd_output "kv300-$$")
[ -n "$printed" ] || fail "the queue printed none of the 100 labels"
pdftoppm -q -r 300 -gray "$printed" "$work/serial" || fail "pdftoppm of the 100 labels"
read_ok=$(for n in $(seq 1 100); do
  page=$(printf '%s/serial-%03d.pgm' "$work" $n)
  zbarimg -q --raw -Sdisable -Scode128.enable "$page" 2>/dev/null | grep -qx "$(printf 'KV-128-%04d' $n)" && echo ok
done | wc -l)
echo "zbarimg read $read_ok of 100 label-printer Code 128s at 300 dpi"
[ "$read_ok" = 100 ] || fail "zbarimg read $read_ok of 100 Code 128s"
echo "PASS"
