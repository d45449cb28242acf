/*
 * Moves data between the batch grid and text files, Excel workbooks and Access tables. An import
 * reads its whole source into memory, then sizes the grid once and fills it, marking each row
 * checked with one copy; a source that fails to open leaves the grid as it was. The exports share
 * one row filter and repeat a row by its copies. Excel exports are first measured against the
 * sheet limits, and then go to one of two writers chosen by extension. File paths are UTF-8, while
 * grid texts and messages are GBK.
 */
#include "batch/batch_transfer.h"

#include <xlsxwriter.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "data/access/ado_connection.h"
#include "data/access/ado_recordset.h"
#include "data/access/text_table.h"
#include "model/app_services.h"
#include "model/translation.h"
#include "platform/files.h"
#include "platform/text.h"
#include "batch/xls_workbook.h"

namespace kv {

namespace {

Text OpenFailed(const std::string& path) {
  return Tr("打开文件") + Tr("“") + Text_Utf8ToGbk(path) + Tr("”") + Tr("失败！");
}

// A name between "[" and "]" with every "]" inside doubled.
Text Bracketed(const Text& name) {
  Text out = "[";
  for (char c : name) {
    out.push_back(c);
    // A single "]" would end the bracketed name early in the select statement.
    if (c == ']') out.push_back(']');
  }
  return out + "]";
}

// The separator must not be empty: find would match at the same place forever, which is why
// callers ask BatchGen_SplitsLines first. Empty pieces are kept, so "a,,b" split at "," gives "a",
// "" and "b", and an empty line still gives one piece.
std::vector<Text> Split(const Text& line, const Text& separator) {
  std::vector<Text> pieces;
  std::size_t from = 0;
  for (std::size_t at; (at = line.find(separator, from)) != Text::npos; from = at + separator.size()) {
    pieces.push_back(line.substr(from, at - from));
  }
  pieces.push_back(line.substr(from));
  return pieces;
}

// Every row of an open recordset into the grid, titled by the field names.
void ReadRecordset(BatchGrid& grid, AdoRecordset& rs) {
  const int fields = rs.FieldCount();
  std::vector<Text> names;
  for (int i = 0; i < fields; ++i) names.push_back(rs.FieldName(i));
  // Records are collected first because the grid needs its final row count before it is filled.
  std::vector<std::vector<Text>> rows;
  for (rs.MoveFirst(); rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    std::vector<Text>& row = rows.emplace_back();
    for (int i = 0; i < fields; ++i) row.push_back(rs.GetFieldText(i));
  }
  // One row is added for the titles and two columns for the check mark and the copies: 5 records
  // of 3 fields make a grid of 6 rows and 5 columns.
  grid.Clear(static_cast<int>(rows.size()) + 1, fields + 2);
  BatchGen_SetGridHeaders(grid, &names);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int row = static_cast<int>(r) + 1;
    grid.SetChecked(row, true);
    grid.SetCell(row, 1, "1");
    for (int i = 0; i < fields; ++i) grid.SetCell(row, i + 2, std::move(rows[r][static_cast<std::size_t>(i)]));
  }
}

// Calls each(row, copies) for every grid row the exports write, in grid
// order: checked, with a positive 数量.
template <class Each>
void ForEachExportedRow(const BatchGrid& grid, Each&& each) {
  for (int r = 1; r < grid.RowCount(); ++r) {
    if (!grid.Checked(r)) continue;
    // A cell without a leading number reads as 0, so such a row is skipped just like one with zero
    // or negative copies.
    const std::int64_t copies = BatchGen_RowCopies(grid, r);
    if (copies > 0) each(r, copies);
  }
}

std::string LowerExtension(const std::string& path) { return Text_AsciiLower(Path_Extension(path)); }

}  // namespace

// An empty or "\r\n" separator means one column per line: an import keeps the line whole, and an
// export joins the columns with nothing between them.
bool BatchGen_SplitsLines(const Text& separator) { return !separator.empty() && separator != "\r\n"; }

