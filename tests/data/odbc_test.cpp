// unixODBC with the SQLite ODBC driver through a DSN-less connection text.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "data/access/ado_connection.h"
#include "data/access/ado_recordset.h"
#include "data/access/backend_here.h"
#include "platform/paths.h"
#include "test_support.h"
#include "build_paths.h"

namespace kv {
namespace {

using test::Gbk;

// A table whose rows through the SQLite driver are left out without it:
// the test says so as a skip, which CI counts.
constexpr const char* kDriverRowsLeftOut =
    "the SQLite ODBC driver (libsqliteodbc) is not installed: the rows through it did not run";

bool HaveSqliteOdbc() {
  for (const char* p : {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so"}) {
    if (std::filesystem::exists(p)) return true;
  }
  return false;
}

std::string MakeDatabase(const test::TempDir& dir) {
  std::string path = dir.File("odbc.db");
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE goods(id INTEGER, name VARCHAR(20), price DOUBLE);"
               "INSERT INTO goods VALUES(1,'苹果',2.5);INSERT INTO goods VALUES(2,'pear',4);",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

TEST(Odbc, ReadsThroughTheDriverManager) {
  if (!HaveSqliteOdbc()) GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
  test::TempDir dir;
  std::string path = MakeDatabase(dir);
  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode("Driver={SQLite3};Database=" + path + ";", kAdoModeRead)) << c.LastError();
  // A read-only connection naming the SQLite driver reads the file as an SQLite source does.
  std::vector<std::string> tables;
  EXPECT_EQ(c.ListTables(tables), 1);
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select id, name, price from goods order by id")) << rs.LastError();
  EXPECT_EQ(rs.GetFieldText("name"), Gbk("苹果"));
  EXPECT_EQ(rs.GetFieldText("price"), "2.5");
  rs.MoveNext();
  EXPECT_EQ(rs.GetFieldInteger("id"), 2);
}

TEST(Odbc, ReadOnlyAccessModeRefusesWrites) {
  if (!HaveSqliteOdbc()) GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
  test::TempDir dir;
  std::string path = MakeDatabase(dir);
  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode("Driver={SQLite3};Database=" + path + ";", kAdoModeRead)) << c.LastError();
  AdoRecordset rs;
  rs.SetConnection(c);
  EXPECT_FALSE(rs.Open("insert into goods values(3,'x',1)"));
  AdoConnection writer;
  ASSERT_TRUE(writer.OpenWithMode("Driver={SQLite3};Database=" + path + ";"));
  AdoRecordset written;
  written.SetConnection(writer);
  EXPECT_TRUE(written.Open("insert into goods values(3,'x',1)")) << written.LastError();
}

// The SQLite driver ignores braces and takes the first "Database=": a
// braced value holding one would reach another database. Names holding
// ";", "{", "}" or "=" are refused before the driver sees them; a password
// may hold them.
TEST(Odbc, NamesThatCouldEndTheirValueAreRefused) {
  if (!HaveSqliteOdbc()) GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
  test::TempDir dir;
  const std::string path = MakeDatabase(dir);
  const std::string other = dir.File("other.db");
  const std::string refused[] = {
      "Driver={SQLite3};Database={" + other + ";Database=" + path + ";x};",
      "Driver={SQLite3};Database={x;Database=" + other + ";y};",
      "Driver={SQLite3};DSN={x;DSN=evil;y};Database=" + path + ";",
      "Driver={SQLite3};Database=" + path + ";UID={a=b};",
      "Driver={SQLite3;Database=" + other + "};Database=" + path + ";",
  };
  for (const std::string& text : refused) {
    AdoConnection c;
    EXPECT_FALSE(c.OpenWithMode(text, kAdoModeRead)) << text;
    EXPECT_FALSE(std::filesystem::exists(other)) << text;
  }
  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode("Driver={SQLite3};Database=" + path + ";PWD={p;w=d}};", kAdoModeRead)) << c.LastError();
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select count(*) from goods")) << rs.LastError();
  EXPECT_EQ(rs.GetFieldInteger(0), 2);
}

TEST(Odbc, UnknownDriverFailsToOpen) {
  AdoConnection c;
  EXPECT_FALSE(c.OpenWithMode("Driver={No Such Driver};Server=x"));
  EXPECT_FALSE(c.LastError().empty());
}

// A stored Windows driver name reaches the driver installed for it: the
// SQLite ODBC driver's reads the file through the driver manager, and
// "SQL Server" loads FreeTDS, whose own words name a refused connection.
TEST(Odbc, WindowsDriverNamesReachTheInstalledDrivers) {
  if (!HaveSqliteOdbc()) GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
  test::TempDir dir;
  const std::string path = MakeDatabase(dir);
  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode("Driver={SQLite3 ODBC Driver};Database=" + path + ";")) << c.LastError();
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select count(*) from goods")) << rs.LastError();
  EXPECT_EQ(rs.GetFieldInteger(0), 2);
  // Nothing listens on port 1 of the loopback address.
  for (const char* text : {"driver={sql server};server=127.0.0.1;port=1;database=d;uid=u;pwd=p",
                           "Driver={ODBC Driver 17 for SQL Server};Server=127.0.0.1;Port=1;UID=u;PWD=p"}) {
    AdoConnection server;
    server.SetTimeout(5);
    EXPECT_FALSE(server.OpenWithMode(text, kAdoModeRead)) << text;
    EXPECT_NE(server.LastError().find("[FreeTDS]"), std::string::npos) << text << ": " << server.LastError();
    EXPECT_NE(server.LastError().find("Unable to connect"), std::string::npos) << text << ": " << server.LastError();
  }
}

