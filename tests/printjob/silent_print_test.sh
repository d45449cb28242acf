#!/bin/bash
# korvant -Print end to end.
#   silent_print_test.sh pdf KORVANT TOOL   no printer at all: the PDF-file
#       printer writes beside the label and says so on standard error
#   silent_print_test.sh cups KORVANT TOOL  a private cupsd with a cups-pdf
#       queue as the default printer
# Both check the page count and decode every barcode (pdftoppm + ZXing-C++),
# and the exit statuses of a missing label and of a refused job. The pdf
# mode stops jobs with signals; the cups mode freezes the scheduler during
# a job (the job ends at its bound, or at a signal) and stops it.
set -u
mode=$1 korvant=$2 tool=$3
work=$(mktemp -d /tmp/kv-silent.XXXXXX)
chmod 755 "$work"
holder=
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  cupsd_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/log/error_log" ] && tail -20 "$work/log/error_log" >&2; exit 1; }
# The processor time (user and system) the process PID has used so far, in
# milliseconds; fails once the process is gone.
clock_ticks=$(getconf CLK_TCK)
cpu_ms() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  set -- ${stat##*) }  # the fields after the name: utime and stime are the 12th and 13th
  echo $(( (${12} + ${13}) * 1000 / clock_ticks ))
}
. "$(dirname "$0")/../support/private_cupsd.sh"

export HOME=$work/home LPDEST= PRINTER= QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/run-user
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset LPDEST PRINTER DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
export KORVANT_STATE_DIR=$work/state
mkdir -p "$KORVANT_STATE_DIR"

# Seven labels three across: pages of 3, 3 and 1 labels.
"$tool" make "$work/label.kvz" 7 || fail "the label could not be made"

check_pdf() {  # PDF, expected pages
  local pdf=$1 pages=$2
  [ -s "$pdf" ] || fail "no PDF at $pdf"
  local got
  got=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
  [ "$got" = "$pages" ] || fail "$pdf has $got pages, expected $pages"
  pdftoppm -q -r 300 -gray "$pdf" "$work/page" || fail "pdftoppm failed"
  local total_code=0 total_qr=0 page n
  for page in "$work"/page-*.pgm; do
    out=$("$tool" decode "$page")
    n=$(grep -c '^Code128 KV-128-0001$' <<<"$out")
    total_code=$((total_code + n))
    n=$(grep -c '^QRCode https://korvant.example/label$' <<<"$out")
    total_qr=$((total_qr + n))
  done
  [ "$total_code" = 7 ] || fail "decoded $total_code Code 128 symbols, expected 7"
  [ "$total_qr" = 7 ] || fail "decoded $total_qr QR Code symbols, expected 7"
  rm -f "$work"/page-*.pgm
}

