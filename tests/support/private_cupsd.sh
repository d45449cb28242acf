# Sourced by the printing tests that need CUPS: a private scheduler of the
# test's own in $work with cups-pdf queues that write into $work/out.
#   cupsd_start [CONF-LINE...]  starts it (extra cupsd.conf lines given),
#       sets cupsd_pid and exports CUPS_SERVER; exits 77 (skipped) without
#       cupsd, cups-pdf or root, which the cups-pdf backend needs
#   cupsd_queue NAME [DPI]  adds a cups-pdf queue whose PPD's default
#       resolution is DPI (none when not given), its PDFs in $work/out/NAME
#   cupsd_stop  ends the scheduler and removes the queues' cups-pdf files
# The caller's cleanup calls cupsd_stop; fail MESSAGE must be defined.
cupsd_pid=
cupsd_queues=
cupsd_start() {
  local need
  for need in /usr/sbin/cupsd /usr/lib/cups/backend/cups-pdf /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd; do
    if [ ! -e "$need" ]; then echo "SKIPPED: $need is missing (Debian cups, printer-driver-cups-pdf)"; exit 77; fi
  done
  if [ "$(id -u)" != 0 ]; then
    echo "SKIPPED: the cups-pdf backend needs cupsd run as root"; exit 77
  fi
  mkdir -p "$work"/{etc/ppd,spool/tmp,cache,run,log,out,pdf-spool}
  chmod 755 "$work"
  chmod 1777 "$work/spool/tmp" "$work/out" "$work/pdf-spool"
  cupsd_sock=$work/run/cups.sock
  {
    echo "Listen $cupsd_sock"
    printf '%s\n' "LogLevel warn" "WebInterface No" "Browsing No" "DefaultAuthType None" "$@"
    cat <<'CONF'
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  } >"$work/etc/cupsd.conf"
  cat >"$work/etc/cups-files.conf" <<CONF
ServerRoot $work/etc
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/run
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
SystemGroup root
CONF
  cupsd_run
}
# Starts the scheduler on the configuration made (again, after cupsd_kill).
cupsd_run() {
  /usr/sbin/cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" &
  cupsd_pid=$!
  export CUPS_SERVER=$cupsd_sock
  for _ in $(seq 1200); do [ -S "$cupsd_sock" ] && lpstat -r >/dev/null 2>&1 && break; sleep 0.1; done
  lpstat -r >/dev/null 2>&1 || fail "cupsd did not start"
}
cupsd_queue() {
  local name=$1 dpi=${2:-} ppd=$work/etc/$1.ppd
  mkdir -p "$work/out/$name" && chmod 1777 "$work/out/$name"
  # cups-pdf reads the configuration named after its queue; this one writes into the test folder.
  cat >"/etc/cups/cups-pdf-$name.conf" <<CONF
Out $work/out/$name
AnonDirName $work/out/$name
Spool $work/pdf-spool
Log $work/log
Label 0
TitlePref 0
CONF
  cupsd_queues="$cupsd_queues $name"
  cp /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd "$ppd"
  if [ -n "$dpi" ]; then
    cat >>"$ppd" <<PPD
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 100 AnySetup *Resolution
*DefaultResolution: ${dpi}dpi
*Resolution ${dpi}dpi/${dpi} dpi: "<</HWResolution[$dpi $dpi]>>setpagedevice"
*CloseUI: *Resolution
PPD
  fi
  # The scheduler may answer before it takes administration requests: retry a while.
  local added=
  for _ in $(seq 600); do
    if lpadmin -p "$name" -E -v "cups-pdf:/$name" -P "$ppd" 2>"$work/lpadmin.err"; then added=1; break; fi
    sleep 0.2
  done
  [ -n "$added" ] || { cat "$work/lpadmin.err" >&2; fail "lpadmin -p $name"; }
}
# Kills the scheduler at once (SIGKILL), as a crash would.
cupsd_kill() {
  [ -n "$cupsd_pid" ] && kill -KILL "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  cupsd_pid=
}
cupsd_stop() {
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  cupsd_pid=
  local q
  for q in $cupsd_queues; do rm -f "/etc/cups/cups-pdf-$q.conf"; done
  cupsd_queues=
}
# The PDF cups-pdf wrote for the queue, once the queue is empty ("" after a minute).
cupsd_output() {
  local name=$1 found=
  for _ in $(seq 600); do
    found=$(ls "$work/out/$name"/*.pdf 2>/dev/null | head -1)
    [ -n "$found" ] && [ -z "$(lpstat -o "$name" 2>/dev/null)" ] && break
    sleep 0.1
  done
  echo "$found"
}
