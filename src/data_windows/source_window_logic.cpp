/*
 * Turns what is typed into a file data source window into a checked path, a record range, text
 * rows or an open database, and finishes OK by storing or unbinding. A box text first goes through
 * SourcePath_Of, and its result feeds TextSource_Read or SourceReader::Open, which both stop early
 * when no file is present. SourceReader holds one connection together with the kind and path it
 * was opened with, and its table and statement calls need a successful Open first.
 * SourceWindow_Store and SourceWindow_Unbind change the document and then share Refresh, which the
 * wizard skips.
 */
#include "data_windows/source_window_logic.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "data/access/ado_recordset.h"
#include "data/access/connection_text.h"
#include "data/access/sql_text.h"
#include "data/access/text_table.h"
#include "data/binding/binding_lists.h"
#include "data/binding/data_source_store.h"
#include "data/printtime/record_count.h"
#include "data/printtime/record_source.h"
#include "interaction/edit_step.h"
#include "interaction/services.h"
#include "model/translation.h"
#include "platform/number_read.h"
#include "platform/text.h"
#include "variable/number_text.h"

namespace kv {

namespace {

// Line breaks do not count as blanks, so a trim leaves them in. A GBK trail byte starts at 0x40,
// so neither value can be half of a double-byte character.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

Text NumberText(long long n) { return std::to_string(n); }

}  // namespace

Text SourceText_Trim(const Text& text) {
  // The kept part is [a, b). Text made up of blanks alone moves a up to b, the second loop then
  // stops at once, and the result is empty.
  std::size_t a = 0, b = text.size();
  while (a < b && IsBlank(text[a])) ++a;
  while (b > a && IsBlank(text[b - 1])) --b;
  return text.substr(a, b - a);
}

SourcePath SourcePath_Of(LabelDocument& doc, const Text& boxText) {
  SourcePath p;
  p.typed = SourceText_Trim(boxText);
  // Callers tell "nothing typed" from "file not found" by typed being empty; present is false in
  // both cases.
  if (p.typed.empty()) return p;
  p.resolved = DataPath_Resolve(LabelDocument_Folder(doc), p.typed);
  p.local = DataPath_Local(p.resolved);
  struct stat st {};
  // Any stat failure, not just a missing file, leaves present false, and st is looked at only
  // after stat succeeded.
  p.present = ::stat(p.local.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  return p;
}

Text SourceWindow_CountText(long long count) {
  return Tr("共: ") + NumberText(count) + Tr(" 条记录");
}

Text SourceWindow_TipText(const char* exampleFile) {
  // The name is converted first so that it joins GBK text. Lang_Translate is then handed the whole
  // sentence, file name included, not its pieces.
  const Text file = Text_Utf8ToGbk(exampleFile);
  return Tr("可以给相对路径，表示与标签文件同一目录。") + "\r\n" + Tr("如：") + "\"" + file +
         "\"" + Lang_Translate(Text_Utf8ToGbk("表示标签文件目录下的") + file + Text_Utf8ToGbk("文件。")) + "\r\n" +
         Tr("如：") + "\"aaa\\" + file + "\"" +
         Lang_Translate(Text_Utf8ToGbk("表示标签文件目录下aaa文件夹下的") + file + Text_Utf8ToGbk("文件。"));
}

// The ends are compared with each other, not with rowCount, which only tells whether anything was
// read. "3" and "10" give 10 - 3 + 1 = 8, equal ends give 1, and "1.5" with "3" gives 2.5, cut to
// 2.
RangeCheck Range_Check(int rowCount, const Text& start, const Text& end) {
  RangeCheck r;
  if (rowCount == 0) return r;
  const double s = Number_ReadTyped(start), e = Number_ReadTyped(end);
  if (e < s) {
    r.result = RangeCheck::kStartAboveEnd;
    return r;
  }
  r.result = RangeCheck::kCounted;
  r.count = static_cast<long long>(std::trunc(e - s + 1));
  return r;
}

// With a limit of 50, "80" and "-3" both become "50", while "20" comes back exactly as typed. A
// limit of 0 turns any number into "0".
Text Range_LeaveEnd(const Text& end, int limit) {
  const double e = Number_ReadTyped(end);
  return e > limit || e <= 0 ? NumberText(limit) : end;
}

// There is no upper bound here: a start above the end is left standing and shows up in Range_Check
// as kStartAboveEnd.
Text Range_LeaveStart(const Text& start) { return Number_ReadTyped(start) < 1 ? Text("1") : start; }

// The fraction is dropped before the step, so "7.9" and +1 give "8". With a limit of 50, stepping
// up from 50 gives 51 and returns to "50"; stepping down from 1 gives 0 and wraps to "50".
Text Range_SpinEnd(const Text& end, int step, int limit) {
  const long long e = static_cast<long long>(Number_ReadTyped(end)) + step;
  return e > limit || e == 0 ? NumberText(limit) : NumberText(e);
}

// Unlike the end, the start does not wrap: "1" and -1 give 0, which becomes "1" again.
Text Range_SpinStart(const Text& start, int step) {
  const long long s = static_cast<long long>(Number_ReadTyped(start)) + step;
  return s < 1 ? Text("1") : NumberText(s);
}

// The dash is added even when both texts are empty, so a caller that means all records must store
// an empty text instead of calling this.
Text Range_Stored(const Text& start, const Text& end) { return start + "-" + end; }

// "3-10" gives "3" and "10"; "5" has no dash and gives "5" and an empty end; an empty text empties
// both. stored must not be the same object as start, because start is written before the second
// part is cut out.
void Range_Split(const Text& stored, Text& start, Text& end) {
  const std::size_t dash = stored.find('-');
  start = stored.substr(0, dash);
  end = dash == Text::npos ? Text() : stored.substr(dash + 1);
}

// For kind 5 the result is the list of group sizes, not a separator, so TextSource_SplitLine needs
// the kind along with it. Kind 0, one record per line, and unknown kinds give an empty text.
Text TextSource_Separator(int delimiterKind, const Text& other, const Text& groups) {
  switch (delimiterKind) {
    case 1: return " ";
    case 2: return "/";
    case 3: return ",";
    case 4: return other;
    case 5: {
      Text lowered = groups;
      // The cast is needed because GBK bytes can be negative as char, and std::tolower is
      // undefined for such values.
      for (char& c : lowered) c = char(std::tolower(static_cast<unsigned char>(c)));
      return Text_ToHalfWidth(lowered);
    }
    case 6: return "\t";
    default: return {};
  }
}

TextRead TextSource_Read(const SourcePath& path, int delimiterKind, const Text& separator) {
  TextRead r;
  if (!path.present) return r;
  TextTable table;
  r.opened = table.Open(path.resolved);
  // A file that fails to open goes on with 0 rows: the preview gets its number column, no field
  // names and no rows.
  r.rowCount = r.opened ? table.CountRows() : 0;
  r.preview.columns.Append(Tr("序号"));
  const int shown = std::min(r.rowCount, kSourcePreviewRows);
  for (int i = 1; i <= shown; ++i) {
    const List<Text> pieces = TextSource_SplitLine(table.ReadRow(i), separator, delimiterKind);
    if (i == 1) {
      // The first line fixes the fields for the whole file. Even a line that splits into nothing
      // gives one field, so a file with rows has at least one name.
      const int n = std::max(1, int(pieces.Count()));
      for (int j = 1; j <= n; ++j) {
        const Text name = Tr("字段") + " " + NumberText(j);
        r.fieldNames.Append(name);
        r.preview.columns.Append(name);
      }
    }
    std::vector<Text> row{NumberText(i)};
    // If the first line has 3 pieces, a later line with 5 loses its last 2, and a line with 2
    // simply gives a shorter row.
    for (int j = 1; j <= pieces.Count() && j <= r.fieldNames.Count(); ++j) row.push_back(*pieces.At(j));
    r.preview.rows.push_back(std::move(row));
  }
  // 20 rows fit the preview exactly and leave more false; the 21st sets it.
  r.preview.more = r.rowCount > kSourcePreviewRows;
  table.Close();
  return r;
}

bool SourceReader::Open(int kind, const SourcePath& path, const Text& password, int dbfDriver, Text& error) {
  // Closing first means that each failure below leaves the reader closed, not still showing the
  // previous file.
  Close();
  error.clear();
  if (!path.present) {
    error = Tr("文件打开失败！请检查文件路径是否正确。");
    return false;
  }
  Text text;
  // The quoted path serves the connection texts put together here. DBF is the exception: its
  // helper gets the path unquoted, with the driver choice.
  const Text file = ConnectionText_Quote(path.resolved);
  switch (kind) {
    case kSourceExcel: text = AdoConnection::ExcelText(file); break;
    case kSourceAccess:
      // The Access reader opens a database without checking its password:
      // a typed password could not be honoured, so the file is refused.
      if (!password.empty()) {
        error = Tr("无法校验 Access 数据库的密码，数据库未打开。");
        return false;
      }
      text = AdoConnection::AccessText(file, "");
      break;
    case kSourceDbf: text = DataSource_DbfConnectionText(path.resolved, dbfDriver); break;
    case kSourceEdb: text = AdoConnection::EdbText(file, ConnectionText_Quote(password)); break;
    case kSourceSqlite: text = "Provider=SQLite;Data Source=" + file; break;
    default: break;
  }
  // An unknown kind leaves text empty and is refused here without trying the connection.
  if (text.empty() || !connection_.OpenWithMode(text, kAdoModeRead)) {
    connection_.Close();
    if (error.empty()) error = Tr("数据库打开失败！");
    return false;
  }
  // Set only after the open succeeded, because Tables and TableSql choose their behaviour by kind_
  // and opened_.
  kind_ = kind;
  opened_ = path.resolved;
  return true;
}

void SourceReader::Close() {
  if (connection_.IsOpen()) connection_.Close();
  kind_ = 0;
  opened_.clear();
}

// Depends on kind_, so the result means something only between a successful Open and the next
// Close.
Text SourceReader::TableSql(const Text& table) const {
  // The record file's table is named by its file name, bracketed as the
  // file engines take it.
  if (kind_ == kSourceEdb) return Sql_QuoteIdentifier(table, SqlDialect::kBrackets);
  return DataSource_TableSql(table, kind_);
}

std::vector<Text> SourceReader::Tables() {
  std::vector<Text> names;
  if (!IsOpen()) return names;
  // These two kinds are not asked for a list: the opened file itself stands for the one table.
  if (kind_ == kSourceDbf || kind_ == kSourceEdb) {
    names.push_back(TextPath_FileName(opened_));
    return names;
  }
  connection_.ListTables(names, kind_ == kSourceExcel);
  // SQLite names are put in byte order; the other kinds keep the order ListTables gave.
  if (kind_ == kSourceSqlite) std::sort(names.begin(), names.end());
  return names;
}

bool SourceReader::Fields(const Text& table, List<Text>& names) {
  // Cleared before any check, so a false result goes with an empty list.
  names.Clear();
  if (!IsOpen() || table.empty()) return false;
  AdoRecordset rs;
  rs.SetConnection(connection_);
  // Just the column names are wanted. SQLite is told to return no rows; for the other kinds the
  // plain select is opened and no row is read here.
  if (!rs.Open("select * from " + TableSql(table) + (kind_ == kSourceSqlite ? " limit 0" : ""))) return false;
  for (int i = 0; i < rs.FieldCount(); ++i) names.Append(rs.FieldName(i));
  rs.Close();
  return true;
}

namespace {

long long CountOf(AdoConnection& c, const Text& statement) {
  AdoRecordset rs;
  rs.SetConnection(c);
  if (!rs.Open(statement)) return -1;
  // -1 covers both a failed statement and a result without a row, so 0 is a real count of an empty
  // table.
  const long long n = rs.Eof() ? -1 : static_cast<long long>(rs.GetFieldInteger(0));
  rs.Close();
  return n;
}

// Up to kSourcePreviewRows rows of an open recordset, and whether more follow.
void TakeRows(AdoRecordset& rs, const std::vector<int>& columns, SourcePreview& out) {
  // An empty recordset has no first row to move to, hence the test.
  if (!rs.Eof()) rs.MoveFirst();
  while (!rs.Eof()) {
    // Tested before a row is taken: being here with 20 rows kept proves that a 21st exists, so
    // more needs no separate count.
    if (int(out.rows.size()) == kSourcePreviewRows) {
      out.more = true;
      break;
    }
    std::vector<Text> row;
    for (int c : columns) row.push_back(rs.GetFieldText(c));
    out.rows.push_back(std::move(row));
    rs.MoveNext();
  }
}

}  // namespace

long long SourceReader::Count(const Text& table) {
  if (!IsOpen() || table.empty()) return -1;
  return CountOf(connection_, "select count(*) from " + TableSql(table));
}

long long SourceReader::CountStatement(const Text& statement) {
  if (!IsOpen()) return -1;
  // The statement runs as a subquery, so text the engine accepts alone but not inside parentheses
  // gives -1.
  return CountOf(connection_, "select count(*) from (" + statement + ")");
}

bool SourceReader::PreviewColumn(const Text& table, int column, SourcePreview& out) {
  out = SourcePreview{};
  if (!IsOpen() || table.empty()) return false;
  AdoRecordset rs;
  rs.SetConnection(connection_);
  if (!rs.Open("select * from " + TableSql(table))) return false;
  // The position can be checked only now, when the open recordset knows its field count. It counts
  // the same "select *" columns that Fields lists.
  if (column < 0 || column >= rs.FieldCount()) {
    rs.Close();
    return false;
  }
  out.columns.Append(rs.FieldName(column));
  TakeRows(rs, {column}, out);
  rs.Close();
  return true;
}

bool SourceReader::RunStatement(const Text& statement, SourcePreview& out) {
  out = SourcePreview{};
  if (!IsOpen()) return false;
  AdoRecordset rs;
  rs.SetConnection(connection_);
  if (!rs.Open(statement)) {
    // Written only when a run fails and kept through later successes, so LastFailure and LastError
    // belong to the moment right after a failed run.
    failure_ = rs.LastFailure();
    error_ = rs.LastError();
    return false;
  }
  std::vector<int> all;
  for (int i = 0; i < rs.FieldCount(); ++i) {
    out.columns.Append(rs.FieldName(i));
    all.push_back(i);
  }
  TakeRows(rs, all, out);
  rs.Close();
  return true;
}

namespace {

void Refresh(LabelDocument& doc, bool wizard) {
  // The wizard does its own refill in one step at the end, so a window it runs must not add
  // another.
  if (wizard) return;
  EditStep_Label(doc,
                 [&doc] {
                   DataBind_FillCombos(doc, 0);
                   DataBind_Revalidate(doc);
                   return true;
                 },
                 {.focusCanvas = false});
}

}  // namespace

void SourceWindow_Store(LabelDocument& doc, bool wizard) {
  DataSource_StoreWorkingCopy(doc);
  Refresh(doc, wizard);
}

void SourceWindow_Unbind(LabelDocument& doc, bool wizard) {
  DataSource_Disconnect(doc);
  Refresh(doc, wizard);
}

Text SourceWindow_StatementFailure(LabelDocument& doc, BackendFailure why, const std::string& detail) {
  // An empty text tells the caller to show nothing.
  if (why == BackendFailure::kStopped) return {};
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  const Text cause = SourceFailure_Message(
      {why == BackendFailure::kNone ? BackendFailure::kFailed : why, o ? o->caption : Text(), {}, detail,
       CountFailure::Part::kStatement});
  return cause.empty() ? Tr("执行Sql语句错误！") : cause;
}

// The pointer leads into the object in the document: the caller does not own it, and it must not
// outlive that object. A data source of another kind also gives null, so a window opened for a new
// kind starts without old settings.
const DataSourceSettings* SourceWindow_StoredSettings(LabelDocument& doc, int kind) {
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (!o || o->body.kind != kKindDataSource || o->body.dataSource().kind != kind) return nullptr;
  return &o->body.dataSource();
}

}  // namespace kv