BatchFileKind BatchGen_ImportKind(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == "txt" || ext == "csv") return BatchFileKind::kText;
  if (ext == "xls" || ext == "xlsx") return BatchFileKind::kExcel;
  if (ext == "mdb" || ext == "accdb") return BatchFileKind::kAccess;
  return BatchFileKind::kUnknown;
}

// Narrower than the import: csv, mdb and accdb can be read but give kUnknown here.
BatchFileKind BatchGen_ExportKind(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == "txt") return BatchFileKind::kText;
  if (ext == "xls" || ext == "xlsx") return BatchFileKind::kExcel;
  return BatchFileKind::kUnknown;
}

BatchTransfer BatchGen_ImportText(BatchGrid& grid, const std::string& path, const Text& separator) {
  TextTable table;
  if (!table.Open(Text_Utf8ToGbk(path))) return {false, OpenFailed(path)};
  const int n = table.CountRows();
  const bool split = BatchGen_SplitsLines(separator);
  std::vector<std::vector<Text>> lines;
  // A negative row count would turn into a huge unsigned size, hence the floor of 0.
  lines.reserve(static_cast<std::size_t>(std::max(n, 0)));
  // Starting at 1 gives even an empty file one data column.
  std::size_t widest = 1;
  for (int i = 1; i <= n; ++i) {
    Text line = table.ReadRow(i);
    if (split) {
      lines.push_back(Split(line, separator));
    } else {
      lines.push_back({std::move(line)});
    }
    widest = std::max(widest, lines.back().size());
  }
  table.Close();
  // The longest line sets the width. Lines of 2 and 4 pieces make 6 columns, and the shorter line
  // leaves its last two data cells empty.
  grid.Clear(static_cast<int>(lines.size()) + 1, static_cast<int>(widest) + 2);
  BatchGen_SetGridHeaders(grid);
  for (std::size_t r = 0; r < lines.size(); ++r) {
    const int row = static_cast<int>(r) + 1;
    grid.SetChecked(row, true);
    grid.SetCell(row, 1, "1");
    for (std::size_t k = 0; k < lines[r].size(); ++k) grid.SetCell(row, static_cast<int>(k) + 2, std::move(lines[r][k]));
  }
  return {true, Text()};
}

BatchTransfer BatchGen_ImportExcel(BatchGrid& grid, const std::string& path) {
  AdoConnection c;
  if (!c.OpenExcel(Text_Utf8ToGbk(path))) return {false, OpenFailed(path)};
  std::vector<std::string> sheets;
  c.ListTables(sheets, true);
  // A workbook without sheets counts as success and leaves the grid unchanged.
  if (sheets.empty()) return {true, Text()};  // nothing to import
  AdoRecordset rs;
  rs.SetConnection(c);
  // Only the first sheet listed is imported.
  if (!rs.Open("select * from " + Bracketed(sheets.front()))) return {false, OpenFailed(path)};
  ReadRecordset(grid, rs);
  rs.Close();
  c.Close();
  return {true, Text()};
}

bool BatchGen_ListAccessTables(const std::string& path, const Text& password, std::vector<Text>& tables) {
  // Emptied before the checks, so a false result leaves no tables from an earlier call.
  tables.clear();
  if (!File_IsRegular(path)) return false;
  AdoConnection c;
  if (!c.OpenAccess(Text_Utf8ToGbk(path), password)) return false;
  c.ListTables(tables, false);
  c.Close();
  return true;
}

BatchTransfer BatchGen_ReadAccessTable(BatchGrid& grid, const std::string& path, const Text& password,
                                       const Text& table) {
  AdoConnection c;
  if (!c.OpenAccess(Text_Utf8ToGbk(path), password)) return {false, Tr("Access 库打开失败！")};
  AdoRecordset rs;
  rs.SetConnection(c);
  if (!rs.Open("select * from " + Bracketed(table))) return {false, Tr("Access 库打开失败！")};
  ReadRecordset(grid, rs);
  rs.Close();
  c.Close();
  return {true, Text()};
}