// No connection text, driver key or statement loads a library, and no
// missing database file is made. The marker library's constructor writes
// a file when anything loads it.
TEST(Odbc, NoConnectionTextOrStatementLoadsALibrary) {
  if (!HaveSqliteOdbc()) GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
  test::TempDir dir;
  const std::string db = MakeDatabase(dir);
  const std::string lib = kv::test::MarkerLibrary();
  const std::string libDir = std::filesystem::path(lib).parent_path().string();
  const std::string mark = dir.File("loaded");
  const std::string missing = dir.File("missing.db");
  setenv("KV_MARKER_FILE", mark.c_str(), 1);
  // Read-only texts naming the SQLite driver open the file under our own
  // engine; those in the default mode reach the driver, where only the
  // refusals of its keys and of a missing file stand between it and the
  // library (refusal: what the connection must say).
  constexpr int kWrite = kAdoModeShareDenyNone;
  struct Case {
    std::string text;
    std::string statement;  // "" opens only
    int mode = kAdoModeRead;
    const char* refusal = "";
  };
  const Case cases[] = {
      {"Driver=" + lib + ";Database=" + db + ";", ""},
      {"Driver={" + lib + "};Database=" + db + ";", ""},
      {"Driver={SQLite3};Database=" + db + ";LoadExt=" + lib + ";", "select count(*) from goods"},
      {"Driver={SQLite3};Database=" + db + ";LoadExt=" + lib + ";", "", kWrite, "the key LoadExt is not taken"},
      {"Driver={SQLite3 ODBC Driver};Database=" + db + ";LoadExt=" + lib + ";", "", kWrite, "the key LoadExt is not taken"},
      {"Driver={SQLite3};Database=" + db + ";Tracefile=" + dir.File("trace") + ";", ""},
      {"Driver={SQLite3};Database=" + db + ";Tracefile=" + dir.File("trace") + ";", "", kWrite, "the key Tracefile"},
      {"Driver={SQLite3};Database=" + db + ";", "select load_extension('" + lib + "')"},
      {"Driver={SQLite3};Database=" + db + ";", "select load_extension('" + lib + "', 'sqlite3_extension_init')"},
      {"Provider=SQLite;Data Source=" + db + ";", "select load_extension('" + lib + "')"},
      {"Driver={SQLite3};Database=" + missing + ";", ""},
      {"Driver={SQLite3};Database=" + missing + ";", "", kWrite, "the database file does not exist"},
      {"Driver={SQLite3};Database=" + missing + ";NoCreat=0;", ""},
      {"FILEDSN=" + dir.File("x.dsn") + ";Database=" + db + ";", ""},
      {"DSN=NoSuchSource;Database=" + db + ";", ""},
      {"Driver={MariaDB Unicode};Server=127.0.0.1;Port=1;PLUGIN_DIR=" + libDir + ";DEFAULTAUTH=libkv_test_marker;", ""},
      {"Driver={MDBTools};DBQ=" + missing + ";", ""},
  };
  for (const Case& c : cases) {
    AdoConnection connection;
    connection.SetTimeout(2);
    if (connection.OpenWithMode(c.text, c.mode) && !c.statement.empty()) {
      AdoRecordset rs;
      rs.SetConnection(connection);
      EXPECT_TRUE(!rs.Open(c.statement) || c.statement.find("load_extension") == std::string::npos) << c.text;
    }
    if (*c.refusal) { EXPECT_NE(connection.LastError().find(c.refusal), std::string::npos) << c.text << ": " << connection.LastError(); }
    EXPECT_FALSE(std::filesystem::exists(mark)) << c.text << " | " << c.statement;
    EXPECT_FALSE(std::filesystem::exists(missing)) << c.text;
    EXPECT_FALSE(std::filesystem::exists(dir.File("trace"))) << c.text;
    std::filesystem::remove(mark);
    std::filesystem::remove(missing);
    std::filesystem::remove(dir.File("trace"));
  }
  unsetenv("KV_MARKER_FILE");
}