case $mode in
  pdf)
    # A server that does not exist: no CUPS printer at all.
    export CUPS_SERVER=$work/no-server.sock
    # Beside the label, the temporaries of saves killed halfway, and one that
    # a save under way holds locked (the designer saving while a print runs).
    touch "$work/.label.kvz.Ab12Cd" "$work/.label.kvz.bak.X9y8Z7" "$work/.label.kvz.Busy01"
    ( exec 9>>"$work/.label.kvz.Busy01" && flock 9 && exec sleep 120 ) &
    holder=$!
    for _ in $(seq 2400); do flock -n "$work/.label.kvz.Busy01" true || break; sleep 0.05; done
    "$korvant" -Print "$work/label.kvz" 2>"$work/stderr"
    status=$?
    kill "$holder" && wait "$holder" 2>/dev/null
    holder=
    [ $status = 0 ] || { cat "$work/stderr" >&2; fail "-Print exit status $status"; }
    [ ! -e "$work/.label.kvz.Ab12Cd" ] && [ ! -e "$work/.label.kvz.bak.X9y8Z7" ] ||
      fail "-Print left the temporaries of killed saves"
    [ -e "$work/.label.kvz.Busy01" ] || fail "-Print removed the temporary of a save under way"
    rm -f "$work/.label.kvz.Busy01"
    grep -q "PDF" "$work/stderr" || fail "standard error does not say where the labels went"
    grep -q "$work/label.pdf" "$work/stderr" || fail "standard error does not name the PDF"
    check_pdf "$work/label.pdf" 3
    [ ! -e "$work/label.pdf.part" ] || fail "the temporary file was left behind"
    # Every message on standard error is the program's own.
    grep -v '^Korvant: ' "$work/stderr" && fail "a message without the program's name"
    # A stop by a signal ends the job as the stop button does: status 5, a
    # message, the pages drawn so far kept and no half-written file.
    "$tool" make "$work/long.kvz" 60000 || fail "the long label could not be made"
    for sig in TERM INT HUP; do
      rm -f "$work/long.pdf"
      "$korvant" -Print "$work/long.kvz" 2>"$work/stderr" &
      pid=$!
      for _ in $(seq 2400); do [ -s "$work/long.pdf.part" ] || ! kill -0 $pid 2>/dev/null && break; sleep 0.05; done
      [ -s "$work/long.pdf.part" ] || fail "SIG$sig: the job did not start"
      kill -s $sig $pid
      wait $pid
      status=$?
      [ $status = 5 ] || fail "SIG$sig gave exit status $status, expected 5"
      grep -q "打印被中止" "$work/stderr" || { cat "$work/stderr" >&2; fail "SIG$sig: no message"; }
      [ ! -e "$work/long.pdf.part" ] || fail "SIG$sig left long.pdf.part"
      got=$(pdfinfo "$work/long.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
      [ -n "$got" ] && [ "$got" -ge 1 ] && [ "$got" -lt 20000 ] || fail "SIG$sig: kept $got pages"
    done
    # Two runs of one label at once: the second refuses to start (status 4)
    # and says the other is writing the file; the first prints whole.
    "$tool" make "$work/twice.kvz" 20000 || fail "the twice-printed label could not be made"
    "$korvant" -Print "$work/twice.kvz" 2>"$work/stderr.first" &
    pid=$!
    for _ in $(seq 6000); do [ -s "$work/twice.pdf.part" ] || ! kill -0 $pid 2>/dev/null && break; sleep 0.02; done
    [ -s "$work/twice.pdf.part" ] || fail "the first of two runs did not start"
    "$korvant" -Print "$work/twice.kvz" 2>"$work/stderr"
    status=$?
    wait $pid
    first=$?
    [ $status = 4 ] || { cat "$work/stderr" >&2; fail "the second of two runs gave exit status $status, expected 4"; }
    grep -q "同一标签的另一次打印正在写入打印文件，不能同时打印：$work/twice.pdf" "$work/stderr" ||
      { cat "$work/stderr" >&2; fail "the second run does not say that the first holds the file"; }
    [ $first = 0 ] || { cat "$work/stderr.first" >&2; fail "the first of two runs gave exit status $first"; }
    [ "$(pdfinfo "$work/twice.pdf" | awk '/^Pages:/ {print $2}')" = 6667 ] || fail "the first run's PDF is not whole"
    # A file that cannot be written (a full disk) is said, with its place.
    rm -f "$work/label.pdf"
    ln -s /dev/full "$work/label.pdf.part"
    "$korvant" -Print "$work/label.kvz" 2>"$work/stderr"
    status=$?
    rm -f "$work/label.pdf.part"
    [ $status = 5 ] || fail "a full disk gave exit status $status, expected 5"
    grep -q "打印文件无法写入：$work/label.pdf" "$work/stderr" || { cat "$work/stderr" >&2; fail "the failed write is not said"; }
    grep -q "打印到 PDF 文件" "$work/stderr" && fail "said the labels went to a PDF that was not written"
    [ ! -e "$work/label.pdf" ] || fail "a PDF was left after the failed write"
    # A disk that is full (a small file system of its own, mounted in a
    # namespace of the test's): the message says why the file was not written.
    if unshare -rm true 2>/dev/null; then
      mkdir -p "$work/full"
      unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs "$1/full" && cp "$1/label.kvz" "$1/full/" &&
        { head -c 1048576 /dev/zero >"$1/full/fill"; "$2" -Print "$1/full/label.kvz" 2>"$1/stderr"; echo $? >"$1/status"; }' \
        sh "$work" "$korvant"
      [ "$(cat "$work/status")" = 5 ] || { cat "$work/stderr" >&2; fail "a full file system gave exit status $(cat "$work/status")"; }
      grep -q "打印文件无法写入：$work/full/label.pdf（磁盘空间不足）" "$work/stderr" ||
        { cat "$work/stderr" >&2; fail "the full disk is not named"; }
      # A disk that fills during the job: the cut file is removed, which
      # gives its space back, and the message still says why it was cut.
      unshare -rm sh -c 'mount -t tmpfs -o size=2m tmpfs "$1/full" && cp "$1/long.kvz" "$1/full/" &&
        { "$2" -Print "$1/full/long.kvz" 2>"$1/stderr"; echo $? >"$1/status"; ls "$1/full" >"$1/left"; }' \
        sh "$work" "$korvant"
      [ "$(cat "$work/status")" = 5 ] || { cat "$work/stderr" >&2; fail "a disk filled by the job gave exit status $(cat "$work/status")"; }
      grep -q "打印文件无法写入：$work/full/long.pdf（磁盘空间不足）" "$work/stderr" ||
        { cat "$work/stderr" >&2; fail "the disk the job filled is not named"; }
      grep -q "long.pdf" "$work/left" && fail "the cut file was left on the full disk"
    else
      echo "the full-disk message is not checked: no user and mount namespace here"
    fi
    ;;
  cups)
    cupsd_start
    queue=korvant-test-$$
    cupsd_queue "$queue"
    lpadmin -d "$queue" || fail "lpadmin -d"
    queue_pdf() { cupsd_output "$queue"; }
    [ "$(lpstat -d | sed 's/.*: //')" = "$queue" ] || fail "the queue is not the default printer"
    "$korvant" -Print "$work/label.kvz" 2>"$work/stderr"
    status=$?
    [ $status = 0 ] || { cat "$work/stderr" >&2; fail "-Print exit status $status"; }
    [ ! -e "$work/label.pdf" ] || fail "printed to a PDF file instead of the CUPS queue"
    pdf=$(queue_pdf)
    [ -n "$pdf" ] || fail "cups-pdf wrote no PDF"
    check_pdf "$pdf" 3
    # The job carries the label's file name.
    case $(basename "$pdf") in label.kvz*) ;; *) fail "the job's title is not the label's name: $pdf" ;; esac
    # A 144 x 144 Data Matrix of 4.5-dot modules reads from the page the
    # queue wrote at its 300 dpi: its modules meet without seams after the
    # queue's PostScript step.
    "$tool" datamatrix "$work/dm.kvz" || fail "the Data Matrix label could not be made"
    rm -f "$work/out/$queue"/*.pdf
    "$korvant" -Print "$work/dm.kvz" 2>"$work/stderr" || { cat "$work/stderr" >&2; fail "-Print dm.kvz"; }
    pdf=$(queue_pdf)
    [ -n "$pdf" ] || fail "cups-pdf wrote no PDF of the Data Matrix"
    pdftoppm -q -r 300 -gray "$pdf" "$work/dm" || fail "pdftoppm failed"
    expected="DataMatrix KV-DM-$(for i in $(seq 0 1199); do printf %d $((i % 10)); done)"
    [ "$("$tool" decode "$work"/dm-*.pgm)" = "$expected" ] || fail "the Data Matrix printed through the queue does not read"
    rm -f "$work"/dm-*.pgm
    # A scheduler that takes connections but does not answer: the printer
    # exists, so this is no "no printer" and no PDF beside the label; the
    # run says what libcups said and ends with status 5, without waiting
    # on every query of the hung server.
    kill -STOP "$cupsd_pid"
    started=$(date +%s)
    "$korvant" -Print "$work/label.kvz" 2>"$work/stderr"
    status=$?
    took=$(( $(date +%s) - started ))
    kill -CONT "$cupsd_pid"
    [ $status = 5 ] || { cat "$work/stderr" >&2; fail "a hung scheduler gave exit status $status, expected 5"; }
    grep -q "打印机没有应答：." "$work/stderr" || { cat "$work/stderr" >&2; fail "the silent scheduler is not said"; }
    grep -q "没有找到打印机" "$work/stderr" && fail "a hung scheduler was taken for no printer"
    [ ! -e "$work/label.pdf" ] || fail "printed to a PDF file while the queue did not answer"
    [ "$took" -le 30 ] || fail "a hung scheduler held -Print for $took s"
    lpstat -r >/dev/null 2>&1 || fail "cupsd did not come back after SIGCONT"
    export TMPDIR=$work/jobtmp
    mkdir -p "$TMPDIR"
    "$tool" make "$work/long.kvz" "${KV_LONG_JOB_LABELS:-100000}" || fail "the long label could not be made"
    # The scheduler freezes during a job: a send it does not take is bounded
    # (here 3 s instead of 30: no progress for that long ends the job with
    # status 5 and "no answer"), and a signal ends the job within seconds
    # while the send is blocked.
    for ending in bound signal; do
      # The bound says the queue did not answer; a stop says the job was
      # stopped, not that the queue did not answer.
      bound=3 said="打印机没有应答：$queue"
      [ $ending = signal ] && bound=60 said="打印被中止，没有送完的打印任务已取消：$queue"
      KORVANT_PRINTER_ANSWER_SECONDS=$bound "$korvant" -Print "$work/long.kvz" 2>"$work/stderr" &
      pid=$!
      for _ in $(seq 2400); do [ -n "$(find "$TMPDIR" -name 'korvant-job-*' -size +1k)" ] && break; sleep 0.05; done
      kill -STOP "$cupsd_pid"
      frozen=$(date +%s%N)
      # Thawed after 120 s whatever happens, so a job without its bound fails here.
      ( sleep 120; kill -CONT "$cupsd_pid" ) &
      thaw=$!
      if [ $ending = signal ]; then
        sleep 2
        kill -0 $pid 2>/dev/null || { kill -CONT "$cupsd_pid"; fail "the job ended while the scheduler was frozen"; }
        frozen=$(date +%s%N)
        kill -TERM $pid
      fi
      # Each ending counts to the moment the job says it gave up, not to the
      # end of its process, which may take seconds more in a slower build.
      # The bound counts from the last progress: the job goes on drawing
      # until the socket's buffers are full, which a slower build takes
      # seconds for. The spool file stops growing while its send is blocked
      # (the job's end writes to it again), so the longest pause in its
      # growth starts at the last progress.
      growth=$work/growth
      : >"$growth"
      ended=
      spool=$(find "$TMPDIR" -name 'korvant-job-*' | head -1)
      last=0
      while kill -0 $pid 2>/dev/null; do
        if [ -z "$ended" ]; then
          [ $ending = bound ] && size=$(stat -c %s "$spool" 2>/dev/null) && [ "$size" != "$last" ] &&
            { last=$size; date +%s%N >>"$growth"; }
          grep -q "$said" "$work/stderr" && ended=$(date +%s%N)
        fi
        sleep 0.02
      done
      wait $pid
      status=$?
      [ -n "$ended" ] || ended=$(date +%s%N)
      prev= gap=0
      while read -r at; do
        [ -n "$prev" ] && [ $((at - prev)) -gt $gap ] && { gap=$((at - prev)); frozen=$prev; }
        prev=$at
      done < <(cat "$growth"; echo "$ended")
      took=$(( (ended - frozen) / 1000000 ))
      kill "$thaw" 2>/dev/null
      kill -CONT "$cupsd_pid"
      [ $status = 5 ] || { cat "$work/stderr" >&2; fail "$ending: a frozen scheduler gave exit status $status, expected 5"; }
      grep -q "$said" "$work/stderr" || { cat "$work/stderr" >&2; fail "$ending: \"$said\" is not said"; }
      [ $ending = signal ] && grep -q "打印机没有应答" "$work/stderr" && fail "a stop was said as a queue that did not answer"
      # KV_TIME_SCALE: how many times slower the build runs (a sanitized one).
      scale=${KV_TIME_SCALE:-1}
      case $ending in
        # Upper limits far above the work (a busy machine's slack) and far
        # below the thaw that a job without its bound or the signal waits for;
        # the lower one is the bound less what a busy machine may delay this
        # loop's sight of the last growth by.
        bound) [ "$took" -ge 2000 ] && [ "$took" -le $((30000 * scale)) ] ||
                 fail "a frozen scheduler held the job for $took ms after its last progress (bound 3 s)" ;;
        signal) [ "$took" -le $((10000 * scale)) ] || fail "SIGTERM ended the blocked job after $took ms" ;;
      esac
      [ -z "$(ls -A "$TMPDIR")" ] || fail "$ending: the job's file was left in the temporary folder"
      # The job, its request cut off, never became one: the thawed scheduler
      # drops the request instead of keeping a job queued for minutes.
      for _ in $(seq 1200); do [ -z "$(lpstat -o "$queue" 2>/dev/null)" ] && break; sleep 0.1; done
      [ -z "$(lpstat -o "$queue" 2>/dev/null)" ] || { lpstat -o "$queue" >&2; fail "$ending: the stopped job stays queued"; }
    done
    # The scheduler goes away during a job: the labels are not printed,
    # CUPS's own error text says why (status 5), and the job, streamed to
    # CUPS as its sheets are drawn, stops within seconds, not after drawing
    # all of its sheets.
    "$korvant" -Print "$work/long.kvz" 2>"$work/stderr" &
    pid=$!
    for _ in $(seq 2400); do [ -n "$(find "$TMPDIR" -name 'korvant-job-*' -size +1k)" ] && break; sleep 0.05; done
    # What went to CUPS leaves the spool file: once the job has written more
    # than KV_LONG_JOB_SENT bytes (a MiB; a slower, sanitized build takes
    # longer), the file holds far less than its length.
    sent=${KV_LONG_JOB_SENT:-1048576}
    spool=$(find "$TMPDIR" -name 'korvant-job-*' | head -1)
    length=0
    for _ in $(seq 1200); do
      read -r length blocks < <(stat -c '%s %b' "$spool" 2>/dev/null || echo 0 0)
      [ "$length" -gt "$sent" ] && break
      sleep 0.05
    done
    [ "$length" -gt "$sent" ] || fail "the spool file holds $length bytes after a minute of the job"
    [ $((blocks * 512)) -lt $((length / 2)) ] || fail "the spool file keeps $((blocks * 512)) of its $length bytes"
    # Measured in the job's processor time, which a busy machine does not
    # stretch: its end takes a fraction of the limit, drawing on through its
    # sheets takes several times the limit.
    cpu=$(cpu_ms $pid) || cpu=0
    gone=$cpu
    cupsd_stop
    while kill -0 $pid 2>/dev/null; do
      now=$(cpu_ms $pid) && cpu=$now
      sleep 0.02
    done
    wait $pid
    status=$?
    took=$((cpu - gone))
    echo "the job ended with $took ms of processor time after the scheduler went away"
    [ "$took" -le $((1000 * ${KV_TIME_SCALE:-1})) ] || fail "the job went on for $took ms of processor time after the scheduler went away"
    [ $status = 5 ] || { cat "$work/stderr" >&2; fail "a job CUPS did not take gave exit status $status"; }
    grep -q "打印机没有接受打印任务：." "$work/stderr" || { cat "$work/stderr" >&2; fail "CUPS's error is not said"; }
    [ -z "$(ls -A "$TMPDIR")" ] || fail "the job's file was left in the temporary folder"
    ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac

# Exit statuses of what cannot be printed: a missing label, a refused job.
"$korvant" -Print "$work/missing.kvz" 2>/dev/null
status=$?
[ $status = 3 ] || fail "a missing label gave exit status $status, expected 3"
"$tool" make "$work/empty.kvz" 0 || fail "the second label could not be made"
"$korvant" -Print "$work/empty.kvz" 2>"$work/stderr"
status=$?
[ $status = 4 ] || fail "a quantity of 0 gave exit status $status, expected 4"
grep -q "打印数量无效" "$work/stderr" || fail "the refusal was not explained on standard error"
# Barcodes whose content gives no symbol: each is said with its label,
# record and object, the rest of the label prints, and the run ends with
# status 5. A MaxiCode whose secondary message does not fit is drawn
# without it, so it is not said.
"$tool" undrawable "$work/bad.kvz" 2 || fail "the undrawable label could not be made"
"$korvant" -Print "$work/bad.kvz" 2>"$work/stderr"
status=$?
[ $status = 5 ] || { cat "$work/stderr" >&2; fail "undrawable barcodes gave exit status $status, expected 5"; }
for record in 1 2; do
  for object in codabar-letters maxi-mode-7; do
    grep -q "条码无法绘制：标签“bad.kvz”第${record}条记录的图形“${object}”" "$work/stderr" ||
      { cat "$work/stderr" >&2; fail "record $record, $object is not said"; }
  done
done
grep -q "maxi-long" "$work/stderr" && fail "the MaxiCode drawn without its long message was said"
echo "PASS"
