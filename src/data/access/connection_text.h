// Connection texts: the key=value;... strings the data sources store, and
// the router that picks a backend from one.
//
// Recognised forms (keys and driver names match without regard to case):
//   Jet / ACE provider, Extended Properties naming Excel  -> Excel workbook (Data Source)
//   Jet / ACE provider, Extended Properties "text;..."    -> text folder (Data Source), FMT=Delimited(x), HDR
//   Jet / ACE provider, Extended Properties naming dBASE  -> DBF folder (Data Source)
//   Jet / ACE provider otherwise                          -> Access file (Data Source)
//   Driver={Microsoft Access Driver ...};DBQ=             -> Access file
//   Driver={Microsoft Excel Driver ...};DBQ=              -> Excel workbook
//   Driver={Microsoft Text Driver ...};Dbq=               -> text folder (Format=, ColNameHeader=)
//   dBase / FoxPro drivers (SourceDB=, Dbq=, DefaultDir=)  -> DBF folder or file
//   Provider=SQLite;Data Source=                          -> SQLite file, never created
//   Provider=Edb;Data Source=;Password=                   -> record file of platform/edb
//   Provider=MySQL or a MySQL driver (Server, Port, Database, Uid/User, Pwd/Password)
//   anything else                                         -> unixODBC: a driver registered with the driver
//                                                            manager (Windows names mapped through [ODBC Driver
//                                                            Map] of Ksystem.ini, never a path) or a registered
//                                                            DSN, with the keys that driver's kind may take; an
//                                                            SQLite driver's file must exist, and a read-only
//                                                            connection opens it as Provider=SQLite does
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

// A parsed connection text: keys in order, values unquoted ({...}, "..." and
// '...' lose their quotes). A part without "=" is a key with an empty value.
class ConnectionText {
 public:
  static ConnectionText Parse(std::string_view text);
  // The value of the first key equal to one of the names; "" when absent.
  std::string Get(std::initializer_list<std::string> names) const;
  bool Has(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& parts() const { return parts_; }

 private:
  std::vector<std::pair<std::string, std::string>> parts_;
};

enum class BackendKind { kNone, kExcel, kText, kDbf, kAccess, kSqlite, kEdb, kMysql, kOdbc };

// What the router decided: the engine and the inputs it takes from the text.
struct BackendChoice {
  BackendKind kind = BackendKind::kNone;
  std::string path;        // file or folder (UTF-8, "/" separators) for the file engines
  std::string password;    // Access / edb / MySQL
  std::string format;      // text: the separator of Delimited(x), "" for CSV
  bool header = true;      // text: first line holds the column names
  bool tabSeparated = false;
  std::vector<std::string> columnNames;  // text: Col1=name type, Col2=...
  std::string host, user, database, socket;  // MySQL
  unsigned port = 0;
  std::string odbcText;    // ODBC: the text handed to the driver manager
  std::string refusal;     // why the text is not handed on ("" when it may be): a key the engine does not take
  bool sqliteDriver = false;  // ODBC: the SQLite driver names the database file in path
};

BackendChoice Backend_Choose(const std::string& connectionTextGbk);

// The installed ODBC driver name for a Windows one: [ODBC Driver Map] in the
// settings file, else a built-in default for the usual Windows names of the
// SQL Server, SQLite and MariaDB/MySQL drivers ("SQL Server" -> "FreeTDS",
// "SQLite3 ODBC Driver" -> "SQLite3"), else the name itself.
std::string Odbc_MapDriver(const std::string& windowsName);

// A value as a connection text holds it: bare when nothing in it can end or
// open a value, else in braces with every "}" doubled (ODBC's rule).
std::string ConnectionText_Quote(std::string_view value);

// The driver manager's registry: a driver installed under this name (its
// library in *library), a data source name (its driver's name in *driver),
// and one value of a data source name's entry ("" when absent).
bool Odbc_FindDriver(const std::string& name, std::string* library);
bool Odbc_FindDsn(const std::string& dsn, std::string* driver);
std::string Odbc_DsnValue(const std::string& dsn, const std::string& key);

// A stored path (GBK, maybe with backslashes) as a local file name.
std::string ConnectionText_LocalPath(const std::string& gbkPath);

}  // namespace kv
