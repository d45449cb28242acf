#!/bin/bash
# What a stopped or cut-off korvant -Print leaves in a CUPS queue, through a
# private cupsd with a cups-pdf queue:
#   queue_stop_test.sh KORVANT TOOL
# - SIGTERM during a long job: status 5 and its message, and the pages drawn
#   so far reach the queue whole and print, each label once and in order
#   (or, where the scheduler took nothing for half a second after the stop,
#   the job is said cancelled, and reaches the queue whole or not at all);
# - the scheduler killed during a job and started again: the job is not in
#   the queue, neither waiting with no document nor printed in part.
set -u
korvant=$1 tool=$2
here=$(dirname "$0")
work=$(mktemp -d /tmp/kv-stop.XXXXXX)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; cupsd_stop; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/log/error_log" ] && tail -20 "$work/log/error_log" >&2; exit 1; }
. "$here/../support/private_cupsd.sh"

export HOME=$work/home QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/run-user KORVANT_STATE_DIR=$work/state
export TMPDIR=$work/jobtmp
unset LPDEST PRINTER DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$KORVANT_STATE_DIR" "$XDG_RUNTIME_DIR" "$TMPDIR" && chmod 700 "$XDG_RUNTIME_DIR"

# The queue and its jobs are written to disk at once, as a scheduler killed
# at any moment finds them when it starts again.
cupsd_start "PreserveJobFiles Yes" "DirtyCleanInterval 0"
queue=kvstop-$$
cupsd_queue "$queue" 300
lpadmin -d "$queue" || fail "lpadmin -d"
"$tool" serial128 "$work/long.kvz" 20000 || fail "the long label could not be made"

# Starts the long job and waits until its document is on its way to CUPS.
start_job() {
  "$korvant" -Print "$work/long.kvz" 2>"$work/stderr" &
  pid=$!
  for _ in $(seq 600); do [ -n "$(find "$TMPDIR" -name 'korvant-job-*' -size +64k)" ] && break; sleep 0.05; done
  [ -n "$(find "$TMPDIR" -name 'korvant-job-*' -size +64k)" ] || fail "the job did not start"
}

# SIGTERM: the job ends as stopped, and what was drawn prints. A scheduler
# that takes none of the job for two seconds while its document is still
# being sent is taken for a frozen one, and the job is said cancelled
# instead: a busy machine's scheduler may be that slow. Either is the
# program's answer; in either the queue holds the job whole or not at all,
# and a job said cancelled never prints.
start_job
kill -TERM $pid
wait $pid
status=$?
pid=
[ $status = 5 ] || { cat "$work/stderr" >&2; fail "SIGTERM gave status $status, expected 5"; }
grep -q "打印被中止，标签没有全部打印。" "$work/stderr" || { cat "$work/stderr" >&2; fail "the stop is not said"; }
grep -q "打印机没有" "$work/stderr" && { cat "$work/stderr" >&2; fail "the stop was said as a job the queue did not take"; }
cancelled=
if grep -q "打印被中止，没有送完的打印任务已取消：$queue" "$work/stderr"; then
  cancelled=1
  echo "SIGTERM: the scheduler took nothing for two seconds, and the job was said cancelled"
  for _ in $(seq 1200); do [ -z "$(lpstat -o "$queue" 2>/dev/null)" ] && break; sleep 0.1; done
  [ -z "$(lpstat -o "$queue")" ] || { lpstat -o "$queue" >&2; fail "the cancelled job waits in the queue"; }
  printed=$(ls "$work/out/$queue"/*.pdf 2>/dev/null | head -1)
else
  grep -q "已取消" "$work/stderr" && { cat "$work/stderr" >&2; fail "the stop says a job was cancelled"; }
  printed=$(cupsd_output "$queue")
  [ -n "$printed" ] || fail "the labels drawn before SIGTERM were not printed"
fi
if [ -n "$printed" ]; then
  [ -n "$cancelled" ] && fail "the job said cancelled was printed"
  pages=$(pdfinfo "$printed" | awk '/^Pages:/ {print $2}')
  sent=$(ls "$work"/spool/d*-001 | head -1)
  sent_pages=$(pdfinfo "$sent" | awk '/^Pages:/ {print $2}')
  echo "SIGTERM after $pages of 20000 labels; the queue was sent $sent_pages pages"
  [ -n "$pages" ] && [ "$pages" -ge 1 ] && [ "$pages" -lt 20000 ] || fail "the queue printed $pages pages"
  [ "$sent_pages" = "$pages" ] || fail "the queue was sent $sent_pages pages and printed $pages"
  # Each label once, in order: the first and the last page read their serials.
  for n in 1 $pages; do
    pdftoppm -q -r 300 -gray -f $n -l $n -singlefile "$printed" "$work/page" || fail "pdftoppm page $n"
    zbarimg -q --raw "$work/page.pgm" 2>/dev/null | grep -qx "$(printf 'KV-128-%04d' $n)" ||
      fail "page $n of the stopped job does not read KV-128-$(printf %04d $n)"
  done
  [ "$(lpstat -W completed -o "$queue" | wc -l)" = 1 ] || { lpstat -W all -o "$queue" >&2; fail "not one job in the queue"; }
fi
[ -z "$(ls -A "$TMPDIR")" ] || fail "the stopped job left its file in the temporary folder"

# The scheduler killed during a job, then started again.
rm -f "$work"/spool/d* "$work/out/$queue"/*.pdf
before=$(lpstat -W all -o "$queue" | wc -l)
start_job
cupsd_kill
wait $pid
status=$?
pid=
[ $status = 5 ] || { cat "$work/stderr" >&2; fail "a killed scheduler gave status $status, expected 5"; }
grep -q "打印机没有接受打印任务：." "$work/stderr" || { cat "$work/stderr" >&2; fail "CUPS's error is not said"; }
cupsd_run
sleep 2
[ -z "$(lpstat -o "$queue")" ] || { lpstat -o "$queue" >&2; fail "the cut-off job waits in the queue"; }
[ "$(lpstat -W all -o "$queue" | wc -l)" = "$before" ] || { lpstat -W all -o "$queue" >&2; fail "the cut-off job reached the queue"; }
[ -z "$(ls "$work/out/$queue")" ] || fail "part of the cut-off job was printed"
[ -z "$(ls -A "$TMPDIR")" ] || fail "the cut-off job left its file in the temporary folder"
echo "PASS"
