// Batch import and export: text files split by a separator, the first sheet
// of an Excel workbook and one table of an Access database into the batch
// grid (through the data access layer), and the checked rows of the grid,
// each as often as its 数量 says, out to a text file or an Excel workbook
// (.xls or .xlsx).
// Grid texts are GBK; paths are UTF-8.
#pragma once

#include <string>
#include <vector>

#include "model/common_records.h"
#include "batch/batch_grid.h"

namespace kv {

// The separator choice of the text settings window: "\r\n" (one record per
// line) and "" both mean no splitting.
bool BatchGen_SplitsLines(const Text& separator);

// The kind of file an import or export path names, by its extension in any case.
enum class BatchFileKind { kText, kExcel, kAccess, kUnknown };
BatchFileKind BatchGen_ImportKind(const std::string& path);
// Exports: ".txt", ".xls" and ".xlsx" only.
BatchFileKind BatchGen_ExportKind(const std::string& path);

// The result of an import or export: ok, or the translated message to show.
struct BatchTransfer {
  bool ok = false;
  Text message;
};

// Every line of a text file one row, split at every separator (none for
// BatchGen_SplitsLines); the columns grow to the widest line. Titles
// "字段" + n.
BatchTransfer BatchGen_ImportText(BatchGrid& grid, const std::string& path, const Text& separator);
// The first sheet of a workbook (.xls or .xlsx), titled by its field names.
BatchTransfer BatchGen_ImportExcel(BatchGrid& grid, const std::string& path);
// The tables of an Access database; false when it does not open.
bool BatchGen_ListAccessTables(const std::string& path, const Text& password, std::vector<Text>& tables);
BatchTransfer BatchGen_ReadAccessTable(BatchGrid& grid, const std::string& path, const Text& password,
                                       const Text& table);

// Lines of the checked rows, each copy one line: the data fields joined by
// the separator, CR LF after each.
std::string BatchGen_ExportLines(const BatchGrid& grid, const Text& separator);
BatchTransfer BatchGen_ExportText(const BatchGrid& grid, const std::string& path, const Text& separator);
// A workbook whose sheet "Sheet1" holds "字段" + n in row 1 and a row per
// exported copy below, every cell text: Excel 97-2003 for ".xls", else
// .xlsx. Refused, with a message that names the limit, beyond the format's
// rows (the title row counts) or columns, or for a text longer than a cell
// takes. Written beside the target and renamed over it.
BatchTransfer BatchGen_ExportExcel(const BatchGrid& grid, const std::string& path);

// "写出文件“path”成功！" / "...失败！" followed by why the file was not written.
Text BatchGen_WrittenMessage(const std::string& path, bool ok);

}  // namespace kv
