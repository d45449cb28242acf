#include "data/access/text_table.h"

#include <cmath>

#include "data/access/file_engines.h"
#include "data/access/sql_text.h"
#include "platform/text.h"

namespace kv {

namespace {

// Position just past the last separator, or 0.
std::size_t AfterLastSeparator(const std::string& path) {
  std::size_t after = 0;
  for (std::size_t i = 0; i < path.size();) {
    std::size_t len = Gbk_CharLength(path, i);
    if (len == 1 && (path[i] == '\\' || path[i] == '/')) after = i + 1;
    i += len;
  }
  return after;
}

}  // namespace

std::string TextPath_FileName(const std::string& path) { return path.substr(AfterLastSeparator(path)); }
std::string TextPath_Folder(const std::string& path) { return path.substr(0, AfterLastSeparator(path)); }

std::string TextTable::ConnectionTextFor(const std::string& folder) {
  // One column named tessaly, no header, split at a character that text
  // never holds: every line arrives whole.
  return "Driver={Microsoft Text Driver (*.txt; *.csv)};Dbq=" + folder +
         ";Extensions=asc,csv,tab,txt;Persist Security Info=False;ColNameHeader=False;Format=Delimited(" +
         kWholeLineSeparator + ");"
         "MaxScanRows=0;CharacterSet=ANSI;Col1=tessaly LongChar";
}

bool TextTable::Open(const std::string& path) {
  fileName_ = TextPath_FileName(path);
  folder_ = TextPath_Folder(path);
  if (!connection_.OpenWithMode(ConnectionTextFor(folder_))) return false;
  recordset_.SetConnection(connection_);
  return recordset_.Open("select * from " + Sql_QuoteIdentifier(fileName_, SqlDialect::kBrackets));
}

void TextTable::Close() {
  recordset_.Close();
  connection_.Close();
}

int TextTable::CountRows() {
  AdoRecordset count;
  count.SetConnection(connection_);
  if (!count.Open("select count(*) from " + Sql_QuoteIdentifier(fileName_, SqlDialect::kBrackets))) return 0;
  auto n = count.GetFieldInteger(0);
  count.Close();
  return static_cast<int>(n);
}

int TextTable::FieldCount() { return recordset_.FieldCount(); }

std::string TextTable::ReadRow(int row) {
  if (!recordset_.Move(row - 1, 1)) return {};
  return recordset_.GetFieldValueText(0);
}

bool TextTable::IsOpen() const { return connection_.IsOpen(); }

std::string DelimitedText::ConnectionTextFor(const std::string& folder, const std::string& separator) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder + ";Extended Properties=\"text;HDR=No;FMT=Delimited(" +
         separator + ")\"";
}

std::string DelimitedText::SumStatement(const std::string& column, const std::string& fileName,
                                        const std::string& statement) {
  std::string sum = "select SUM(" + Sql_QuoteIdentifier(column, SqlDialect::kBrackets) + ") from ";
  if (statement.empty()) return sum + Sql_QuoteIdentifier(fileName, SqlDialect::kBrackets);
  return sum + "(" + statement + ")";
}

bool DelimitedText::Open(const std::string& path, std::string& separator) {
  fileName_ = TextPath_FileName(path);
  folder_ = TextPath_Folder(path);
  if (separator.empty()) separator = " ";
  if (!connection_.OpenWithMode(ConnectionTextFor(folder_, separator))) return false;
  return recordset_.SetConnection(connection_);
}

std::int64_t DelimitedText::SumColumn(const std::string& column, const std::string& statement) {
  if (!recordset_.Open(SumStatement(column, fileName_, statement))) return 0;
  double sum = recordset_.GetFieldDouble(0);
  recordset_.Close();
  if (!std::isfinite(sum) || std::fabs(sum) >= 9.2e18) return 0;
  return static_cast<std::int64_t>(std::trunc(sum));
}

bool DelimitedText::Close() { return connection_.Close(); }

}  // namespace kv
