#!/bin/bash
# Whole-process benchmark of honest sources at the sizes users have, as a
# user prints them:  korvant -Print LABEL.kvz
# For each source a 2-up label bound to it prints every record to the
# PDF-file printer, at 1,000 records and at the full size:
#   SQLite  1,000,000 records (code, name, price; select code, name, price from goods)
#   CSV     200 MB (1,100,000 lines), read as a text source
#   .xlsx   a 43 MB workbook of 1,048,575 rows x 3 columns (a sheet's most, with its header)
#   text    a 20 MB CSV folder under "select * from [list.csv]" (text driver)
#   DBF     100,000 records
#   MariaDB 100,000 records (a server of run_with_mariadb.sh; left out without one)
#   Access  the Northwind database under a select that joins two of its tables
# Prints per run: exit status, wall seconds, the whole-process peak (the
# program and its reader children, resident memory summed, sampled from
# /proc every 5 ms by whole_process_peak.py), the largest single process,
# the most processes at once, and the pages printed (each page 2 labels).
#
#   bench/data/honest_sources_bench.sh [BUILD_DIR] [SOURCES...]
# SOURCES: any of sqlite csv xlsx text dbf mysql access (default all).
# KV_BENCH_SMALL=1 runs only the 1,000-record rows; KV_BENCH_SIZES="100000
# 200000" runs those sizes instead; KV_PEAK_PER_PROCESS=1 adds each process's
# own peak (the program, its readers) under its row. The folder of a run is
# removed after it (a full-size PDF is about 1.2 GB); df -h shows the disk.
# For MariaDB run it under tests/data/run_with_mariadb.sh.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
shift || true
sources=${*:-sqlite csv xlsx text dbf mysql access}
korvant=$build/src/app/korvant
tool=$build/tests/data/bound_label_tool
peak="python3 $here/whole_process_peak.py"
[ -x "$korvant" ] && [ -x "$tool" ] || { echo "build korvant and bound_label_tool first" >&2; exit 2; }
work=$(mktemp -d /tmp/kv-honest-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
export CUPS_SERVER=$work/no-server.sock HOME=$work QT_QPA_PLATFORM=offscreen KORVANT_STATE_DIR=$work \
  XDG_RUNTIME_DIR=$work/run
mkdir -p -m 700 "$work/run"
unset DISPLAY WAYLAND_DISPLAY PRINTER LPDEST

# The data files, written by Python: make.py KIND PATH N
cat >"$work/make.py" <<'EOF'
import os, sqlite3, struct, sys, zipfile
kind, path, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
pad = "x" * 160
def name(i): return "名称%d" % i
if kind == "sqlite":
    if os.path.exists(path): os.remove(path)
    db = sqlite3.connect(path)
    db.execute("create table goods(code text, name text, price real)")
    db.executemany("insert into goods values(?,?,?)", (("G%08d" % i, name(i), i * 0.01) for i in range(1, n + 1)))
    db.commit()
elif kind in ("csv", "text"):
    with open(path, "w", encoding="gbk", newline="") as f:
        if kind == "text": f.write("code,name,note\r\n")
        for i in range(1, n + 1): f.write("G%08d,%s,%s\r\n" % (i, name(i), pad))
elif kind == "dbf":
    fields = [("CODE", 10), ("NAME", 20), ("NOTE", 100)]
    length = 1 + sum(w for _, w in fields)
    header = 32 + 32 * len(fields) + 1
    with open(path, "wb") as f:
        f.write(struct.pack("<BBBBIHH20x", 3, 126, 1, 1, n, header, length))
        for fname, w in fields:
            f.write(struct.pack("<11sc4xBB14x", fname.encode(), b"C", w, 0))
        f.write(b"\r")
        for i in range(1, n + 1):
            rec = b" "
            for value, (_, w) in zip(("G%08d" % i, name(i), pad), fields):
                rec += value.encode("gbk")[:w].ljust(w)
            f.write(rec)
        f.write(b"\x1a")
elif kind == "xlsx":
    ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    z = zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED)
    z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/></Types>')
    z.writestr("xl/workbook.xml", '<?xml version="1.0"?><workbook %s xmlns:r="%s"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>' % (ns, rel))
    z.writestr("xl/_rels/workbook.xml.rels", '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/></Relationships>' % rel)
    with z.open("xl/sharedStrings.xml", "w", force_zip64=True) as f:
        f.write(('<?xml version="1.0"?><sst %s><si><t>code</t></si><si><t>name</t></si><si><t>price</t></si>' % ns).encode())
        for i in range(1, n + 1): f.write(("<si><t>%s 规格%012x 批%08x</t></si>" % (name(i), (i * 2654435761) % (1 << 48), (i * i * 7919) % (1 << 32))).encode())
        f.write(b"</sst>")
    with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as f:
        f.write(('<?xml version="1.0"?><worksheet %s><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>' % ns).encode())
        for i in range(1, n + 1):
            r = i + 1
            f.write(('<row r="%d"><c r="A%d" t="inlineStr"><is><t>G%08d-%010x</t></is></c><c r="B%d" t="s"><v>%d</v></c><c r="C%d"><v>%.6f</v></c></row>' % (r, r, i, (i * i * 40503) % (1 << 40), r, i + 2, r, ((i * 7907) % 100003) / 7.0)).encode())
        f.write(b"</sheetData></worksheet>")
    z.close()
