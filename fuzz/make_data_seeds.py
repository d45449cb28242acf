#!/usr/bin/env python3
"""Writes the seeds of the data file fuzz targets into seeds/<target>/:
small DBF tables with memo files, .xlsx workbooks, GBK text tables and
record files, each in the layout its fuzz target expects."""
import io, os, sqlite3, struct, sys, tempfile, zipfile

here = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(here, "seeds", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def dbf(fields, records):
    header_length = 32 + 32 * len(fields) + 1
    record_length = 1 + sum(length for _, _, length in fields)
    h = struct.pack("<BBBBIHH20x", 0x83, 24, 1, 1, len(records), header_length, record_length)
    for name, kind, length in fields:
        h += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), length, 0)
    h += b"\r"
    for r in records:
        h += r
    return h + b"\x1a"


def dbf_seed(name, table, memo, fox):
    memo = memo or b""
    put("dbf", name, struct.pack("<H", len(table)) + table + (bytes([1 if fox else 0]) + memo[1:] if memo else b""))


table = dbf([("NAME", "C", 8), ("QTY", "N", 4), ("NOTE", "M", 10)],
            [b" apple   12         1", b"*pear     3         2", b" plum    -1          "])
dbt = bytearray(512 * 3)
dbt[0] = 0  # dBase III: the first byte is even
dbt[512:512 + 6] = b"memo1\x1a"
dbt[1024:1024 + 6] = b"memo2\x1a"
dbf_seed("dbase3_memo", table, bytes(dbt), False)
fpt = bytearray(64 * 3)
fpt[0] = 1
struct.pack_into(">HH", fpt, 4, 0, 64)
struct.pack_into(">II", fpt, 64, 1, 5)
fpt[72:77] = b"memo1"
dbf_seed("foxpro_memo", table, bytes(fpt), True)
dbf_seed("no_memo", dbf([("A", "C", 3), ("D", "D", 8), ("L", "L", 1)], [b" abc20111020T"]), b"", False)


def xlsx(sheet, shared=None, styles=None):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("xl/workbook.xml", '<workbook xmlns:r="r"><sheets><sheet name="S1" sheetId="1" r:id="rId1"/>'
                   '</sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>')
        z.writestr("xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheet + "</sheetData></worksheet>")
        if shared is not None:
            z.writestr("xl/sharedStrings.xml", "<sst>" + shared + "</sst>")
        if styles is not None:
            z.writestr("xl/styles.xml", styles)
    return out.getvalue()


put("xlsx", "typed", xlsx('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
                          '<row r="2"><c r="A2"><v>2.5</v></c><c r="B2" s="1"><v>40836</v></c>'
                          '<c r="C2" t="b"><v>1</v></c><c r="D2" t="inlineStr"><is><t>x</t></is></c></row>',
                          '<si><t>name</t></si><si><r><t>da</t></r><r><t>te</t></r><rPh><t>p</t></rPh></si>',
                          '<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>'))
put("xlsx", "sparse", xlsx('<row r="3"><c r="C3"><v>1</v></c></row><row><c><v>2</v></c></row>'))

put("text_table", "csv", b"\x00name,qty\r\n\"a,\"\"b\"\",c\",2\r\n\xb9\xfb,3\n")
put("text_table", "tabs", b"\x81a\tb\r\n1\t2\t3\r\n\r\n")
put("text_table", "gbk_comma", b"\x83\xc6\xbb\xa3\xac1\xa3\xac2\n\xc0\xe6\xa3\xac3")
put("text_table", "utf8_bom", b"\x80\xef\xbb\xbfname,qty\n\xe8\x8b\xb9\xe6\x9e\x9c,1\n")

with tempfile.TemporaryDirectory() as tmp:
    path = os.path.join(tmp, "a.edb")
    db = sqlite3.connect(path)
    db.executescript("""
        CREATE TABLE edb_info(name TEXT PRIMARY KEY, value TEXT NOT NULL);
        CREATE TABLE edb_fields(number INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL);
        CREATE TABLE edb_records(recno INTEGER PRIMARY KEY, f1, f2);
        INSERT INTO edb_info VALUES('format', 'korvant-edb'), ('version', '1');
        INSERT INTO edb_fields VALUES(1, 'name', 'text'), (2, 'qty', 'number');
        INSERT INTO edb_records VALUES(1, 'apple', 2), (3, 'pear', 3.5), (7, NULL, 'x');
    """)
    db.commit()
    db.execute("VACUUM")
    db.close()
    with open(path, "rb") as f:
        put("edb", "three_records", f.read())
