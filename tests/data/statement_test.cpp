// The statements and connection texts the access layer builds, and how the
// router reads connection texts.
#include <gtest/gtest.h>

#include "data/access/ado_connection.h"
#include "data/access/connection_text.h"
#include "data/access/sql_text.h"
#include "data/access/text_table.h"
#include "platform/paths.h"
#include "test_support.h"

namespace kv {
namespace {

// The file extension decides the form of the text: .mdb names the driver for that type alone,
// while .MDB falls to the wider Access driver, and a name without a dot gets the Excel ODBC driver
// where .xls gets the Jet provider. An empty password still leaves its key in the text.
TEST(ConnectionTexts, AreBuiltAsTheSourcesStoreThem) {
  const std::pair<std::string, std::string> cases[] = {
      {AdoConnection::AccessText("/d/a.mdb", ""), "Driver={Microsoft Access Driver (*.mdb)};DBQ=/d/a.mdb;Password=;"},
      // the extension comparison is case-sensitive
      {AdoConnection::AccessText("/d/a.MDB", "pw"),
       "Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=/d/a.MDB;Password=pw;"},
      {AdoConnection::ExcelText("/d/b.xls"),
       "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/b.xls;Extended Properties='Excel 8.0;HDR=Yes;IMEX=1';"},
      {AdoConnection::ExcelText("nodot"), "Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DBQ=nodot;"},
      {AdoConnection::SqlServerOdbcText("h", "d", "u", "p"), "driver={sql server};server=h;database=d;uid=u;pwd=p"},
  };
  for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

// Within a quoted name only the closing mark needs doubling, so a]b becomes [a]]b].
TEST(SqlText, QuotesIdentifiersPerDialect) {
  EXPECT_EQ(Sql_QuoteIdentifier("a]b", SqlDialect::kBrackets), "[a]]b]");
  EXPECT_EQ(Sql_QuoteIdentifier("a`b", SqlDialect::kBackticks), "`a``b`");
  EXPECT_EQ(Sql_QuoteIdentifier("a\"b", SqlDialect::kAnsi), "\"a\"\"b\"");
  // The explicit length of 3 matters: built from the bare literal the string would stop at the NUL
  // and hold just "a". The NUL is expected to vanish from the name.
  EXPECT_EQ(Sql_QuoteIdentifier(std::string("a\0b", 3), SqlDialect::kAnsi), "\"ab\"");
  // Three rules in one statement: a doubled ] becomes a single one, a quote inside a name is
  // doubled, and brackets within a string literal stay as they are.
  EXPECT_EQ(Sql_BracketsToQuotes("select [a]]b], 'x[y]' from [t\"1]"), "select \"a]b\", 'x[y]' from \"t\"\"1\"");
}

// The limit goes to the end of the select that held the top: before a closing semicolon, or inside
// the parenthesis of a subquery. A count of 0 is kept and not taken for "no limit". Literals,
// bracketed names, a top without a number and the percent form must come through unchanged.
TEST(SqlText, RewritesTopAsLimit) {
  const std::pair<const char*, const char*> cases[] = {
      {"select top 5 * from t", "select * from t limit 5"},
      {"SELECT TOP 3 a FROM t ORDER BY a;", "SELECT a FROM t ORDER BY a limit 3;"},
      {"select SUM([c]) from (select top 10 [c] from [t]) VORPA", "select SUM([c]) from (select [c] from [t] limit 10) VORPA"},
      {"select SUM([c]) from (select top 0 [c] from [t]) VORPA", "select SUM([c]) from (select [c] from [t] limit 0) VORPA"},
      {"select distinct top 2 a from t", "select distinct a from t limit 2"},
      {"select 'select top 5' from [top 5]", "select 'select top 5' from [top 5]"},
      {"select top from t", "select top from t"},  // a column named top
      {"select top 10 percent * from t", "select top 10 percent * from t"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Sql_RewriteTop(in), out) << in;
}

// The first word does not settle it: an INTO outside a literal, or a second statement after the
// semicolon, makes a select a writing one. A lone semicolon at the end does no harm, and an empty
// text does not count as reading.
TEST(SqlText, TellsReadingStatementsFromWritingOnes) {
  const std::pair<const char*, bool> cases[] = {
      {"select * from t", true},
      {"  (select a from t) union (select b from u)", true},
      {"with x as (select 1) select * from x", true},
      {"SHOW TABLES", true},
      {"select 'into' from t;", true},
      {"select * into t2 from t", false},
      {"select * from t into outfile '/tmp/x'", false},
      {"select 1; delete from t", false},
      {"insert into t values (1)", false},
      {"update t set a = 1", false},
      {"create table t (a int)", false},
      {"", false},
  };
  for (const auto& [sql, reading] : cases) EXPECT_EQ(Sql_IsReadingStatement(sql), reading) << sql;
}

// One connection text with the engine and file path expected for it; path is empty where the text
// leads to a server or to no engine.
struct RouteCase {
  const char* text;
  BackendKind kind;
  const char* path;
};

// The Jet provider alone does not name an engine: its Extended Properties decide between Excel,
// text and dBASE. Backslashes in a path come out as forward slashes, so D:\x\a.mdb is expected as
// D:/x/a.mdb.
TEST(ConnectionTexts, RouteToTheirEngines) {
  const RouteCase cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/b.xls;Extended Properties='Excel 8.0;HDR=Yes;IMEX=1';",
       BackendKind::kExcel, "/d/b.xls"},
      {"Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DBQ=/d/c.xlsx;", BackendKind::kExcel, "/d/c.xlsx"},
      {"Driver={Microsoft Access Driver (*.mdb)};DBQ=D:\\x\\a.mdb;Password=;", BackendKind::kAccess, "D:/x/a.mdb"},
      {"Driver={Microsoft Text Driver (*.txt; *.csv)};Dbq=/d/;Extensions=asc,csv,tab,txt;", BackendKind::kText, "/d/"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/;Extended Properties=\"text;HDR=No;FMT=Delimited(;)\"",
       BackendKind::kText, "/d/"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/;Extended Properties=dBASE IV;User ID=Admin;Password=;",
       BackendKind::kDbf, "/d/"},
      {"Driver={Microsoft Visual FoxPro Driver};UID=;PWD=;SourceType=DBF;SourceDB=/d/;", BackendKind::kDbf, "/d/"},
      {"ODBC;DefaultDir=/d/;DRIVER=Driver do Microsoft dBase (*.dbf);DriverId=533;", BackendKind::kDbf, "/d/"},
      {"Driver={Microsoft dBASE Driver (*.dbf)};DriverID=277;Dbq=/d/;", BackendKind::kDbf, "/d/"},
      {"Provider=SQLite;Data Source=/d/s.db", BackendKind::kSqlite, "/d/s.db"},
      {"Provider=Edb;Data Source=/d/r.edb;Password=x", BackendKind::kEdb, "/d/r.edb"},
      {"Provider=MySQL;Server=127.0.0.1;Port=3307;Database=d;Uid=u;Pwd=p", BackendKind::kMysql, ""},
      {"driver={sql server};server=h;database=d;uid=u;pwd=p", BackendKind::kOdbc, ""},
      {"Driver={IBM DB2 ODBC DRIVER};Database=d;Hostname=h;Port=1;Protocol=TCPIP;Uid=u;Pwd=p;", BackendKind::kOdbc, ""},
      {"", BackendKind::kNone, ""},
  };
  for (const RouteCase& c : cases) {
    BackendChoice choice = Backend_Choose(c.text);
    EXPECT_EQ(choice.kind, c.kind) << c.text;
    EXPECT_EQ(choice.path, c.path) << c.text;
  }
  // The delimiter is itself a semicolon, the mark that parts the pairs, and survives because the
  // whole value stands in quotes.
  EXPECT_EQ(Backend_Choose("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/;Extended Properties=\"text;HDR=No;FMT=Delimited(;)\"")
                .format,
            ";");
  BackendChoice mysql = Backend_Choose("Provider=MySQL;Server=127.0.0.1;Port=3307;Database=d;Uid=u;Pwd=p");
  EXPECT_EQ(mysql.port, 3307u);
  EXPECT_EQ(mysql.user, "u");
  // Windows driver names become installed ones; the rest passes through.
  EXPECT_EQ(Backend_Choose("driver={sql server};server=h;database=d;uid=u;pwd=p").odbcText,
            "Driver={FreeTDS};server=h;database=d;uid=u;pwd=p;ClientCharset=UTF-8;");
  // An OLE DB text has its keys renamed as well: Data Source to Server, Initial Catalog to
  // Database, User Id to UID and Password to PWD.
  EXPECT_EQ(Backend_Choose("Provider=sqloledb;Data Source=h;Initial Catalog=d;User Id=u;Password=p").odbcText,
            "Driver={FreeTDS};Server=h;Database=d;UID=u;PWD=p;ClientCharset=UTF-8;");
  // A name that fits no known pattern must come back unchanged, even a close one: "ODBC Driver for
  // SQL" is not taken for the SQL Server driver.
  const std::pair<const char*, const char*> drivers[] = {
      {"SQL Server", "FreeTDS"},
      {"SQL Server Native Client 11.0", "FreeTDS"},
      {"ODBC Driver 18 for SQL Server", "FreeTDS"},
      {"SQLite3 ODBC Driver", "SQLite3"},
      {"SQLite ODBC Driver", "SQLite"},
      {"MariaDB ODBC 3.1 Driver", "MariaDB Unicode"},
      {"MySQL ODBC 8.0 Unicode Driver", "MariaDB Unicode"},
      {"Oracle in OraClient11g_home1", "Oracle in OraClient11g_home1"},
      {"ODBC Driver for SQL", "ODBC Driver for SQL"},
  };
  for (const auto& [windows, installed] : drivers) EXPECT_EQ(Odbc_MapDriver(windows), installed) << windows;
}

TEST(ConnectionTexts, DriverNamesMapThroughTheSettingsFile) {
  test::TempDir dir;
  // Set before the first lookup, so that the mapping is read from the file written into the
  // temporary folder.
  Paths_SetOverrides("", dir.path());
  dir.Write("Ksystem.ini", "[ODBC Driver Map]\nIBM DB2 ODBC DRIVER=Db2Cli\nsql server=MSSQL18\n");
  EXPECT_EQ(Odbc_MapDriver("IBM DB2 ODBC DRIVER"), "Db2Cli");
  // An entry in the file wins over the built-in choice, which gives FreeTDS for this name. The
  // ClientCharset pair seen with FreeTDS is not added here.
  EXPECT_EQ(Backend_Choose("driver={sql server};server=h").odbcText, "Driver={MSSQL18};server=h;");
  EXPECT_EQ(Odbc_MapDriver("Other"), "Other");
  // The overrides outlast this test, so they are taken back before the folder goes; the checks
  // above are EXPECTs, which do not return early.
  Paths_SetOverrides("", "");
}

// Braces and both kinds of quotes protect a semicolon, and blanks around a key or value are
// dropped. Keys are found whatever their case, and a bare word such as ODBC counts as present
// without a value.
TEST(ConnectionTexts, ParseQuotedAndBracedValues) {
  ConnectionText ct = ConnectionText::Parse("A={x;y};B='p;q';C=\"r;s\"; D = t ;ODBC;E=");
  EXPECT_EQ(ct.Get({"a"}), "x;y");
  EXPECT_EQ(ct.Get({"B"}), "p;q");
  EXPECT_EQ(ct.Get({"c"}), "r;s");
  EXPECT_EQ(ct.Get({"d"}), "t");
  EXPECT_TRUE(ct.Has("odbc"));
  EXPECT_EQ(ct.Get({"E"}), "");
}

// A plain search for the last backslash byte would cut this character in two, leaving ".txt" as
// the file name and a stray 0x95 at the end of the folder. The folder keeps its final separator,
// so folder and name joined give the path again.
TEST(TextPaths, SplitNeverInsideADoubleByteCharacter) {
  // 0x5C is a trail byte of some GBK characters ("\x95\x5C").
  const std::string path = "D:\\data\\\x95\x5C.txt";
  EXPECT_EQ(TextPath_FileName(path), "\x95\x5C.txt");
  EXPECT_EQ(TextPath_Folder(path), "D:\\data\\");
  EXPECT_EQ(TextPath_FileName("/a/b/list.txt"), "list.txt");
  EXPECT_EQ(TextPath_Folder("/a/b/list.txt"), "/a/b/");
}

}  // namespace
}  // namespace kv
