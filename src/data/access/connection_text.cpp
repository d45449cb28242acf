#include "data/access/connection_text.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kv {

namespace {

std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

bool Contains(const std::string& haystackLower, std::string_view needle) {
  return haystackLower.find(needle) != std::string::npos;
}

bool StartsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Folder of a path as the engines take it (no trailing separator needed).
std::string FolderPath(const std::string& gbk) { return ConnectionText_LocalPath(gbk); }

}  // namespace

ConnectionText ConnectionText::Parse(std::string_view text) {
  ConnectionText out;
  std::size_t i = 0;
  while (i < text.size()) {
    // Key up to "=" or ";".
    std::size_t k = i;
    while (k < text.size() && text[k] != '=' && text[k] != ';') ++k;
    std::string key = Trim(text.substr(i, k - i));
    std::string value;
    if (k < text.size() && text[k] == '=') {
      std::size_t v = k + 1;
      while (v < text.size() && text[v] == ' ') ++v;
      if (v < text.size() && text[v] == '{') {
        // ODBC's rule: a braced value ends at a "}" not doubled; "}}" is one "}".
        std::size_t p = v + 1;
        while (p < text.size() && !(text[p] == '}' && (p + 1 >= text.size() || text[p + 1] != '}'))) {
          value += text[p];
          p += text[p] == '}' ? 2 : 1;
        }
        i = p + 1;
        while (i < text.size() && text[i] != ';') ++i;  // anything after the brace up to ";" is dropped
      } else if (v < text.size() && (text[v] == '"' || text[v] == '\'')) {
        char close = text[v];
        std::size_t end = text.find(close, v + 1);
        if (end == std::string_view::npos) end = text.size();
        value = std::string(text.substr(v + 1, end - v - 1));
        i = end + 1;
        while (i < text.size() && text[i] != ';') ++i;  // anything after the quote up to ";" is dropped
      } else {
        std::size_t end = text.find(';', v);
        if (end == std::string_view::npos) end = text.size();
        value = Trim(text.substr(v, end - v));
        i = end;
      }
    } else {
      i = k;
    }
    if (i < text.size() && text[i] == ';') ++i;
    if (!key.empty()) out.parts_.emplace_back(std::move(key), std::move(value));
  }
  return out;
}

std::string ConnectionText::Get(std::initializer_list<std::string> names) const {
  for (const auto& [key, value] : parts_) {
    for (const std::string& n : names) {
      if (Text_EqualsNoCase(key, n)) return value;
    }
  }
  return {};
}

bool ConnectionText::Has(std::string_view name) const {
  for (const auto& part : parts_) {
    if (Text_EqualsNoCase(part.first, name)) return true;
  }
  return false;
}

std::string ConnectionText_Quote(std::string_view value) {
  const bool bare = value.find_first_of(";{}") == std::string_view::npos &&
                    (value.empty() || (value.front() != '"' && value.front() != '\'' && value.front() != ' '));
  if (bare) return std::string(value);
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  return out + "}";
}

