#include "data/printtime/record_count.h"

#include "data/access/ado_recordset.h"
#include "data/access/text_table.h"
#include "data/printtime/connection_table.h"
#include "data/printtime/print_lookups.h"
#include "data/printtime/record_source.h"
#include "data/printtime/source_open.h"
#include "model/translation.h"
#include "platform/edb/edb.h"
#include "platform/files.h"
#include "platform/stop_request.h"

namespace kv {

namespace {

int Low32(std::int64_t n) {
  if (n < 0) return 0;
  return n > 2147483647 ? 2147483647 : int(n);
}

int CountAdo(LabelDocument& doc, const DataSourceSettings& d, const Text& statement, bool& failed, CountFailure& why) {
  AdoConnection connection;
  failed = true;
  if (!SourceOpen_Connect(LabelDocument_Folder(doc), connection, d)) {
    why.why = BackendFailure::kFailed;
    why.part = CountFailure::Part::kConnection;
    why.detail = connection.LastError();
    return 0;
  }
  // The statement itself first: wrapped in the count it would fail as a
  // syntax error instead of saying why it may not run.
  const bool stated = !statement.empty() && DataSource_TakesStatement(d.kind);
  if (stated) {
    why.why = connection.CheckStatement(statement);
    why.part = CountFailure::Part::kStatement;
    why.detail = connection.LastError();
    if (why.why != BackendFailure::kNone) return 0;
  }
  const Text query = SourceOpen_CountQuery(LabelDocument_Folder(doc), d, statement);
  int count = 0;
  if (!query.empty()) {
    AdoRecordset rs;
    rs.SetConnection(connection);
    failed = !rs.Open(query);
    if (!failed) count = Low32(rs.GetFieldInteger(0));
    why.why = rs.LastFailure();
    // Without a statement of the user's the query is the kind's own: on a
    // data file its failure is the file's, not a statement's.
    why.part = stated || DataSource_FileOf(d).empty() ? CountFailure::Part::kStatement : CountFailure::Part::kFile;
    why.detail = rs.LastError();
    rs.Close();
  }
  connection.Close();
  return count;
}

int CountText(LabelDocument& doc, const DataSourceSettings& d, bool& failed, CountFailure& why) {
  TextTable table;
  // The folder may open while its file is refused (too large, a field
  // beyond what a label uses): that file is unreadable, not empty.
  failed = !table.Open(DataPath_Resolve(LabelDocument_Folder(doc), d.text.filePath), TextSource_LineCheck(d));
  if (table.Stopped()) why.why = BackendFailure::kStopped;
  if (table.LongLineRefused()) why.part = CountFailure::Part::kLongField;
  const int n = failed ? 0 : table.CountRows();
  table.Close();
  return n;
}

}  // namespace

Text DataSource_FileOf(const DataSourceSettings& settings) {
  switch (settings.kind) {
    case kSourceText: return settings.text.filePath;
    case kSourceExcel: return settings.excel.filePath;
    case kSourceAccess: return settings.access.filePath;
    case kSourceDbf: return settings.dbf.filePath;
    case kSourceSqlite: return settings.sqlite.filePath;
    case kSourceEdb: return settings.edb.filePath;
    default: return {};
  }
}

namespace {

int CountMysql(LabelDocument& doc, const DataSourceSettings& d, const Text& statement, bool& failed, CountFailure& why) {
  failed = true;
  std::string error;
  auto db = SourceOpen_Mysql(d.mysql, &error);
  if (!db) {
    why.why = BackendFailure::kFailed;
    why.part = CountFailure::Part::kConnection;
    why.detail = error;
    return 0;
  }
  std::int64_t rows = 0;
  failed = !db->CountRows(SourceOpen_RecordQuery(LabelDocument_Folder(doc), d, statement), rows);
  // An error the server sends while the rows arrive is the statement's.
  why.why = db->LastFailure();
  why.part = CountFailure::Part::kStatement;
  why.detail = db->LastError();
  return failed ? 0 : Low32(rows);
}

int CountSqlite(LabelDocument& doc, const DataSourceSettings& d, const Text& statement, bool& failed, CountFailure& why) {
  failed = true;
  auto db = SourceOpen_Sqlite(LabelDocument_Folder(doc), d.sqlite, &why.detail);
  if (!db) return 0;
  if (!statement.empty() && !db->CheckStatement(statement)) {
    why.why = db->LastFailure();
    why.part = CountFailure::Part::kStatement;
    why.detail = db->LastError();
    return 0;
  }
  auto result = db->Query(SourceOpen_CountQuery(LabelDocument_Folder(doc), d, statement));
  why.why = db->LastFailure();
  why.detail = db->LastError();
  // A statement that fails as it runs (a value past one of the engine's
  // limits) fails on a sound file: the engine says kDamaged for a file
  // that is not.
  why.part = statement.empty() ? CountFailure::Part::kFile : CountFailure::Part::kStatement;
  failed = !result;
  if (!result || result->rows.empty() || result->rows[0].empty()) return 0;
  double n = 0;
  return result->rows[0][0].ToDouble(n) ? Low32(std::int64_t(n)) : 0;
}

// The count of a job's source: its records are run once into the job's
// entry, which the print then reads (no second run, no second reader).
int CountKept(LabelDocument& doc, SourceConnection& entry, const DataSourceSettings& d, const Text& statement,
              bool& failed, CountFailure& why) {
  failed = true;
  const bool quiet = entry.quiet;
  entry.quiet = true;
  const ReaderResult r = PrintData_OpenRecords(LabelDocument_Folder(doc), entry, d, statement);
  entry.quiet = quiet;
  if (r == ReaderResult::kOk) {
    failed = false;
    return Low32(entry.window.count);
  }
  const bool stated = !statement.empty() && DataSource_TakesStatement(d.kind);
  why.detail = entry.openDetail;
  if (entry.connectFailed) {
    // An SQLite file that does not open is the file's failure; a reader
    // that failed or an open that ran out of time is no fault of the file.
    const BackendFailure open = entry.openFailure;
    why.why = open == BackendFailure::kReader || open == BackendFailure::kTimedOut ? open
              : d.kind == kSourceSqlite                                             ? BackendFailure::kNone
                                                                                    : BackendFailure::kFailed;
    why.part = CountFailure::Part::kConnection;
    return 0;
  }
  why.why = entry.openFailure;
  // Without a statement of the user's the query is the kind's own: on a
  // data file its failure is the file's, not a statement's.
  why.part = stated || DataSource_FileOf(d).empty() ? CountFailure::Part::kStatement : CountFailure::Part::kFile;
  return 0;
}

}  // namespace

int DataSource_CountRecords(LabelDocument& doc, const DataSourceSettings& settings, CountFailure* failure,
                            SourceConnection* entry) {
  CountFailure why;
  if (failure) *failure = CountFailure();
  const RecordSource source = RecordSource_Of(settings);
  if (source.form == RecordSource::kRange) return source.RangeCount();
  const Text& statement = source.statement;
  bool failed = false;
  int count = 0;
  const int engine = SourceEngine_Of(settings.kind);
  if (entry && (engine == kEngineAdo || engine == kEngineMysql || engine == kEngineSqlite)) {
    count = CountKept(doc, *entry, settings, statement, failed, why);
  } else switch (settings.kind) {
    case kSourceText: count = CountText(doc, settings, failed, why); break;
    case kSourceMySql: count = CountMysql(doc, settings, statement, failed, why); break;
    case kSourceSqlite: count = CountSqlite(doc, settings, statement, failed, why); break;
    case kSourceExcel: case kSourceAccess: case kSourceSqlServer: case kSourceDbf: case kSourceEdb:
    case kSourceOracle: case kSourceDb2: case kSourceCustom:
      count = CountAdo(doc, settings, statement, failed, why);
      break;
    default: return 0;
  }
  if (!failure) return count;
  // A source that failed while a stop was asked for (its open, its count or
  // its statement ended by the stop) failed because of it, on every engine.
  if (failed && StopRequest_Pending()) why.why = BackendFailure::kStopped;
  if (why.why == BackendFailure::kStopped) {
    *failure = why;
    return count;
  }
  if (why.why == BackendFailure::kDamaged) {
    why.why = BackendFailure::kFailed;
    why.part = CountFailure::Part::kFile;
    why.file = TextPath_FileName(DataPath_Resolve(LabelDocument_Folder(doc), DataSource_FileOf(settings)));
  } else if (why.why == BackendFailure::kNone || why.why == BackendFailure::kFailed) {
    // A statement that is wrong is named as such; any other failure of a
    // data file that exists: it is too large or damaged; else the
    // connection's failure, with the engine's words.
    const Text file = DataSource_FileOf(settings);
    const bool unreadable = failed && !file.empty() && File_IsRegular(DataPath_Local(DataPath_Resolve(LabelDocument_Folder(doc), file)));
    const bool stated = failed && why.why == BackendFailure::kFailed && why.part == CountFailure::Part::kStatement;
    // A record file's wrong password is no damage: the connection is refused.
    const bool refused = settings.kind == kSourceEdb && why.part == CountFailure::Part::kConnection &&
                         why.detail == EdbEngine::kWrongPassword;
    if (refused) why.why = BackendFailure::kFailed;
    if (unreadable && !stated && !refused) {
      why.why = BackendFailure::kFailed;
      if (why.part != CountFailure::Part::kLongField) why.part = CountFailure::Part::kFile;
      why.file = TextPath_FileName(DataPath_Resolve(LabelDocument_Folder(doc), file));
    } else if (!failed || why.why != BackendFailure::kFailed) {
      why.why = BackendFailure::kNone;
    }
  }
  *failure = why;
  return count;
}

Text SourceFailure_Message(const CountFailure& failure) {
  const Text named = Tr("数据源“") + failure.source + Tr("”");
  const Text detail = failure.detail.empty() ? Text() : "\r\n(" + failure.detail + ")";
  switch (failure.why) {
    case BackendFailure::kFailed:
      switch (failure.part) {
        case CountFailure::Part::kFile: return failure.file.empty() ? Text() : Tr("文件过大或已损坏：") + failure.file + detail;
        case CountFailure::Part::kLongField:
          return named + Tr("的文件") + failure.file + Tr("中有字段值过长（超过1MB），无法读取！");
        case CountFailure::Part::kConnection: return named + Tr("无法连接，连接被拒绝或失败！") + detail;
        case CountFailure::Part::kStatement: return named + Tr("的查询语句有误，无法运行！") + detail;
      }
      return {};
    case BackendFailure::kRefused:
      return named + Tr("的查询语句被拒绝：只能运行一条读取数据的语句，不能修改数据或调用不允许的函数。") + detail;
    case BackendFailure::kTimedOut:
      if (failure.part == CountFailure::Part::kConnection) return named + Tr("打开超时，已停止！") + detail;
      return named + Tr("的查询语句运行超时，已停止！");
    case BackendFailure::kReader: return named + Tr("的数据读取程序出错，无法读取数据！") + detail;
    case BackendFailure::kTooLarge: return named + Tr("的查询结果过大，无法读取！");
    case BackendFailure::kDamaged: return named + Tr("的文件过大或已损坏，无法读取！") + detail;
    case BackendFailure::kCut: return named + Tr("的查询结果中有值被服务器按其限制截断或置空，无法打印！") + detail;
    default: return {};
  }
}

CountFailure DataSources_CountRecords(LabelDocument& doc, bool intoJob) {
  CountFailure first;
  if (!Print_CountVariableObjects(doc, nullptr, false)) return first;
  for (int i = 1; i <= doc.labelObjects.Count(); ++i) {
    LabelObject& o = *doc.labelObjects.At(i);
    if (o.body.kind != kKindDataSource) continue;
    CountFailure why;
    // A job's source is counted into its entry, the first of its name.
    SourceConnection* entry = nullptr;
    if (intoJob) {
      const int at = PrintData_FindConnection(o.caption);
      int same = 0;
      for (int j = 1; j <= i; ++j) {
        const LabelObject& other = *doc.labelObjects.At(j);
        if (other.body.kind == kKindDataSource && other.caption == o.caption) ++same;
      }
      if (same == 1) entry = PrintData_Connection(at);
    }
    const int count = DataSource_CountRecords(doc, o.body.dataSource(), &why, entry);
    o.body.dataSource().recordCount = count;
    doc.printSettings.quantity = count;
    if (why.why != BackendFailure::kNone && first.why == BackendFailure::kNone) {
      first = why;
      first.source = o.caption;
    }
    // A stop request ends the counting as it ends the job.
    if (why.why == BackendFailure::kStopped) break;
  }
  return first;
}

}  // namespace kv
