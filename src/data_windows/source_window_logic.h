// What the file data source windows do without widgets: the file box's path
// against the label's folder, the record range group's rules, reading a
// source for its tables, fields, counts, previews and statements, and the
// end of OK (store the working copy or unbind, then refresh the designer).
#pragma once

#include <string>
#include <vector>

#include "data/access/ado_connection.h"
#include "model/common_records.h"
#include "model/data_source_settings.h"
#include "model/list.h"
#include "model/label_document.h"

namespace kv {

// Previews show at most this many rows, then "......" when more exist.
constexpr int kSourcePreviewRows = 20;

// A path typed into a file box: trimmed, resolved against the label file's
// folder by the print-time rule, and whether a file (not a folder) is there.
struct SourcePath {
  Text typed;     // trimmed, what OK stores
  Text resolved;  // GBK, what is opened
  std::string local;  // the resolved path as a local file name
  bool present = false;
};
SourcePath SourcePath_Of(LabelDocument& doc, const Text& boxText);
// Blanks (and tabs) at both ends removed.
Text SourceText_Trim(const Text& text);

// Translated texts the windows compose.
// "共: n 条记录".
Text SourceWindow_CountText(long long count);
// The file box's tip, naming an example file such as data.txt.
Text SourceWindow_TipText(const char* exampleFile);

// The record range group.
struct RangeCheck {
  enum Result { kNothingRead, kStartAboveEnd, kCounted } result = kNothingRead;
  long long count = 0;  // end - start + 1 for kCounted, truncated toward zero
};
RangeCheck Range_Check(int rowCount, const Text& start, const Text& end);
// The end box after leaving it: the limit replaces an end above it or below 1.
Text Range_LeaveEnd(const Text& end, int limit);
// The start box after leaving it: "1" replaces a start below 1.
Text Range_LeaveStart(const Text& start);
// A spinner step (+1 or -1): the end wraps to the limit above it or at 0,
// the start stays at 1 or above.
Text Range_SpinEnd(const Text& end, int step, int limit);
Text Range_SpinStart(const Text& start, int step);
// Stored form: "" for all records, else start "-" end as typed.
Text Range_Stored(const Text& start, const Text& end);
// A stored range split at its first "-".
void Range_Split(const Text& stored, Text& start, Text& end);

// The statement prefix of the record source text.
inline constexpr char kStatementPrefix[] = "sql|";

// Rows for a preview list: column titles and at most kSourcePreviewRows rows;
// more is true only when the source holds further rows.
struct SourcePreview {
  List<Text> columns;
  std::vector<std::vector<Text>> rows;
  bool more = false;
};

// A text or CSV file read as the text window shows it.
struct TextRead {
  bool opened = false;
  int rowCount = 0;
  List<Text> fieldNames;  // "字段 1", "字段 2", ... from the first line
  SourcePreview preview;
};
// The separator a split kind reads with (kind 4: other, kind 5: the group
// sizes lowered and made half-width).
Text TextSource_Separator(int delimiterKind, const Text& other, const Text& groups);
TextRead TextSource_Read(const SourcePath& path, int delimiterKind, const Text& separator);

// One database file as the Excel, Access, DBF, embedded-database and SQLite
// windows read it. Each window holds one; opening another file closes the
// first. A failed open leaves it closed: nothing else is ever shown.
class SourceReader {
 public:
  // kind: kSourceExcel, kSourceAccess, kSourceDbf, kSourceEdb or kSourceSqlite.
  // error: the reason to show when the open fails (translated).
  bool Open(int kind, const SourcePath& path, const Text& password, int dbfDriver, Text& error);
  void Close();
  bool IsOpen() const { return connection_.IsOpen(); }
  int kind() const { return kind_; }
  const Text& openedPath() const { return opened_; }

  // Sheets, tables (not views) or, for DBF and record files, the one table
  // named by the file.
  std::vector<Text> Tables();
  bool Fields(const Text& table, List<Text>& names);
  // -1 when the count cannot be read.
  long long Count(const Text& table);
  long long CountStatement(const Text& statement);
  // One column of a table, by 0-based position.
  bool PreviewColumn(const Text& table, int column, SourcePreview& out);
  // The user's statement, run as typed (that is its purpose).
  bool RunStatement(const Text& statement, SourcePreview& out);
  // Why the last statement failed: the engine's failure and words.
  BackendFailure LastFailure() const { return failure_; }
  const std::string& LastError() const { return error_; }

 private:
  Text TableSql(const Text& table) const;
  AdoConnection connection_;
  int kind_ = 0;
  Text opened_;
  BackendFailure failure_ = BackendFailure::kNone;
  std::string error_;
};

// What a data source window says when a statement it ran failed: the words
// a print of the current source object would say, with the engine's own;
// "" when the user stopped it (the wait said so).
Text SourceWindow_StatementFailure(LabelDocument& doc, BackendFailure why, const std::string& detail);

// The end of OK. Store: the working copy into the current object by the
// binding layer's one rule. Unbind: the current object's kind set to 0.
// Either way, unless the wizard runs, the binding lists are refilled, the
// bindings revalidated and one undo snapshot recorded.
void SourceWindow_Store(LabelDocument& doc, bool wizard);
void SourceWindow_Unbind(LabelDocument& doc, bool wizard);

// The settings of the current object when it has that kind, else null.
const DataSourceSettings* SourceWindow_StoredSettings(LabelDocument& doc, int kind);

}  // namespace kv
