#!/usr/bin/python3
"""korvant -Print of labels whose statements are built to outgrow their
bounds, on every engine: an SQLite file, the MariaDB server of
run_with_mariadb.sh, the ODBC drivers installed, and the file engines
reached through connection texts; and a server that takes the connection
and never answers. Each run must keep its statement bound (lowered through
KORVANT_STATEMENT_SECONDS) or end soon after a SIGTERM, with the program and
its data source reader under 300 MB together, and say why it stopped.

No verdict depends on the machine's speed: a row whose statement outgrows
its memory bound, or that must print, runs under a time bound far above
what its work takes (LONG), so the time bound cannot fire first on a slow
or busy machine; a row that only the time bound can end runs under the
lowered one (BOUND); a row where either bound is right accepts both. The
time a run may take past its bound (SLACK) and after its SIGTERM (STOP_SLACK)
are far above the program's start and stop, and far below what a run that
ignored its bound or the signal would take.

    hostile_statement_test.py KORVANT BOUND_LABEL_TOOL
"""
import os
import re
import resource
import shutil
import signal
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
import time

korvant, tool = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp(prefix="kv-hostile-statement.")
env = dict(os.environ, HOME=work, CUPS_SERVER=work + "/no-server.sock", QT_QPA_PLATFORM="offscreen",
           KORVANT_STATE_DIR=work, XDG_RUNTIME_DIR=work + "/run")
for name in ("DISPLAY", "WAYLAND_DISPLAY", "PRINTER", "LPDEST"):
    env.pop(name, None)
os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
mysql_port = os.environ.get("KORVANT_TEST_MYSQL_PORT")
failures = []

BOUND = int(os.environ.get("KV_HOSTILE_BOUND", "2"))  # the lowered statement bound, in seconds
LONG = 30        # the bound of a row that one other cause must end, or that must print
SLACK = 15       # seconds a run may take past its bound: its start, its reader's start and its end
STOP_SLACK = 10  # seconds a run may take after its SIGTERM; a stopped row's bound is LONG
PEAK_MB = 300    # the program and its reader together
TOO_LARGE = "查询结果过大"
TIMED_OUT = "运行超时"
STOPPED = "打印被中止"  # every row stopped by SIGTERM ends 5 saying so
DROPPED = "已取消连接"  # the load dropped a binding: the row's statement is not what prints


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def left_out(why):
    """Rows of the table that cannot run here: CI counts each such line as a
    skip (.ci/skips.py) and fails unless .ci/allowed-skips names its cause."""
    print("SKIPPED: " + why)


def vm_hwm_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def catches_sigterm(pid):
    """Whether the process has its SIGTERM handler in place: a signal sent
    before that would end it by the signal's default, on a slow machine."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return bool(int(line.split()[1], 16) >> (signal.SIGTERM - 1) & 1)
    except OSError:
        pass
    return False


def children(pid):
    found = []
    try:
        for tid in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/children" % (pid, tid)) as f:
                found += [int(c) for c in f.read().split()]
    except OSError:
        pass
    return found


def run(label, bound, stop_after=None, stop_on=None):
    """Prints the label; its exit status, seconds, seconds after the stop,
    peak MB of the program and its readers together, and what it said. The
    stop comes stop_after seconds after the program catches SIGTERM, and
    with stop_on once that says so too (looked at every tenth of a second)."""
    e = dict(env, KORVANT_STATEMENT_SECONDS=str(bound))
    # A cap far above the bound, so that a regression cannot take the machine.
    cap = lambda: resource.setrlimit(resource.RLIMIT_AS, (3 << 30, 3 << 30))
    start = time.monotonic()
    p = subprocess.Popen([korvant, "-Print", label], env=e, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         preexec_fn=cap)
    said = []
    reader = threading.Thread(target=lambda: said.append(p.stderr.read().decode("utf-8", "replace")))
    reader.start()
    own, readers, stopped, ready, looked = 0, {}, None, None, 0
    while True:
        pid, status, usage = os.wait4(p.pid, os.WNOHANG)
        if pid:
            break
        own = max(own, vm_hwm_kb(p.pid))
        for c in children(p.pid):
            readers[c] = max(readers.get(c, 0), vm_hwm_kb(c))
        now = time.monotonic()
        if stop_after is not None and ready is None and catches_sigterm(p.pid):
            ready = now
        if ready is not None and stopped is None and now - ready >= stop_after:
            asked = stop_on is None
            if not asked and now - looked >= 0.1:
                looked = now
                asked = stop_on()
            if asked:
                p.send_signal(signal.SIGTERM)
                stopped = now
        if now - start > 90:
            p.kill()
        time.sleep(0.005)
    end = time.monotonic()
    p.returncode = os.waitstatus_to_exitcode(status)
    reader.join()
    # The sampled peaks of both, or the exact peak of the larger one (GNU
    # time's figure), whichever is more.
    peak_kb = max(own + max(readers.values(), default=0), usage.ru_maxrss)
    return p.returncode, end - start, (end - stopped if stopped else None), peak_kb / 1024, "".join(said)


mysql_socket = os.environ.get("KORVANT_TEST_MYSQL_SOCKET")
mysql_client = shutil.which("mariadb") or shutil.which("mysql")
LEFT_ON_SERVER = 15  # seconds a stopped statement may still be listed by the server; its own bound is LONG


def statements_on_server():
    """How many of the labels' statements the test server still runs."""
    out = subprocess.run([mysql_client, "--no-defaults", "-S", mysql_socket, "-u", "root", "-N", "-B", "-e",
                          "select count(*) from information_schema.processlist where id <> connection_id() "
                          "and info like '%as code, ''x'' as name%'"], capture_output=True, text=True, env=env)
    return int(out.stdout.strip() or "-1")


