/*
 * Turns a source's stored settings into what opening and reading it needs: which records to take,
 * where the file lies, how to connect, how to name the table and how to cut a text line into
 * fields. The kind number steers nearly every choice, and the functions share no changing state.
 * Record selection runs from the kind's settings text through RecordSource_Parse to a
 * RecordSource. File paths go through DataPath_Resolve before DataPath_Local makes a local name of
 * them, and the field size check uses the same splitter as TextSource_SplitLine.
 */
#include "data/printtime/record_source.h"

#include <filesystem>

#include <cctype>
#include <cmath>
#include <string_view>

#include "data/access/ado_value.h"
#include "data/access/connection_text.h"
#include "data/access/file_engines.h"
#include "data/access/sql_text.h"
#include "model/app_services.h"
#include "platform/number_read.h"
#include "platform/text.h"
#include "variable/text_segment.h"

namespace kv {

namespace {

// Returned by reference for an unknown kind, so it has to outlive the call.
const Text kNoText;

// Cuts toward zero and limits the number to plus or minus 2000000000, since converting a double
// beyond int's range is undefined. Infinity and NaN both become the upper limit.
int ClampedNumber(const Text& text) {
  const double v = Number_ReadTyped(text);
  if (!std::isfinite(v) || v > 2e9) return 2000000000;
  if (v < -2e9) return -2000000000;
  return int(v);
}

bool PlainName(const Text& name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (!(std::isalnum(c) || c == '_' || c == '$' || c == '#' || c == '.' || c >= 0x80)) return false;
  }
  return true;
}

// Folder of a path with its separator (Path_Directory with the separator kept).
Text FolderOf(const Text& path) { return Path_Directory(path, 0); }

}  // namespace

int RecordSource::RangeCount() const {
  if (form != kRange) return -1;
  // Range 3-7 gives 5 and range 7-3 gives 0. The limits set in parsing keep this arithmetic within
  // int.
  return last >= first ? last - first + 1 : 0;
}

bool DataSource_TakesStatement(int kind) {
  return kind != kSourceText && kind != kSourceEdb && kind != kSourceDbf && kind >= kSourceText && kind <= kSourceCustom;
}

const Text& DataSource_RecordSourceText(const DataSourceSettings& settings) {
  switch (settings.kind) {
    case kSourceText: return settings.text.range;
    case kSourceExcel: return settings.excel.rangeOrStatement;
    case kSourceAccess: return settings.access.rangeOrStatement;
    case kSourceMySql: return settings.mysql.rangeOrStatement;
    case kSourceSqlServer: return settings.sqlServer.rangeOrStatement;
    case kSourceEdb: return settings.edb.range;
    case kSourceDbf: return settings.dbf.range;
    case kSourceOracle: return settings.oracle.rangeOrStatement;
    case kSourceSqlite: return settings.sqlite.rangeOrStatement;
    case kSourceDb2: return settings.db2.rangeOrStatement;
    case kSourceCustom: return settings.custom.rangeOrStatement;
    default: return kNoText;
  }
}

// Empty text means all records. The statement marker is looked for before the dash, because a
// statement may itself contain one.
RecordSource RecordSource_Parse(const Text& text, int kind) {
  RecordSource r;
  if (text.empty()) return r;
  const std::size_t sql = text.find("sql|");
  // The marker may stand anywhere, and the text before it is dropped. Kinds that take no statement
  // fall through and have the same text read as a range.
  if (sql != Text::npos && DataSource_TakesStatement(kind)) {
    r.form = RecordSource::kStatement;
    r.statement = text.substr(sql + 4);
    return r;
  }
  r.form = RecordSource::kRange;
  const std::size_t dash = text.find('-');
  r.first = ClampedNumber(text.substr(0, dash));
  // Without a dash the end is 0, so "5" gives the empty range 5 to 0, not record 5 alone.
  r.last = dash == Text::npos ? 0 : ClampedNumber(text.substr(dash + 1));
  if (r.first < 1) r.first = 1;
  return r;
}

RecordSource RecordSource_Of(const DataSourceSettings& settings) {
  return RecordSource_Parse(DataSource_RecordSourceText(settings), settings.kind);
}

Text DataPath_Resolve(const std::string& folder, const Text& stored) {
  if (stored.find(':') != Text::npos || (!stored.empty() && stored[0] == '/')) return stored;
  if (folder.empty()) return stored;
  // The folder is converted to GBK before joining so that the result has one encoding: folder
  // /labels and stored a.csv give /labels/a.csv.
  return Text_Utf8ToGbk(folder.back() == '/' ? folder : folder + '/') + stored;
}