// unixODBC makes .odbc.ini in the account's home (from the password
// database, not $HOME) when it looks a data source name up and finds none:
// the look-up reads the account's file only when it is there, else a file
// of the program's own folder, and the account's home is left as it was.
TEST(Odbc, ADataSourceNameLookUpWritesNothingInTheAccountsHome) {
  const passwd* account = getpwuid(getuid());
  ASSERT_TRUE(account && account->pw_dir);
  const std::string userIni = std::string(account->pw_dir) + "/.odbc.ini";
  const bool there = std::filesystem::exists(userIni);
  AdoConnection c;
  EXPECT_FALSE(c.OpenWithMode("DSN=NoSuchSource;Database=x;", kAdoModeRead));
  EXPECT_EQ(std::filesystem::exists(userIni), there);
  // The file unixODBC is pointed at, as the data source reader points it.
  BackendOptions options;
  options.readOnly = true;
  EXPECT_FALSE(Backend_OpenHere({BackendRequest::kText, "DSN=NoSuchSource;Database=x;", {}}, options, nullptr));
  EXPECT_EQ(std::filesystem::exists(userIni), there);
  const char* ini = std::getenv("ODBCINI");
  ASSERT_TRUE(ini) << "unixODBC is left to the account's home";
  // unixODBC is pointed once a process, at the state folder of the time: in
  // a run of several tests, an earlier test's own folder.
  if (there) {
    EXPECT_EQ(ini, userIni);
  } else {
    EXPECT_EQ(std::filesystem::path(ini).filename(), "odbc.ini") << ini;
    EXPECT_NE(std::filesystem::path(ini).parent_path(), std::filesystem::path(account->pw_dir)) << ini;
  }
}

// The reading check asks the engine: a statement that writes is refused
// whatever word it starts with, and the table keeps its rows.
TEST(Odbc, AStatementThatWritesIsRefusedHoweverItStarts) {
  if (!HaveSqliteOdbc()) GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
  test::TempDir dir;
  const std::string db = MakeDatabase(dir);
  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode("Driver={SQLite3};Database=" + db + ";", kAdoModeRead)) << c.LastError();
  for (const char* statement : {"with x as (select 1) delete from goods", "with x as (select 1) insert into goods select 9, 'z', 1 from x"}) {
    AdoRecordset rs;
    rs.SetConnection(c);
    EXPECT_FALSE(rs.Open(statement)) << statement;
    EXPECT_EQ(rs.LastFailure(), BackendFailure::kRefused) << statement;
  }
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select count(*) from goods")) << rs.LastError();
  EXPECT_EQ(rs.GetFieldInteger(0), 2);
}

// Statements that would grow without end: one value of 64 MB, four times
// what a value may take (refused as too large, never an empty value), and
// every row of a 10^7-row table held at once (ends with "too large"), while
// the process stays far below what holding them took.
TEST(StatementBounds, LargeValuesAndResultsEndWithinMemory) {
  test::TempDir dir;
  const std::string path = dir.File("big.db");
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "create table items(n integer);"
               "insert into items with recursive c(x) as (select 1 union all select x + 1 from c limit 10000000) "
               "select x from c;",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  {
    AdoConnection connection;
    ASSERT_TRUE(connection.OpenWithMode("Provider=SQLite;Data Source=" + path + ";", kAdoModeRead));
    AdoRecordset rs;
    rs.SetConnection(connection);
    EXPECT_FALSE(rs.Open("select printf('%.*c', 64 << 20, 'x')"));
    EXPECT_EQ(rs.LastFailure(), BackendFailure::kTooLarge) << rs.LastError();
  }
  for (const std::string& text : {"Provider=SQLite;Data Source=" + path + ";", "Driver={SQLite3};Database=" + path + ";"}) {
    if (text.rfind("Driver=", 0) == 0 && !HaveSqliteOdbc()) continue;
    AdoConnection connection;
    ASSERT_TRUE(connection.OpenWithMode(text, kAdoModeRead)) << connection.LastError();
    AdoRecordset rs;
    rs.SetConnection(connection);
    EXPECT_FALSE(rs.Open("select n from items")) << text;
    EXPECT_EQ(rs.LastFailure(), BackendFailure::kTooLarge) << text << ": " << rs.LastError();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss, 700L * 1024 * test::kSanitizerMemory) << "peak KiB";
  if (!HaveSqliteOdbc()) GTEST_SKIP() << kDriverRowsLeftOut;
}

// A statement that would count for hours ends at the connection's command
// time with "timed out", through the SQLite provider and the SQLite driver.
TEST(StatementBounds, AStatementEndsAtItsTime) {
  test::TempDir dir;
  const std::string path = MakeDatabase(dir);
  for (const std::string& text : {"Provider=SQLite;Data Source=" + path + ";", "Driver={SQLite3};Database=" + path + ";"}) {
    if (text.rfind("Driver=", 0) == 0 && !HaveSqliteOdbc()) continue;
    AdoConnection connection;
    connection.SetTimeout(1, true);
    ASSERT_TRUE(connection.OpenWithMode(text, kAdoModeRead)) << connection.LastError();
    AdoRecordset rs;
    rs.SetConnection(connection);
    const auto start = std::chrono::steady_clock::now();
    // Hours of work: only the bound ends it, in its second and the start
    // and end of the reader on a busy machine.
    EXPECT_FALSE(rs.Open("select count(*) from (with recursive c(x) as (select 1 union all select x + 1 from c "
                         "limit 100000000000) select x from c)"));
    EXPECT_EQ(rs.LastFailure(), BackendFailure::kTimedOut) << rs.LastError();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(11));
  }
  if (!HaveSqliteOdbc()) GTEST_SKIP() << kDriverRowsLeftOut;
}

}  // namespace
}  // namespace kv