EOF

# make KIND N DIR: the label and its data in DIR; prints the records expected.
make() {
  local kind=$1 n=$2 dir=$3
  mkdir -p "$dir"
  case $kind in
    sqlite)
      "$tool" single "$dir" sqlite 1 "select code, name, price from goods" >/dev/null
      python3 "$work/make.py" sqlite "$dir/goods.db" "$n" ;;
    csv)
      "$tool" single "$dir" csv 1 >/dev/null
      python3 "$work/make.py" csv "$dir/list.csv" "$n" ;;
    xlsx)
      "$tool" file "$dir" xls goods.xlsx >/dev/null
      python3 "$work/make.py" xlsx "$dir/goods.xlsx" "$n" ;;
    text)
      mkdir -p "$dir/data"
      python3 "$work/make.py" text "$dir/data/list.csv" "$n"
      "$tool" custom "$dir" "Driver={Microsoft Text Driver (*.txt; *.csv)};Dbq=$dir/data;" \
        "select * from [list.csv]" >/dev/null ;;
    dbf)
      python3 "$work/make.py" dbf "$dir/goods.dbf" "$n"
      "$tool" file "$dir" dbf goods.dbf >/dev/null ;;
    mysql)
      "$tool" single "$dir" mysql "$n" >/dev/null ;;
    access)
      cp /work/shared/fixtures/access/nwind.mdb "$dir/nwind.mdb"
      "$tool" custom "$dir" "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=$dir/nwind.mdb;" \
        "select o.OrderID as code, c.CompanyName as name from Orders o, Customers c" >/dev/null ;;
  esac
}

full() {
  case $1 in
    sqlite) echo 1000000 ;;
    xlsx) echo 1048575 ;;  # 43 MB: a sheet holds 1,048,576 rows
    csv) echo 1100000 ;;   # 200 MB of 183-byte lines
    text) echo 110000 ;;   # 20 MB
    dbf|mysql) echo 100000 ;;
    access) echo 0 ;;      # the database's own size
  esac
}

printf "%-7s %9s %7s %9s %10s %11s %6s %8s\n" source records status "wall (s)" "peak (MB)" "single (MB)" procs pages
for kind in $sources; do
  if [ "$kind" = mysql ] && [ -z "${KORVANT_TEST_MYSQL_PORT:-}" ]; then
    echo "mysql: no server (run under tests/data/run_with_mariadb.sh)"; continue
  fi
  sizes=${KV_BENCH_SIZES:-"1000 $(full "$kind")"}
  [ "$kind" = access ] && sizes=0
  [ -n "${KV_BENCH_SMALL:-}" ] && sizes=${sizes%% *}
  for n in $sizes; do
    dir=$work/$kind-$n
    make "$kind" "$n" "$dir"
    read -r status wall total single procs < <($peak "$korvant" -Print "$dir/label.kvz" 2>"$dir/stderr.txt")
    pages=$(pdfinfo "$dir/label.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
    printf "%-7s %9s %7s %9s %10s %11s %6s %8s\n" "$kind" "$n" "$status" "$wall" "$total" "$single" "$procs" "${pages:--}"
    [ "$status" = 0 ] || grep -v 'XDG_RUNTIME\|^  [0-9]' "$dir/stderr.txt" | sed 's/^/    /' | head -3
    [ -z "${KV_PEAK_PER_PROCESS:-}" ] || grep '^  [0-9]' "$dir/stderr.txt"
    rm -rf "$dir"
  done
done