std::string DataPath_Local(const Text& resolved) { return ConnectionText_LocalPath(resolved); }

Text DataSource_DbfConnectionText(const Text& resolvedPath, int driver) {
  // A DBF folder acts as the database and its files as the tables, so drivers 0 to 3 get the
  // folder; driver 4 gets the file's own path.
  const Text folder = ConnectionText_Quote(FolderOf(resolvedPath));
  switch (driver) {
    case 0:
      return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder +
             ";Extended Properties=dBASE IV;User ID=Admin;Password=;";
    case 1: return "Driver={Microsoft Visual FoxPro Driver};UID=;PWD=;SourceType=DBF;SourceDB=" + folder + ";";
    case 2: return "ODBC;DefaultDir=" + folder + ";DRIVER=Driver do Microsoft dBase (*.dbf);DriverId=533;";
    case 3: return "Driver={Microsoft dBASE Driver (*.dbf)};DriverID=277;Dbq=" + folder + ";";
    case 4:
      return "Driver={Microsoft Visual FoxPro Driver};SourceType=DBF;SourceDB=" + ConnectionText_Quote(resolvedPath) +
             ";Exclusive=No;Collate=Machine;NULL=NO;DELETED=NO;BACKGROUNDFETCH=NO";
    default: return {};
  }
}

Text DataSource_OracleConnectionText(const OracleSourceSettings& s) {
  // A server of nothing but spaces counts as none: database ORCL alone stays ORCL, and with server
  // srv it becomes ORCL_srv.
  const bool blankServer = s.server.find_first_not_of(' ') == Text::npos;
  const Text ds = ConnectionText_Quote(blankServer ? s.database : s.database + "_" + s.server);
  const Text user = ConnectionText_Quote(s.user);
  const Text password = ConnectionText_Quote(s.password);
  switch (s.provider) {
    case 0: return "Provider=msdaora.1;Data Source=" + ds + ";User ID=" + user + ";Password=" + password + ";";
    case 1:
      return "Provider=MSDAORA.1;Password=" + password + ";User ID=" + user + ";Data Source=" + ds +
             ";Persist Security Info=True";
    case 2:
      return "Provider=OraOLEDB.Oracle.1;Persist Security Info=True;User ID=" + user + ";Password=" + password +
             ";Data Source=" + ds;
    case 3:
    case 4: return "Provider=OraOLEDB.Oracle;DataSource=" + ds + ";User ID=" + user + ";Password=" + password;
    default: return {};
  }
}

Text DataSource_Db2ConnectionText(const Db2SourceSettings& s) {
  return "Driver={IBM DB2 ODBC DRIVER};Database=" + ConnectionText_Quote(s.database) +
         ";Hostname=" + ConnectionText_Quote(s.server) + ";Port=" + ConnectionText_Quote(s.port) +
         ";Protocol=" + ConnectionText_Quote(s.protocol) + ";Uid=" + ConnectionText_Quote(s.user) +
         ";Pwd=" + ConnectionText_Quote(s.password) + ";";
}

// A "$" anywhere counts, so Sheet1 becomes Sheet1$ while Sheet1$A1:B9 stays as it is.
Text DataSource_ExcelSheet(const Text& sheet) { return sheet.find('$') == Text::npos ? sheet + "$" : sheet; }

bool DataSource_AccessTable(const AccessSourceSettings& s, Text& table) {
  const Text* t = s.tableNames.At(s.tableIndex);
  // An index outside the list leaves table unchanged.
  if (!t) return false;
  table = *t;
  return true;
}

Text DataSource_TableSql(const Text& table, int kind) {
  // These kinds get brackets even for a plain name; the kinds after the switch are quoted only
  // when PlainName says no.
  switch (kind) {
    case kSourceExcel:
    case kSourceAccess:
    case kSourceDbf:
    case kSourceEdb:
    case kSourceText: return Sql_QuoteIdentifier(table, SqlDialect::kBrackets);
    default: break;
  }
  if (PlainName(table)) return table;
  if (kind == kSourceMySql) return Sql_QuoteIdentifier(table, SqlDialect::kBackticks);
  if (kind == kSourceSqlServer) return Sql_QuoteIdentifier(table, SqlDialect::kBrackets);
  return Sql_QuoteIdentifier(table, SqlDialect::kAnsi);
}

