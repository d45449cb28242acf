"""Writes the .xls workbook the data access tests read back: one sheet of
names (GBK-representable Chinese text), amounts, dates and flags."""
import datetime
import sys

import xlwt

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("货品")
dates = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm")
for col, title in enumerate(["名称", "数量", "日期", "有货"]):
    sheet.write(0, col, title)
rows = [
    ("苹果", 2.5, datetime.datetime(2011, 10, 20, 8, 5), True),
    ("梨", 4, datetime.datetime(2011, 10, 21), False),
]
for r, (name, amount, when, flag) in enumerate(rows, start=1):
    sheet.write(r, 0, name)
    sheet.write(r, 1, amount)
    sheet.write(r, 2, when, dates)
    sheet.write(r, 3, flag)
book.add_sheet("Empty")
book.save(sys.argv[1])