std::string ConnectionText_LocalPath(const std::string& gbkPath) {
  std::string path = Text_GbkToUtf8(gbkPath);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string Odbc_MapDriver(const std::string& windowsName) {
  std::string mapped = Ini_ReadString(Paths_SettingsFile(), "ODBC Driver Map", windowsName, "");
  if (!mapped.empty()) return mapped;
  // The usual Windows names of the drivers the system installs, by their
  // whole name or by the start they share across versions.
  struct Default {
    const char* windows;
    bool prefix;
    const char* installed;
  };
  static const Default kDefaults[] = {
      {"sql server", false, "FreeTDS"},
      {"sql server native client", true, "FreeTDS"},
      {"sql native client", false, "FreeTDS"},
      {"sqlite3 odbc driver", false, "SQLite3"},
      {"sqlite odbc driver", false, "SQLite"},
      {"sqlite odbc (utf-8) driver", false, "SQLite"},
      {"mariadb odbc ", true, "MariaDB Unicode"},
      {"mysql odbc ", true, "MariaDB Unicode"},
  };
  const std::string lower = Text_AsciiLower(windowsName);
  for (const Default& d : kDefaults) {
    if (d.prefix ? StartsWith(lower, d.windows) : lower == d.windows) return d.installed;
  }
  // "ODBC Driver 17 for SQL Server" and its versions.
  if (StartsWith(lower, "odbc driver ") && lower.size() > 15 && lower.compare(lower.size() - 15, 15, " for sql server") == 0)
    return "FreeTDS";
  return windowsName;
}

namespace {

// The text FMT=Delimited(x) / Format=Delimited(x) names: the separator x.
void ReadFormat(const std::string& format, BackendChoice& out) {
  std::string lower = Text_AsciiLower(format);
  if (StartsWith(lower, "delimited(")) {
    std::size_t close = format.rfind(')');
    if (close != std::string::npos && close > 10) out.format = format.substr(10, close - 10);
    else out.format = format.substr(10);
  } else if (lower == "tabdelimited") {
    out.format.assign(1, '\t');
  } else {
    out.format.clear();  // CSVDelimited and the rest: commas
  }
}

// Keys whose values name a server, database, account or driver. Drivers
// differ in how they read braces (some ignore them and take the first
// "Database="), so such a value must not hold what could end it: no real
// name holds ";", "{", "}" or "=". Passwords stay braced.
bool NamesSomething(const std::string& key) {
  for (const char* k : {"server", "host", "hostname", "address", "addr", "database", "initial catalog", "dbq", "dbname",
                        "data source", "datasource", "uid", "user", "user id", "username", "dsn", "filedsn", "driver"}) {
    if (Text_EqualsNoCase(key, k)) return true;
  }
  return false;
}

// The kinds of registered driver, known by their library, with the keys
// each may be given. Everything else a driver reads (extension and plugin
// folders, libraries to load, statements to run at connect, trace and
// file DSNs) is refused.
enum class OdbcFamily { kSqlite, kMysql, kFreeTds, kMdb, kOther };

OdbcFamily FamilyOf(const std::string& library) {
  const std::string lib = Text_AsciiLower(library.substr(library.find_last_of('/') + 1));
  if (Contains(lib, "sqlite")) return OdbcFamily::kSqlite;
  if (Contains(lib, "maodbc") || Contains(lib, "myodbc") || Contains(lib, "mariadb") || Contains(lib, "mysql"))
    return OdbcFamily::kMysql;
  if (Contains(lib, "tdsodbc")) return OdbcFamily::kFreeTds;
  if (Contains(lib, "mdbodbc")) return OdbcFamily::kMdb;
  return OdbcFamily::kOther;
}

bool KeyAllowed(OdbcFamily family, const std::string& key) {
  // The keys the data source windows write for every server kind; no
  // driver reads more than a name, an account or a port from them.
  static const std::vector<const char*> kBuilt = {"server", "database", "uid", "pwd", "dbq", "hostname", "port",
                                                  "protocol", "clientcharset"};
  for (const char* k : kBuilt) {
    if (family != OdbcFamily::kSqlite && family != OdbcFamily::kMdb && Text_EqualsNoCase(key, k)) return true;
  }
  static const std::vector<const char*> kSqlite = {"database", "timeout", "stepapi", "shortnames", "longnames",
                                                   "nowchar", "bigint", "jdconv", "fksupport", "uid", "pwd"};
  static const std::vector<const char*> kMysql = {"server", "port", "database", "db", "uid", "user", "pwd",
                                                  "password", "charset"};
  static const std::vector<const char*> kFreeTds = {"server", "servername", "address", "port", "database", "uid",
                                                    "pwd", "tds_version", "clientcharset", "language", "app", "wsid"};
  static const std::vector<const char*> kMdb = {"dbq", "uid", "pwd"};
  static const std::vector<const char*> kOther = {"server", "host", "hostname", "address", "port", "database",
                                                  "dbname", "dbq", "uid", "user", "username", "pwd", "password",
                                                  "protocol", "servername", "clientcharset", "charset",
                                                  "tds_version"};
  const std::vector<const char*>& keys = family == OdbcFamily::kSqlite    ? kSqlite
                                         : family == OdbcFamily::kMysql   ? kMysql
                                         : family == OdbcFamily::kFreeTds ? kFreeTds
                                         : family == OdbcFamily::kMdb     ? kMdb
                                                                          : kOther;
  for (const char* k : keys) {
    if (Text_EqualsNoCase(key, k)) return true;
  }
  return false;
}

std::string KeyRefusal(const std::string& key) { return "the key " + key + " is not taken by this driver"; }

bool IsRegularFile(const std::string& pathUtf8) {
  struct stat st {};
  return !pathUtf8.empty() && ::stat(pathUtf8.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

BackendChoice ChooseOdbc(const ConnectionText& ct, const std::string& provider) {
  BackendChoice out;
  out.kind = BackendKind::kOdbc;
  auto refuse = [&](std::string why) {
    if (out.refusal.empty()) out.refusal = std::move(why);
  };
  // The keys handed on, in order, as (key, value).
  std::vector<std::pair<std::string, std::string>> keys;
  std::string driver;  // the registered name, "" for a DSN
  std::string dsn;
  auto add = [&](const std::string& key, const std::string& value) {
    if (!value.empty()) keys.emplace_back(key, value);
  };
  if (provider == "sqloledb" || StartsWith(provider, "sqlncli") || StartsWith(provider, "msoledbsql")) {
    driver = Odbc_MapDriver("SQL Server");
    add("Server", ct.Get({"Data Source", "Server"}));
    add("Database", ct.Get({"Initial Catalog", "Database"}));
    add("UID", ct.Get({"User Id", "UID"}));
    add("PWD", ct.Get({"Password", "PWD"}));
  } else if (provider == "msdaora" || StartsWith(provider, "msdaora.") || StartsWith(provider, "oraoledb")) {
    driver = Odbc_MapDriver("Oracle");
    add("DBQ", ct.Get({"Data Source", "DataSource"}));
    add("UID", ct.Get({"User ID", "UID"}));
    add("PWD", ct.Get({"Password", "PWD"}));
  } else {
    for (const auto& [key, value] : ct.parts()) {
      if (Text_EqualsNoCase(key, "driver")) {
        if (value.find_first_of(";{}=") != std::string::npos) refuse("the driver name holds \";\", \"{\", \"}\" or \"=\"");
        if (driver.empty()) driver = Odbc_MapDriver(value);
      } else if (Text_EqualsNoCase(key, "dsn")) {
        if (dsn.empty()) dsn = value;
      } else if (Text_EqualsNoCase(key, "provider") && Text_EqualsNoCase(value, "msdasql")) {
        continue;  // the OLE DB bridge to ODBC: the rest is an ODBC text already
      } else if (value.empty() && !key.empty()) {
        continue;
      } else {
        add(key, value);
      }
    }
  }
  // A driver is named, never a path: only drivers registered with the
  // driver manager, directly or through a registered data source name.
  std::string library;
  std::string dsnDriver;
  if (!dsn.empty() && (dsn.find_first_of(";{}=/") != std::string::npos || !Odbc_FindDsn(dsn, &dsnDriver)))
    refuse("the data source name \"" + dsn + "\" is not registered");
  if (!driver.empty()) {
    if (driver.find('/') != std::string::npos || !Odbc_FindDriver(driver, &library))
      refuse("the ODBC driver \"" + driver + "\" is not installed (a driver is named, never a path)");
  } else if (!dsn.empty()) {
    if (!Odbc_FindDriver(dsnDriver, &library)) refuse("the data source name \"" + dsn + "\" is not registered");
  } else {
    refuse("the connection text names no ODBC driver");
  }
  const OdbcFamily family = FamilyOf(library);
  for (const auto& [key, value] : keys) {
    if (!KeyAllowed(family, key)) refuse(KeyRefusal(key));
    if (NamesSomething(key) && value.find_first_of(";{}=") != std::string::npos)
      refuse("the value of " + key + " holds \";\", \"{\", \"}\" or \"=\", which no name holds");
  }
  // File databases must exist: a driver would create a missing one.
  if (family == OdbcFamily::kSqlite || family == OdbcFamily::kMdb) {
    std::string file = ct.Get({family == OdbcFamily::kSqlite ? "Database" : "DBQ"});
    if (file.empty() && !dsn.empty()) file = Odbc_DsnValue(dsn, family == OdbcFamily::kSqlite ? "Database" : "DBQ");
    out.path = ConnectionText_LocalPath(file);
    if (!IsRegularFile(out.path)) refuse("the database file does not exist");
  }
  out.sqliteDriver = family == OdbcFamily::kSqlite;
  std::string text;
  if (!driver.empty()) text += "Driver={" + driver + "};";
  if (!dsn.empty()) text += "DSN=" + ConnectionText_Quote(dsn) + ";";
  for (const auto& [key, value] : keys) text += key + "=" + ConnectionText_Quote(value) + ";";
  if (family == OdbcFamily::kSqlite) text += "NoCreat=1;";
  // Texts cross the driver manager as UTF-8; FreeTDS is told so.
  if ((family == OdbcFamily::kFreeTds || Text_EqualsNoCase(driver, "freetds")) && !ct.Has("ClientCharset"))
    text += "ClientCharset=UTF-8;";
  out.odbcText = text;
  return out;
}

}  // namespace

BackendChoice Backend_Choose(const std::string& connectionTextGbk) {
  ConnectionText ct = ConnectionText::Parse(connectionTextGbk);
  std::string provider = Text_AsciiLower(ct.Get({"Provider"}));
  std::string driver = Text_AsciiLower(ct.Get({"Driver"}));
  BackendChoice out;

  if (StartsWith(provider, "microsoft.jet.oledb") || StartsWith(provider, "microsoft.ace.oledb")) {
    std::string ext = Text_AsciiLower(ct.Get({"Extended Properties"}));
    std::string source = ct.Get({"Data Source"});
    if (Contains(ext, "excel")) {
      out.kind = BackendKind::kExcel;
      out.path = ConnectionText_LocalPath(source);
      out.header = !Contains(ext, "hdr=no");
    } else if (StartsWith(ext, "text")) {
      out.kind = BackendKind::kText;
      out.path = FolderPath(source);
      // FMT=Delimited(x) may hold any separator, ";" included: read it raw.
      std::string raw = ct.Get({"Extended Properties"});
      out.header = !Contains(ext, "hdr=no");
      std::size_t fmt = ext.find("fmt=");
      if (fmt != std::string::npos) ReadFormat(raw.substr(fmt + 4), out);
    } else if (Contains(ext, "dbase")) {
      out.kind = BackendKind::kDbf;
      out.path = FolderPath(source);
    } else {
      out.kind = BackendKind::kAccess;
      out.path = ConnectionText_LocalPath(source);
      out.password = ct.Get({"Jet OLEDB:Database Password", "Password"});
    }
    return out;
  }
  if (Contains(driver, "access driver")) {
    out.kind = BackendKind::kAccess;
    out.path = ConnectionText_LocalPath(ct.Get({"DBQ"}));
    out.password = ct.Get({"PWD", "Password"});
    return out;
  }
  if (Contains(driver, "excel driver")) {
    out.kind = BackendKind::kExcel;
    out.path = ConnectionText_LocalPath(ct.Get({"DBQ"}));
    return out;
  }
  if (Contains(driver, "text driver")) {
    out.kind = BackendKind::kText;
    out.path = FolderPath(ct.Get({"Dbq", "DefaultDir"}));
    out.header = !Text_EqualsNoCase(ct.Get({"ColNameHeader"}), "false");
    ReadFormat(ct.Get({"Format"}), out);
    for (int n = 1; ct.Has("Col" + std::to_string(n)); ++n) {
      std::string col = ct.Get({"Col" + std::to_string(n)});
      out.columnNames.push_back(col.substr(0, col.find(' ')));
    }
    return out;
  }
  if (Contains(driver, "dbase") || Contains(driver, "foxpro")) {
    out.kind = BackendKind::kDbf;
    out.path = FolderPath(ct.Get({"SourceDB", "Dbq", "DefaultDir"}));
    return out;
  }
  if (provider == "sqlite") {
    out.kind = BackendKind::kSqlite;
    out.path = ConnectionText_LocalPath(ct.Get({"Data Source", "Database"}));
    return out;
  }
  if (provider == "edb") {
    out.kind = BackendKind::kEdb;
    out.path = ConnectionText_LocalPath(ct.Get({"Data Source"}));
    out.password = ct.Get({"Password"});
    return out;
  }
  if (provider == "mysql" || Contains(driver, "mysql") || Contains(driver, "mariadb")) {
    out.kind = BackendKind::kMysql;
    // The client library is given the keys below and nothing else: any
    // other key (a plugin folder, a statement run at connect, a key file)
    // is refused, as the driver manager's route refuses it, rather than
    // dropped while the text prints as if it held.
    for (const auto& [key, value] : ct.parts()) {
      static const char* const kRead[] = {"provider", "driver", "host", "data source", "user id", "initial catalog",
                                          "socket", "option"};
      bool read = KeyAllowed(OdbcFamily::kMysql, key);
      for (const char* k : kRead) read = read || Text_EqualsNoCase(key, k);
      if (!read && out.refusal.empty()) out.refusal = KeyRefusal(key);
    }
    out.host = ct.Get({"Server", "Host", "Data Source"});
    out.user = ct.Get({"Uid", "User", "User Id"});
    out.password = ct.Get({"Pwd", "Password"});
    out.database = ct.Get({"Database", "Initial Catalog"});
    out.socket = ConnectionText_LocalPath(ct.Get({"Socket"}));
    std::string port = ct.Get({"Port"});
    out.port = port.empty() ? 0u : static_cast<unsigned>(std::strtoul(port.c_str(), nullptr, 10));
    return out;
  }
  if (driver.empty() && provider.empty() && !ct.Has("DSN") && !ct.Has("FILEDSN")) return out;
  return ChooseOdbc(ct, provider);
}

}  // namespace kv