// Builds the whole file in memory. Separators stand between columns and not after the last: cells
// "A" and "B" with separator "," and 2 copies give "A,B\r\n" twice.
std::string BatchGen_ExportLines(const BatchGrid& grid, const Text& separator) {
  const Text sep = BatchGen_SplitsLines(separator) ? separator : Text();
  std::string out;
  ForEachExportedRow(grid, [&](int r, std::int64_t copies) {
    Text line;
    for (int c = 2; c < grid.ColumnCount(); ++c) {
      if (c > 2) line += sep;
      line += grid.Cell(r, c);
    }
    line += "\r\n";
    for (; copies > 0; --copies) out += line;
  });
  return out;
}

Text BatchGen_WrittenMessage(const std::string& path, bool ok) {
  const Text said = Tr("写出文件") + Tr("“") + Text_Utf8ToGbk(path) + Tr("”") + Tr(ok ? "成功！" : "失败！");
  return ok ? said : said + File_WriteFailureCause(path);
}

BatchTransfer BatchGen_ExportText(const BatchGrid& grid, const std::string& path, const Text& separator) {
  bool ok = false;
  try {
    ok = File_WriteAtomically(path, BatchGen_ExportLines(grid, separator));
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  return {ok, BatchGen_WrittenMessage(path, ok)};
}

namespace {

// A count with its unit in a message: the digits between two texts.
Text Counted(const char* before, std::int64_t n, const char* after) {
  return Tr(before) + std::to_string(n) + Tr(after);
}

// Why the rows of a grid do not fit a sheet of the given size, or the
// empty text when they do. The title row takes one sheet row.
Text SheetRefusal(const BatchGrid& grid, std::int64_t maxRows, std::int64_t maxColumns) {
  // The tests run from the column count to the record total to the cell lengths, and the first one
  // that fails supplies the message.
  const int dataColumns = grid.ColumnCount() - 2;
  if (dataColumns < 1) return Tr("没有需要导出的数据！");
  if (dataColumns > maxColumns) {
    return Counted("导出的字段有", dataColumns, "列，") + Counted("超出工作表的", maxColumns, "列！");
  }
  std::int64_t records = 0;  // saturating: 数量 may be any 64-bit number
  ForEachExportedRow(grid, [&](int, std::int64_t copies) {
    // Comparing with the room left avoids the overflow that adding first could cause.
    records = copies > INT64_MAX - records ? INT64_MAX : records + copies;
  });
  // Equality is refused because of the title row: with maxRows 100, 99 records fit and 100 do not.
  if (records >= maxRows) {
    return Counted("导出的记录有", records, "行，") + Counted("加上标题行超出工作表的", maxRows, "行！");
  }
  Text refusal;
  ForEachExportedRow(grid, [&](int r, std::int64_t) {
    // The row walk cannot be broken off, so the test for an empty refusal turns later rows into
    // no-ops and keeps the first cell found.
    for (int c = 2; refusal.empty() && c < grid.ColumnCount(); ++c) {
      const std::size_t chars = Gbk_CharCount(grid.Cell(r, c));
      if (chars <= kXlsMaxCellChars) continue;
      // Grid row 1 is the first data row, so r needs no shift; column 2 is field 1, hence c - 1.
      refusal = Counted("第", r, "行") + Counted("字段", c - 1, "的文字有") +
                Counted("", static_cast<std::int64_t>(chars), "个字符，") +
                Counted("超出单元格的", static_cast<std::int64_t>(kXlsMaxCellChars), "个字符！");
    }
  });
  return refusal;
}

// Both workbook writers title their columns with this and not with the grid's header cells, so
// imported field names do not reach the workbook.
Text FieldTitle(int n) { return Tr("字段") + std::to_string(n); }

// The .xlsx workbook through libxlsxwriter, written beside the target and
// renamed over it.
bool WriteXlsx(const BatchGrid& grid, const std::string& path) {
  const int dataColumns = grid.ColumnCount() - 2;
  std::string temp = path + ".XXXXXX";
  // mkstemp fills in the X characters in place, so temp then holds the real name. Being in the
  // target's directory, the file can be renamed without crossing file systems.
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  // mkstemp creates the file for its owner alone; this lets others read the finished workbook.
  fchmod(fd, 0644);
  close(fd);
  lxw_workbook_options options = {};
  // In this mode the library flushes each row once a later one begins, so cells must be written in
  // ascending row order, as the loops below do.
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(temp.c_str(), &options);
  lxw_worksheet* sheet = book ? workbook_add_worksheet(book, "Sheet1") : nullptr;
  bool ok = sheet != nullptr;
  for (int n = 1; ok && n <= dataColumns; ++n) {
    const std::string title = Text_GbkToUtf8(FieldTitle(n));
    ok = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(n - 1), title.c_str(), nullptr) == LXW_NO_ERROR;
  }
  lxw_row_t row = 1;
  ForEachExportedRow(grid, [&](int r, std::int64_t copies) {
    // Converted once per grid row and reused for each copy.
    std::vector<std::string> fields;
    for (int c = 2; c < grid.ColumnCount(); ++c) fields.push_back(Text_GbkToUtf8(grid.Cell(r, c)));
    for (; ok && copies > 0; --copies, ++row) {
      for (std::size_t k = 0; ok && k < fields.size(); ++k) {
        if (fields[k].empty()) continue;
        ok = worksheet_write_string(sheet, row, static_cast<lxw_col_t>(k), fields[k].c_str(), nullptr) ==
             LXW_NO_ERROR;
      }
    }
  });
  // Closing writes the file and frees the workbook, so it must run even after an earlier error;
  // that is why it stands to the left of "&& ok".
  if (book) ok = workbook_close(book) == LXW_NO_ERROR && ok;
  std::error_code error;
  // The target is replaced only by a completely written workbook. On any failure the temporary
  // file is removed and an existing target stays.
  if (ok) {
    std::filesystem::rename(temp, path, error);
    ok = !error;
  }
  if (!ok) std::filesystem::remove(temp, error);
  return ok;
}

// The Excel 97-2003 workbook: GBK texts as the UTF-16 the format keeps.
bool WriteXls(const BatchGrid& grid, const std::string& path) {
  XlsTextSheet sheet("Sheet1");
  // Hands a text to the sheet and returns the number by which rows refer to it.
  const auto text = [&sheet](const Text& gbk) {
    std::string utf16;
    Text_Convert(gbk, "GBK", "UTF-16LE", utf16);
    return sheet.AddText(utf16);
  };
  std::vector<std::uint32_t> titles;
  for (int n = 1; n <= grid.ColumnCount() - 2; ++n) titles.push_back(text(FieldTitle(n)));
  sheet.AddRow(std::move(titles), 1);
  ForEachExportedRow(grid, [&](int r, std::int64_t copies) {
    std::vector<std::uint32_t> cells;
    for (int c = 2; c < grid.ColumnCount(); ++c) {
      const Text& cell = grid.Cell(r, c);
      cells.push_back(cell.empty() ? XlsTextSheet::kBlank : text(cell));
    }
    // The copies go along as a count, so the row is passed once however often it repeats.
    sheet.AddRow(std::move(cells), copies);
  });
  return Xls_WriteWorkbook(path, sheet);
}

}  // namespace

BatchTransfer BatchGen_ExportExcel(const BatchGrid& grid, const std::string& path) {
  const bool biff8 = LowerExtension(path) == "xls";
  // Checked before either writer starts, so a refusal leaves an existing file untouched. Any
  // extension other than xls is written as xlsx and measured by that format's limits.
  const Text refusal = biff8 ? SheetRefusal(grid, kXlsMaxRows, kXlsMaxColumns)
                             : SheetRefusal(grid, LXW_ROW_MAX, LXW_COL_MAX);
  if (!refusal.empty()) return {false, refusal};
  bool ok = false;
  try {
    ok = biff8 ? WriteXls(grid, path) : WriteXlsx(grid, path);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  return {ok, BatchGen_WrittenMessage(path, ok)};
}

}  // namespace kv
