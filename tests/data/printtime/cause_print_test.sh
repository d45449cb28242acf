#!/bin/bash
# korvant -Print of labels whose data source fails, one row a way to fail:
# each run ends with its exit status and a message that names what failed
# and why, never "no records" or a cause that is not the one.
#   cause_print_test.sh KORVANT BOUND_LABEL_TOOL
# Run through run_with_mariadb.sh; without its server the MariaDB rows are
# left out.
set -u
korvant=$1 tool=$2
. "$(dirname "$0")/../../support/print_run_env.sh"
kv_run_env cause
command -v python3 >/dev/null || { echo "SKIPPED: python3 is missing"; exit 77; }

# Changes made to a row's data after its label was written.
fifo() { rm -f "$1/goods.db" && mkfifo "$1/goods.db"; }
folder() { rm -f "$1/goods.db" && mkdir "$1/goods.db"; }
# 4 KB of noise, the same in every run; its sizes at bytes 8 to 11 look
# like a DBF header's (a header of 749 bytes, records of 60738), so a
# reader that looks at sizes only takes it for a table without records.
noise() { python3 -c 'import random, sys; random.seed(25); sys.stdout.buffer.write(random.randbytes(4096))' >"$1/$2"; }
not_a_database() { noise "$1" goods.db; }
# A PDF file of an earlier run beside the label.
stale_pdf() { echo "an earlier run" >"$1/label.pdf"; }
random_dbf() { noise "$1" t.dbf; }
random_xls() { noise "$1" t.xls; }
# A 12 MB text beside every record.
long_text() {
  python3 - "$1/goods.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("alter table goods add column big text")
db.execute("update goods set big = ?", ("x" * 12000000,))
db.commit()
PY
}
# A workbook of 300,000 rows (13 MB) that takes seconds to open, as t.xls
# (its content decides how it is read).
big_workbook() {
  python3 - "$1/t.xls" <<'PY'
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED)
z.writestr("xl/workbook.xml", '<workbook xmlns:r="r"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>')
z.writestr("xl/_rels/workbook.xml.rels", '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>')
with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as f:
    f.write(b"<worksheet><sheetData>")
    for r in range(1, 300001):
        f.write(b'<row r="%d"><c r="A%d" t="inlineStr"><is><t>G%08d-%x</t></is></c><c r="B%d"><v>%d</v></c></row>'
                % (r, r, r, (r * 2654435761) % (1 << 40), r, (r * 7907) % 100003))
    f.write(b"</sheetData></worksheet>")
