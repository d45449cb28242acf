#!/usr/bin/python3
# Prints the first sheet of an .xls workbook as read by xlrd: the sheet's
# name on the first line, then one line per row, cells joined by tabs
# (tab, newline and backslash inside a cell escaped). Exits 2 when a cell is
# neither text nor empty, 1 when xlrd refuses the file.
import sys

import xlrd

try:
    book = xlrd.open_workbook(sys.argv[1], logfile=sys.stderr, verbosity=0)
except Exception as e:  # noqa: BLE001 - any refusal is a failed read
    print(e, file=sys.stderr)
    sys.exit(1)
sheet = book.sheet_by_index(0)
out = [sheet.name]
for r in range(sheet.nrows):
    cells = []
    for cell in sheet.row(r):
        if cell.ctype not in (xlrd.XL_CELL_TEXT, xlrd.XL_CELL_EMPTY):
            print("cell %d,%d is of type %d" % (r, len(cells), cell.ctype), file=sys.stderr)
            sys.exit(2)
        cells.append(cell.value.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n"))
    out.append("\t".join(cells))
sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))