int DataSource_ExcelFieldCount(const Text& joined) {
  if (joined.empty()) return 0;
  int n = 1;
  const std::string_view token = kExcelFieldNameJoin;
  // Names are one more than the joins between them, so two joins give 3. The search resumes behind
  // each join, so none is counted twice.
  for (std::size_t at = joined.find(token); at != Text::npos; at = joined.find(token, at + token.size())) ++n;
  return n;
}

List<Text> Text_SplitPieces(const Text& text, const Text& separator, bool quotedFields) {
  List<Text> pieces;
  if (text.empty()) return pieces;
  if (separator.empty()) {
    pieces.Append(text);
    return pieces;
  }
  // start marks where the current piece begins and pos is the scan position; they are equal only
  // at the beginning of a piece.
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A quote opens a quoted field only as the first character of a piece, so "x,y",z gives x,y
    // and z. When Text_QuotedField returns npos, the quote is handled as an ordinary character.
    if (quotedFields && pos == start && text[pos] == '"') {
      Text field;
      const std::size_t end = Text_QuotedField(text, pos, separator, field);
      if (end != Text::npos) {
        pieces.Append(std::move(field));
        pos = start = end == text.size() ? end : end + separator.size();
        continue;
      }
    }
    if (text.compare(pos, separator.size(), separator) == 0) {
      pieces.Append(text.substr(start, pos - start));
      pos += separator.size();
      start = pos;
    } else {
      // Stepping by whole characters matters because the second byte of a GBK character can equal
      // an ASCII separator such as "|".
      pos += Gbk_CharLength(text, pos);
    }
  }
  // With a comma, "a,,b," gives a, an empty piece and b; nothing follows the last comma, so no
  // fourth piece is added.
  if (start < text.size()) pieces.Append(text.substr(start));
  return pieces;
}

List<Text> TextSource_SplitLine(const Text& line, const Text& separator, int delimiterKind) {
  // Quoted fields are recognized only on this path; for kind 5 a double quote has no special
  // meaning in the split.
  if (delimiterKind != 5) return Text_SplitPieces(line, separator, true);
  Text joiner = "|||";
  return Text_SplitPieces(Text_Segment(line, separator, joiner), "|||");
}

bool TextSource_FieldsFit(const Text& line, const Text& separator, int delimiterKind) {
  const List<Text> fields = TextSource_SplitLine(line, separator, delimiterKind);
  for (int i = 1; i <= fields.Count(); ++i) {
    // A field of exactly kMaxFieldValueBytes still passes.
    if (fields.At(i)->size() > kMaxFieldValueBytes) return false;
  }
  return true;
}

TextTable::FieldsFit TextSource_LineCheck(const DataSourceSettings& settings) {
  // Separator and kind are captured as copies, so the check stays valid after the settings are
  // gone.
  return [separator = settings.text.separator, kind = settings.text.delimiterKind](const std::string& line) {
    return TextSource_FieldsFit(line, separator, kind);
  };
}

// notAFile is written on every call and must not be null.
Text DataSource_MissingFile(LabelDocument& doc, const DataSourceSettings& settings, bool* notAFile) {
  *notAFile = false;
  const Text* stored = nullptr;
  switch (settings.kind) {
    case kSourceText: stored = &settings.text.filePath; break;
    case kSourceExcel: stored = &settings.excel.filePath; break;
    case kSourceAccess: stored = &settings.access.filePath; break;
    case kSourceEdb: stored = &settings.edb.filePath; break;
    case kSourceDbf: stored = &settings.dbf.filePath; break;
    case kSourceSqlite: stored = &settings.sqlite.filePath; break;
    default: return Text();
  }
  // An empty path would resolve to the label's folder itself and be reported as not a file, so it
  // leaves early.
  if (stored->empty()) return Text();
  const Text resolved = DataPath_Resolve(LabelDocument_Folder(doc), *stored);
  std::error_code error;
  // The overload with an error_code reports a failed lookup through the status instead of
  // throwing. Links are followed, so a link to a regular file passes.
  const std::filesystem::file_status status = std::filesystem::status(DataPath_Local(resolved), error);
  if (!std::filesystem::exists(status)) return resolved;
  // Reading a pipe would wait for a writer, a folder gives no records.
  *notAFile = !std::filesystem::is_regular_file(status);
  return *notAFile ? resolved : Text();
}

}  // namespace kv