def left_on_server():
    """Seconds until the server runs none of the labels' statements, polled
    up to LEFT_ON_SERVER; None when they still run then."""
    start = time.monotonic()
    while True:
        if statements_on_server() == 0:
            return time.monotonic() - start
        if time.monotonic() - start > LEFT_ON_SERVER:
            return None
        time.sleep(0.2)


def label(name, *args):
    d = os.path.join(work, name)
    os.makedirs(d, exist_ok=True)
    subprocess.run([tool, args[0], d] + list(args[1:]), check=True, env=env, stdout=subprocess.DEVNULL)
    return d


def write_dbf(path):
    # dBase III: one character field "code", one record.
    fields = [(b"CODE", 10)]
    header_len = 32 + 32 * len(fields) + 1
    record_len = 1 + sum(n for _, n in fields)
    out = struct.pack("<BBBBIHH20x", 3, 126, 1, 1, 1, header_len, record_len)
    for name, n in fields:
        out += struct.pack("<11sc4xBB14x", name, b"C", n, 0)
    out += b"\r" + b" " + b"DBF-1".ljust(10) + b"\x1a"
    with open(path, "wb") as f:
        f.write(out)


def silent_server():
    """A server that takes connections and never answers."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(16)
    held = []
    threading.Thread(target=lambda: [held.append(s.accept()) for _ in iter(int, 1)], daemon=True).start()
    return s.getsockname()[1]


def chain(n):
    """n views or named selects, each doubling the text of the one before."""
    return ["select s||s as s from e%d" % (i - 1) for i in range(1, n + 1)]


cte39 = ("with e0(s) as (select 'ab'), " + ", ".join("e%d(s) as (%s)" % (i + 1, q) for i, q in enumerate(chain(39)))
         + " select length(s) as code, 'x' as name from e39")
cont = "replace(printf('%%.*c', %d, 'a'), 'a', cast(x'80' as text))"
instr_runs = ("select instr('a' || %s, %s) as code, instr(%s || 'b', %s || 'b') as name"
              % (cont % 400000, cont % 200000, cont % 400000, cont % 200000))
grow = ("with recursive c(n, s) as (select 1, printf('%%.*c', 100000, 'x') %s select n + 1, s || printf('%%.*c', "
        "100000, 'x') from c where n < 150) select n as code, s as name from c")
growing = {"growing text": grow % "union all", "growing text sorted": grow % "union all" + " order by n desc",
           "growing text distinct": grow % "union"}
endless = ("with recursive c(x) as (select 1 union all select x + 1 from c) "
           "select count(*) as code, 'x' as name from c")
# Rows of values of 16 MB: four pass the client library's packet limit (two
# values' bound, 32 MB) twice; forty pass what the ODBC reader can hold.
wide = lambda n: "select " + ", ".join("repeat('x', 16000000) as c%d" % i for i in range(n))

# The sources: each a way to make its label for a statement.
sources = {}


def sqlite_source(statement, name):
    d = label(name, "single", "sqlite", "3", statement)
    db = sqlite3.connect(os.path.join(d, "goods.db"))
    db.execute("create view e0 as select 'ab' as s")
    for i, q in enumerate(chain(39)):
        db.execute("create view e%d as %s" % (i + 1, q))
    db.commit()
    db.close()
    return d


sources["SQLite file"] = sqlite_source
text_dir = os.path.join(work, "text-data")
os.makedirs(text_dir)
with open(os.path.join(text_dir, "list.csv"), "w") as f:
    f.write("code,name\r\nCSV-1,one\r\n")
sources["text folder"] = lambda st, n: label(n, "custom", "Driver={Microsoft Text Driver (*.txt; *.csv)};Dbq=%s;"
                                             % text_dir, st)
dbf_dir = os.path.join(work, "dbf-data")
os.makedirs(dbf_dir)
write_dbf(os.path.join(dbf_dir, "goods.dbf"))
sources["DBF folder"] = lambda st, n: label(n, "custom", "Driver={Microsoft dBase Driver (*.dbf)};DefaultDir=%s;"
                                            % dbf_dir, st)
try:
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("goods")
    for col, value in enumerate(("code", "name", "XLS-1", "one")):
        sheet.write(col // 2, col % 2, value)
    workbook = os.path.join(work, "goods.xls")
    book.save(workbook)
    sources["Excel workbook"] = lambda st, n: label(
        n, "custom", "Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DBQ=%s;" % workbook, st)
except ImportError:
    left_out("the Excel workbook rows: python3-xlwt is missing")
odbc_db = os.path.join(work, "odbc.db")
sqlite3.connect(odbc_db).close()
sources["ODBC SQLite3"] = lambda st, n: label(n, "custom", "Driver={SQLite3};Database=%s;" % odbc_db, st)
if mysql_port:
    sources["MariaDB"] = lambda st, n: label(n, "single", "mysql", "3", st)
    # The MariaDB label makes the database the driver's connection names.
    sources["ODBC MariaDB"] = lambda st, n: label(n + "-db", "single", "mysql", "3", st) and label(
        n, "custom", "Driver={MariaDB Unicode};Server=127.0.0.1;Port=%s;Database=kvprint;Uid=root;" % mysql_port, st)
    if not mysql_client:
        left_out("whether stopped MariaDB statements leave the server: no mariadb client")
else:
    left_out("the MariaDB rows: no test server (KORVANT_TEST_MYSQL_PORT is not set; run through run_with_mariadb.sh)")
# A record file, its statements run as the file engines' are.
def write_edb(path, change=""):
    db = sqlite3.connect(path)
    db.executescript("create table edb_info(name text primary key, value text not null);"
                     "insert into edb_info values ('format', 'korvant-edb'), ('version', '1');"
                     "create table edb_fields(number integer primary key, name text not null, type text not null);"
                     "insert into edb_fields values (1, 'code', 'text'), (2, 'name', 'text');"
                     "create table edb_records(recno integer primary key, f1, f2);"
                     "insert into edb_records values (1, 'EDB-1', 'one');" + change)
    db.commit()
    db.close()


edb_file = os.path.join(work, "goods.edb")
write_edb(edb_file)
sources["record file"] = lambda st, n: label(n, "custom", "Provider=Edb;Data Source=%s;" % edb_file, st)
# An Access database of the shared fixtures, when they are there.
access_file = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "shared", "fixtures",
                           "access", "nwind.mdb")
if not os.path.exists(access_file):
    access_file = "/work/shared/fixtures/access/nwind.mdb"
if os.path.exists(access_file):
    sources["Access database"] = lambda st, n: label(
        n, "custom", "Driver={Microsoft Access Driver (*.mdb)};DBQ=%s;" % access_file, st)
else:
    left_out("the Access rows: the fixture nwind.mdb is not there")
sqlite_like = [s for s in ("SQLite file", "text folder", "DBF folder", "Excel workbook", "ODBC SQLite3", "record file",
                           "Access database") if s in sources]
servers = [s for s in ("MariaDB", "ODBC MariaDB") if s in sources]

# name, sources, statement, bound, SIGTERM after, expected exit (0 prints), what the message holds
cases = []
for s in sqlite_like:
    cases.append(("39 doubling selects", s, cte39, LONG, None, 4, TOO_LARGE))
    cases.append(("instr on continuation bytes", s, instr_runs, LONG, None, 0, ""))
    for name, statement in growing.items():
        # The text's copies alone may outlast the lowered bound.
        cases.append((name, s, statement, BOUND, None, None, TOO_LARGE + "|" + TIMED_OUT))
    cases.append(("39 doubling selects, stopped", s, cte39, LONG, 0.3, None, ""))
    cases.append(("an endless count", s, endless, BOUND, None, None, TIMED_OUT))
    cases.append(("an endless count, stopped", s, endless, LONG, 0.5, None, ""))
cases.append(("39 doubling views", "SQLite file", "select length(s) as code, 'x' as name from e39", LONG, None, 4,
              TOO_LARGE))
for s in servers:
    # The client library refuses the row at its packet limit, after the
    # server has made it; over ODBC the driver's own library reads it until
    # the reader's address space runs out, 640 MB that a busy server may take
    # longer than any bound to make: either bound is right there, and the
    # peak holds.
    if s == "MariaDB":
        cases.append(("4 values of 16 MB", s, wide(4), LONG, None, 4, TOO_LARGE))
    else:
        cases.append(("40 values of 16 MB", s, wide(40), LONG, None, None, TOO_LARGE + "|" + TIMED_OUT))
    cases.append(("a cross join", s, "select count(*) as code, 'x' as name from information_schema.columns a, "
                  "information_schema.columns b, information_schema.columns c", BOUND, None, None, TIMED_OUT))
    for what, statement in (("a cross join", "select count(*) as code, 'x' as name from information_schema.columns "
                             "a, information_schema.columns b, information_schema.columns c"),
                            ("sleep in a subquery", "select (select sleep(60)) as code, 'x' as name"),
                            ("benchmark", "select benchmark(2000000000, md5('x')) as code, 'x' as name")):
        cases.append((what + ", stopped", s, statement, LONG, 1.0, None, ""))

if "Access database" in sources:
    # The engine loads the tables the statement names: three of them joined.
    cases.append(("a cross join of three tables", "Access database", "select count(*) as code, 'x' as name from "
                  "[Order Details] a, [Order Details] b, [Order Details] c", BOUND, None, None, TIMED_OUT))
    cases.append(("a cross join of three tables, stopped", "Access database", "select count(*) as code, 'x' as name "
                  "from [Order Details] a, [Order Details] b, [Order Details] c", LONG, 0.5, None, ""))

# Record files bound as such, built to hang or outgrow their reader: a
# header that never ends and a value of 400 MB.
hostile_edb = {
    "endless edb_info": "drop table edb_info; create view edb_info(name, value) as with recursive c(n) as "
                        "(select 1 union all select n + 1 from c) select 'n' || n, n from c;",
    "a generated 400 MB value": "pragma writable_schema=on; update sqlite_schema set sql = 'create table "
                                "edb_records(recno integer primary key, f1 as (printf(''%.*c'', 400000000, ''x'')), f2)' "
                                "where name = 'edb_records';",
}


def edb_label(change):
    def make(st, n):
        d = label(n, "file", "edb", "t.edb")
        os.remove(os.path.join(d, "t.edb")) if os.path.exists(os.path.join(d, "t.edb")) else None
        write_edb(os.path.join(d, "t.edb"), change)
        return d
    return make


for what, change in hostile_edb.items():
    sources["record file: " + what] = edb_label(change)
    cases.append(("bound as a record file", "record file: " + what, "", BOUND, None, 4, "超时|文件过大或已损坏"))
    cases.append(("bound as a record file, stopped", "record file: " + what, "", LONG, 0.3, None, ""))

# The server that never answers, behind each client library: ended at the
# bound or by SIGTERM, and the job does not end as if it had no records.
silent = silent_server()
sources["silent MariaDB"] = lambda st, n: label(
    n, "custom", "Provider=MySQL;Server=127.0.0.1;Port=%d;Database=x;Uid=root;" % silent, st)
sources["silent FreeTDS"] = lambda st, n: label(
    n, "custom", "Driver={FreeTDS};Server=127.0.0.1;Port=%d;Database=x;Uid=u;Pwd=p;TDS_Version=7.4;" % silent, st)
sources["silent ODBC MariaDB"] = lambda st, n: label(
    n, "custom", "Driver={MariaDB Unicode};Server=127.0.0.1;Port=%d;Database=x;Uid=root;" % silent, st)
for s in ("silent MariaDB", "silent FreeTDS", "silent ODBC MariaDB"):
    cases.append(("a server that never answers", s, "select 1 as code, 'x' as name", BOUND, None, None, ""))
    cases.append(("a server that never answers, stopped", s, "select 1 as code, 'x' as name", LONG, 0.5, None, ""))

# The ODBC cases run over the drivers registered with unixODBC.
try:
    listed = subprocess.run(["odbcinst", "-q", "-d"], capture_output=True, text=True).stdout
except OSError:
    listed = ""
drivers = {line.strip().strip("[]") for line in listed.splitlines()}
needs = {"ODBC SQLite3": "SQLite3", "ODBC MariaDB": "MariaDB Unicode", "silent FreeTDS": "FreeTDS",
         "silent ODBC MariaDB": "MariaDB Unicode"}
for source, driver in needs.items():
    if driver not in drivers:
        left_out("the %s rows: the ODBC driver %s is not registered" % (source, driver))
        cases = [c for c in cases if c[1] != source]

# KV_HOSTILE_CASES, a regular expression, runs only the cases "NAME on SOURCE" it finds.
only = re.compile(os.environ.get("KV_HOSTILE_CASES", ""))
index = 0
for name, source, statement, bound, stop_after, expected, message in cases:
    index += 1
    if not only.search("%s on %s" % (name, source)):
        continue
    d = sources[source](statement, "case%d" % index)
    # A server's statement is stopped once the server runs it: its end there
    # is what the row shows.
    on_server = source in ("MariaDB", "ODBC MariaDB") and mysql_socket and mysql_client
    stop_on = (lambda: statements_on_server() > 0) if on_server and stop_after is not None else None
    status, seconds, after_stop, peak, said = run(os.path.join(d, "label.kvz"), bound, stop_after, stop_on)
    said_line = " ".join(line for line in said.splitlines() if not line.startswith("QStandardPaths"))
    print("%-32s %-14s status %3d  %6.2f s%s  peak %4.0f MB  %s" % (
        name, source, status, seconds, "" if after_stop is None else " (%.2f s after SIGTERM)" % after_stop, peak,
        said_line[:150]))
    what = "%s on %s" % (name, source)
    if stop_after is not None:
        expected, message = 5, STOPPED
    if expected is not None and status != expected:
        fail("%s: exit status %d, expected %d" % (what, status, expected))
    if expected is None and status == 0:
        fail("%s: printed as if it succeeded" % what)
    if after_stop is not None and after_stop > STOP_SLACK:
        fail("%s: %.2f s after SIGTERM" % (what, after_stop))
    if after_stop is None and seconds > bound + SLACK:
        fail("%s: %.2f s under a bound of %d s" % (what, seconds, bound))
    if peak > PEAK_MB:
        fail("%s: peak %.0f MB" % (what, peak))
    if DROPPED in said:
        fail("%s: the label's binding was dropped: %s" % (what, said_line))
    if message and not re.search(message, said):
        fail("%s: the message does not say %s: %s" % (what, message, said_line))
    # A statement given up on is ended in the server too, not left to run
    # to the server's own bound: by KILL QUERY, or over ODBC by SQLCancel.
    if on_server:
        gone = left_on_server()
        if gone is None:
            fail("%s: the server still runs the statement %d s after the job ended" % (what, LEFT_ON_SERVER))
        else:
            print("%-32s %-14s gone from the server %.2f s after the job" % ("", "", gone))

shutil.rmtree(work, ignore_errors=True)
if failures:
    sys.exit(1)
print("ok")