z.close()
PY
}
# The records table is a view that takes minutes to give its first row.
slow_view() {
  python3 - "$1/goods.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript("""drop table goods;
create view goods as with recursive c(x) as (select 1 union all select x + 1 from c where x < 2000000000)
select 'SQLITE-' || x as code, 'n' as name from c where x % 1000000000 = 0;""")
PY
}
# A record file whose records table's root page names itself as its last
# child: a walk over every record goes round.
looping_edb() {
  python3 - "$1/t.edb" <<'PY'
import sqlite3, sys
path = sys.argv[1]
db = sqlite3.connect(path)
db.executescript("""create table edb_info(name text primary key, value text not null);
insert into edb_info values ('format', 'korvant-edb'), ('version', '1');
create table edb_fields(number integer primary key, name text not null, type text not null);
insert into edb_fields values (1, 'code', 'text'), (2, 'name', 'text');
create table edb_records(recno integer primary key, f1, f2);""")
db.executemany("insert into edb_records values (?, ?, ?)", [(i, b"EDB-%d" % i, b"n" * 200) for i in range(1, 3001)])
db.commit()
root = db.execute("select rootpage from sqlite_master where name = 'edb_records'").fetchone()[0]
size = db.execute("pragma page_size").fetchone()[0]
db.close()
with open(path, "r+b") as f:
    f.seek((root - 1) * size)
    assert f.read(1) == b"\x05", "the records' root is no interior page"
    f.seek((root - 1) * size + 8)
    f.write(root.to_bytes(4, "big"))
PY
}

# A server that takes connections and never answers, on a port of its own
# (KORVANT_TEST_LABEL_MYSQL_PORT: the label names it instead of the real one).
silent_port=
if [ -n "${KORVANT_TEST_MYSQL_PORT:-}" ]; then
  python3 -c 'import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8)
print(s.getsockname()[1], flush=True); kept = []
while True: kept.append(s.accept()[0])' >"$work/silent.port" &
  silent=$!
  trap 'kill $silent 2>/dev/null; rm -rf "$work"' EXIT
  while [ ! -s "$work/silent.port" ] && kill -0 $silent 2>/dev/null; do sleep 0.05; done
  silent_port=$(cat "$work/silent.port")
  [ -n "$silent_port" ] || fail "the silent server did not start"
else
  echo "SKIPPED: the MariaDB rows: no test server (KORVANT_TEST_MYSQL_PORT is not set; run through run_with_mariadb.sh)"
fi

# NAME|SOURCE|STATEMENT|CHANGE|STOP|STATUS|SAID|NOT SAID
#   SOURCE: sqlite or mysql (a label of bound_label_tool single), sqlite-range
#   (its records as a range: read without a count), dbf, xls or edb (a text
#   bound to that kind of file t.KIND); CHANGE: a function above, given the
#   label's folder; STOP: seconds after which the run gets SIGTERM, counted
#   from when it catches the signal.
rows=$(cat <<'TABLE'
like pattern past its limit|sqlite|select code, name from goods where name like printf('%.60000c', 'a')|||4|数据源“sqlite”的查询语句有误，无法运行！|文件过大或已损坏
bad escape|sqlite|select code, name from goods where name like 'a' escape 'xy'|||4|(ESCAPE expression must be a single character)|文件过大或已损坏
abs overflow|sqlite|select code, name from goods where abs(-9223372036854775807 - (length(code) - 7)) > 0|||4|(integer overflow)|文件过大或已损坏
sqlite file is a pipe|sqlite||fifo||4|数据源的文件不是普通文件（是文件夹、管道或设备），无法读取：WORK/goods.db|
sqlite file is a folder|sqlite||folder||4|数据源的文件不是普通文件（是文件夹、管道或设备），无法读取：WORK/goods.db|
not a database|sqlite||not_a_database||4|文件过大或已损坏：goods.db|查询语句有误
cheap like on a long text|sqlite|select code, name from goods where big not like '%abc%'|long_text||0|标签打印到 PDF 文件|超时
stop while the records load|sqlite-range||slow_view|1.5|5|打印被中止，标签没有全部打印。|
random dbf|dbf||random_dbf||4|文件过大或已损坏：t.dbf|请联系我们获取技术支持
random workbook|xls||random_xls||4|文件过大或已损坏：t.xls|查询语句有误
stop while the workbook opens|xls||big_workbook|1.5|5|打印被中止，标签没有全部打印。|连接EXCEL数据表失败
record file whose pages loop|edb||looping_edb||4|文件过大或已损坏：t.edb|
first value past 1 MB beside an old label.pdf|sqlite|select printf('%.*c', 1100000, 'x') as code, name from goods|stale_pdf||4|数据源“sqlite”第1条记录的字段值过长（超过1MB），无法打印！|PDF 文件
repeat past max_allowed_packet|mysql|select repeat('x', 1000000000) as code from goods|||4|的查询结果中有值被服务器按其限制截断或置空，无法打印！|
group_concat cut|mysql|select group_concat(repeat('y', 400000)) as code from goods|||4|group_concat_max_len|
server that never answers|mysql-silent||||4|数据源“mysql”无法连接，连接被拒绝或失败！|
error while rows arrive|mysql|with recursive c(n, s) as (select 1, cast('x' as char(10000000)) union all select n + 1, repeat(s, 2) from c where n < 40) select s as code from c|||4|数据源“mysql”的查询语句有误，无法运行！|
TABLE
)
ran=0
while IFS='|' read -r name source statement change stop want said notsaid; do
  [ -n "$name" ] || continue
  case $source in mysql*) [ -n "${KORVANT_TEST_MYSQL_PORT:-}" ] || continue ;; esac
  dir=$work/row$ran
  mkdir -p "$dir"
  case $source in
    sqlite | mysql) "$tool" single "$dir" "$source" 3 ${statement:+"$statement"} ;;
    mysql-silent) KORVANT_TEST_LABEL_MYSQL_PORT=$silent_port "$tool" single "$dir" mysql 3 ;;
    sqlite-range) "$tool" make "$dir" sqlite-range 3 ;;
    *) "$tool" file "$dir" "$source" "t.$source" ;;
  esac || fail "$name: the label could not be made"
  [ -z "$change" ] || $change "$dir" || fail "$name: the data could not be changed"
  "$korvant" -Print "$dir/label.kvz" 2>"$work/stderr" &
  pid=$!
  # KV_TIME_SCALE: how many times slower the build runs (a sanitized one).
  if [ -n "$stop" ]; then
    kv_catching_sigterm $pid
    sleep "$(awk "BEGIN { print $stop * ${KV_TIME_SCALE:-1} }")"
    kill -TERM $pid
  fi
  wait $pid
  status=$?
  said=${said//WORK/$dir}
  [ "$status" = "$want" ] || { cat "$work/stderr" >&2; fail "$name: exit status $status, expected $want"; }
  grep -qF -- "$said" "$work/stderr" || { cat "$work/stderr" >&2; fail "$name: \"$said\" is not said"; }
  if [ -n "$notsaid" ] && grep -qF -- "$notsaid" "$work/stderr"; then cat "$work/stderr" >&2; fail "$name: says \"$notsaid\""; fi
  if grep -qF "可打印记录数为0" "$work/stderr"; then cat "$work/stderr" >&2; fail "$name: said as no records"; fi
  # Each message once, its lines ended as the console's are.
  if grep -q $'\r' "$work/stderr"; then cat -A "$work/stderr" >&2; fail "$name: a line ends in CR LF"; fi
  repeated=$(grep -v '^QStandardPaths' "$work/stderr" | sort | uniq -d)
  [ -z "$repeated" ] || fail "$name: said more than once: $repeated"
  echo "ok: $name: $(tr '\r\n' '  ' <"$work/stderr")"
  ran=$((ran + 1))
done <<<"$rows"
[ $ran -ge 12 ] || fail "only $ran rows ran"

# A data source reader that is missing, cannot run, never answers, garbles
# its reply or is ended by a signal as the statement runs: the run names the
# reader, never the sound data file or the statement. The statement's bound
# is short only in the row it must end; in the others it is far above the
# moment the reader fails, so that a reader slow to start on a busy machine
# does not meet it first.
# NAME|READER SCRIPT ("" none; "-x" a reader that is not executable)|BOUND|SAID
readers=$(cat <<'TABLE'
missing reader||60|的数据读取程序出错，无法读取数据！
reader not executable|-x|60|的数据读取程序出错，无法读取数据！
reader that never answers|exec sleep 300|1|打开超时，已停止！
garbling reader|printf 'Z\001\000\000\000\001'; exec sleep 300|60|的数据读取程序出错，无法读取数据！
reader ended by a signal as the statement runs|printf 'Z\007\000\000\000\001\000\000\000\000\000\042'; head -c 1 >/dev/null; kill -SEGV $$|60|的数据读取程序出错，无法读取数据！
TABLE
)
mkdir -p "$work/reader" "$work/fake"
"$tool" single "$work/reader" sqlite 3 || fail "the reader label could not be made"
while IFS='|' read -r name script bound said; do
  rm -f "$work/fake/korvant-file-reader"
  if [ -n "$script" ]; then
    printf '#!/bin/sh\n%s\n' "${script#-x}" >"$work/fake/korvant-file-reader"
    [ "$script" = "-x" ] || chmod +x "$work/fake/korvant-file-reader"
  fi
  KORVANT_HELPER_DIR=$work/fake KORVANT_STATEMENT_SECONDS=$bound "$korvant" -Print "$work/reader/label.kvz" 2>"$work/stderr"
  status=$?
  [ "$status" = 4 ] || { cat "$work/stderr" >&2; fail "$name: exit status $status, expected 4"; }
  grep -qF -- "数据源“sqlite”$said" "$work/stderr" || { cat "$work/stderr" >&2; fail "$name: \"$said\" is not said"; }
  for wrong in 文件过大或已损坏 查询语句有误 可打印记录数为0; do
    if grep -qF "$wrong" "$work/stderr"; then cat "$work/stderr" >&2; fail "$name: says \"$wrong\""; fi
  done
  echo "ok: $name: $(tr '\r\n' '  ' <"$work/stderr")"
done <<<"$readers"
