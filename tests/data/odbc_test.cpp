// unixODBC with the SQLite ODBC driver through a DSN-less connection text.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "data/access/ado_connection.h"
#include "data/access/ado_recordset.h"
#include "test_support.h"

namespace kv {
namespace {

using test::Gbk;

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
  EXPECT_EQ(c.Provider(), "SQLite");
  std::vector<std::string> tables;
  EXPECT_EQ(c.ListTables(tables), 1);
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select id, name, price from goods order by id")) << rs.LastError();
  EXPECT_EQ(rs.GetFieldText("name"), Gbk("苹果"));
  EXPECT_EQ(rs.GetFieldDouble("price"), 2.5);
  rs.MoveNext();
  EXPECT_EQ(rs.GetFieldInteger("id"), 2);
  rs.Close();
  ASSERT_TRUE(rs.OpenBound("select count(*) from goods where name = ?", {AdoValue::Text(Gbk("苹果"))})) << rs.LastError();
  EXPECT_EQ(rs.GetFieldInteger(0), 1);
}

TEST(Odbc, ReadOnlyAccessModeRefusesWrites) {
  if (!HaveSqliteOdbc()) GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
  test::TempDir dir;
  std::string path = MakeDatabase(dir);
  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode("Driver={SQLite3};Database=" + path + ";", kAdoModeRead)) << c.LastError();
  EXPECT_FALSE(c.Execute("insert into goods values(3,'x',1)"));
  AdoConnection writer;
  ASSERT_TRUE(writer.OpenWithMode("Driver={SQLite3};Database=" + path + ";"));
  EXPECT_TRUE(writer.Execute("insert into goods values(3,'x',1)")) << writer.LastError();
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
  EXPECT_FALSE(c.Open("Driver={No Such Driver};Server=x"));
  EXPECT_FALSE(c.LastError().empty());
}

}  // namespace
}  // namespace kv
