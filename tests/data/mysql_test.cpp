// MySQL through libmariadb against the private server the test script
// starts (run_with_mariadb.sh passes its port).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/access/ado_connection.h"
#include "data/access/ado_recordset.h"
#include "platform/paths.h"
#include "mysql_admin.h"
#include "test_support.h"
#include "build_paths.h"

namespace kv {
namespace {

using test::Gbk;

// Without the port variable the text names port 0. Tests in the fixture below do not get that far,
// because SetUp skips them first.
std::string ServerText(const std::string& database) {
  const char* port = std::getenv("KORVANT_TEST_MYSQL_PORT");
  return std::string("Provider=MySQL;Server=127.0.0.1;Port=") + (port ? port : "0") + ";Uid=root;Pwd=;Database=" + database;
}

// Rebuilds the kvtest database before each test, so a test may try to drop or change goods and the
// next one still starts from the same two rows.
class Mysql : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the bodies can rely on the
    // variable being set.
    if (!std::getenv("KORVANT_TEST_MYSQL_PORT")) GTEST_SKIP() << "no test server (run through run_with_mariadb.sh)";
    // The first row holds values that a narrower type would spoil: 9007199254740993 is 2^53 + 1,
    // which a double cannot hold, and the qty and big values are the largest unsigned 32-bit and
    // 64-bit integers. The second row supplies the NULLs.
    ASSERT_EQ(test::Mysql_Admin({"DROP DATABASE IF EXISTS kvtest", "CREATE DATABASE kvtest CHARACTER SET gbk",
                                 "CREATE TABLE kvtest.goods (id BIGINT PRIMARY KEY, name VARCHAR(40), "
                                 "price DECIMAL(30,4), qty INT UNSIGNED, big BIGINT UNSIGNED, made DATETIME, ratio DOUBLE)",
                                 "INSERT INTO kvtest.goods VALUES (9007199254740993, '" + Gbk("苹果") +
                                     "', 12345678901234567890.1250, 4294967295, 18446744073709551615, "
                                     "'2011-10-20 08:05:00', 0.5), (2, 'pear', 3.5000, 7, 1, NULL, NULL)"}),
              "");
  }
};

TEST_F(Mysql, IntegersAndDecimalsArriveInFullAndTextsInGbk) {
  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode(ServerText("kvtest"), kAdoModeRead)) << c.LastError();
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select * from goods order by id desc")) << rs.LastError();
  // Passing through a double would give 9007199254740992 here. Descending order puts this row
  // first.
  EXPECT_EQ(rs.GetFieldText("id"), "9007199254740993");
  EXPECT_EQ(rs.GetFieldInteger("id"), 9007199254740993);
  EXPECT_EQ(rs.GetFieldText("name"), Gbk("苹果"));
  // The column keeps four decimals, .1250, and the text drops the trailing zero. The twenty digits
  // before the point are more than a double carries.
  EXPECT_EQ(rs.GetFieldText("price"), "12345678901234567890.125");
  EXPECT_EQ(rs.GetFieldText("qty"), "4294967295");
  // Read as a signed 64-bit number this would be -1.
  EXPECT_EQ(rs.GetFieldText("big"), "18446744073709551615");
  EXPECT_EQ(rs.GetFieldText("made"), Gbk("2011年10月20日8时5分"));
  EXPECT_EQ(rs.GetFieldText("ratio"), "0.5");
  rs.MoveNext();
  EXPECT_EQ(rs.GetFieldText("price"), "3.5");
  // A NULL date reads as an empty text, not as an error.
  EXPECT_EQ(rs.GetFieldText("made"), "");
  rs.Close();
  std::vector<std::string> tables;
  EXPECT_EQ(c.ListTables(tables), 1);
}

TEST_F(Mysql, ReadOnlyConnectionsRefuseEveryWrite) {
  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode(ServerText("kvtest"), kAdoModeRead)) << c.LastError();
  // The last two entries matter most: one tries to lift the read-only state, the other begins with
  // a harmless select and hides the write behind a semicolon.
  const char* writes[] = {
      "insert into goods(id) values (5)",
      "update goods set name = 'x'",
      "create table other (a int)",
      "drop table goods",
      "load data local infile '/etc/passwd' into table goods",
      "set session transaction read write",
      "select 1; delete from goods",
  };
  AdoRecordset rs;
  rs.SetConnection(c);
  for (const char* w : writes) {
    EXPECT_FALSE(rs.Open(w)) << w;
    rs.Close();
  }
  // Even a reading statement cannot lift the session's read-only state.
  EXPECT_FALSE(rs.Open("select * from goods into outfile '" + test::TempDir().File("out") + "'"));
  // This writes no table and no file, only a session variable, and is refused all the same.
  EXPECT_FALSE(rs.Open("select 1 into @x"));
  ASSERT_TRUE(rs.Open("select count(*) from goods"));
  // Two rows show that neither the insert nor the delete took effect, and that the recordset still
  // works after refusals.
  EXPECT_EQ(rs.GetFieldInteger(0), 2);
}

// A backslash before a quote ends a text for one reader and not for the
// other: the statement must not reach the server's file writing, however
// the quotes fall. The administrator's statement shows that the server would
// write such a file.
TEST_F(Mysql, StoredStatementsCannotWriteFilesWhateverTheQuotes) {
  // The control file must appear first; otherwise the missing files below would prove nothing.
  test::TempDir dir;
  ASSERT_EQ(test::Mysql_Admin({"select 'x' into outfile '" + dir.File("control") + "'"}), "");
  ASSERT_TRUE(std::filesystem::exists(dir.File("control")));

  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode(ServerText("kvtest"), kAdoModeRead)) << c.LastError();
  AdoRecordset rs;
  rs.SetConnection(c);
  struct Case {
    std::string statement;
    std::string file;
  };
  const Case cases[] = {
      {"select 'a\\'' into outfile '" + dir.File("o1") + "' -- '", "o1"},
      {"select 'a\\'' into dumpfile '" + dir.File("o2") + "' -- '", "o2"},
      {"select 'a\\'', 'b' into outfile '" + dir.File("o3") + "' #'", "o3"},
      {"select name from goods where name <> 'a\\'' into dumpfile '" + dir.File("o4") + "' -- '", "o4"},
      {"(select 'a\\'' into outfile '" + dir.File("o5") + "') -- '", "o5"},
      {"/*!select 1 into outfile '" + dir.File("o6") + "'*/", "o6"},
      {"select * from goods into outfile '" + dir.File("o7") + "'", "o7"},
  };
  for (const Case& c2 : cases) {
    EXPECT_FALSE(rs.Open(c2.statement)) << c2.statement;
    rs.Close();
    // A failed Open alone is not enough, since the file could be written and the call still report
    // failure.
    EXPECT_FALSE(std::filesystem::exists(dir.File(c2.file))) << c2.statement;
  }
  // Queries keep their order and their columns: the check runs on the
  // server without changing the statement.
  ASSERT_TRUE(rs.Open("select a.id, b.id from goods a join goods b on a.id = b.id order by a.id")) << rs.LastError();
  EXPECT_EQ(rs.GetFieldText(0), "2");
  EXPECT_EQ(rs.FieldCount(), 2);
  rs.Close();
  // A backslash is an ordinary character in texts of the session.
  ASSERT_TRUE(rs.Open("select 'a\\b', length('\\')")) << rs.LastError();
  // With backslash escapes on, \b would turn into a backspace and '\' would not end its text.
  EXPECT_EQ(rs.GetFieldText(0), "a\\b");
  EXPECT_EQ(rs.GetFieldInteger(1), 1);
}

TEST_F(Mysql, UnreachableServerFailsToOpen) {
  AdoConnection c;
  // Set before opening, so that it bounds the connection attempt itself.
  c.SetTimeout(2);
  EXPECT_FALSE(c.OpenWithMode("Provider=MySQL;Server=127.0.0.1;Port=1;Uid=root"));
  EXPECT_FALSE(c.LastError().empty());
}

// A server driver reached through [ODBC Driver Map] takes only its own
// keys: a plugin folder and a default authentication plugin named in a
// stored text load no library, and the mapped driver still reads.
TEST_F(Mysql, NoDriverKeyLoadsALibrary) {
  test::TempDir dir;
  // The overrides come before any connection, so that the driver map written next is the one in
  // force.
  Paths_SetOverrides("", dir.path());
  dir.Write("Ksystem.ini", "[ODBC Driver Map]\nOracle=MariaDB Unicode\n");
  const std::string lib = kv::test::MarkerLibrary();
  const std::string libDir = std::filesystem::path(lib).parent_path().string();
  const std::string plugin = std::filesystem::path(lib).stem().string();
  const std::string mark = dir.File("loaded");
  // The library's constructor reads this variable at load time in this same process, so it must be
  // set before the first connection is tried.
  setenv("KV_MARKER_FILE", mark.c_str(), 1);
  const std::string server = std::string("Server=127.0.0.1;Port=") + std::getenv("KORVANT_TEST_MYSQL_PORT") + ";UID=root;";
  // The second text tries a start-up statement instead of a plugin; its trace would be the table
  // made, looked for further down.
  const std::string texts[] = {
      "Driver={Oracle};" + server + "PLUGIN_DIR=" + libDir + ";DEFAULTAUTH=" + plugin + ";",
      "Driver={Oracle};" + server + "INITSTMT=create table kvtest.made(x int);",
      "Provider=MySQL;" + server + "PLUGIN_DIR=" + libDir + ";DEFAULTAUTH=" + plugin + ";",
  };
  for (const std::string& text : texts) {
    AdoConnection c;
    // Whether the connection opens is left unchecked; only the mark counts.
    c.OpenWithMode(text, kAdoModeRead);
    EXPECT_FALSE(std::filesystem::exists(mark)) << text;
    std::filesystem::remove(mark);
  }
  AdoConnection admin;
  ASSERT_TRUE(admin.OpenWithMode(ServerText("kvtest")));
  AdoRecordset tables;
  tables.SetConnection(admin);
  ASSERT_TRUE(tables.Open("select count(*) from information_schema.tables where table_name = 'made'"));
  EXPECT_EQ(tables.GetFieldInteger(0), 0);
  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode("Driver={Oracle};" + server + "Database=kvtest;", kAdoModeRead)) << c.LastError();
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select count(*) from goods")) << rs.LastError();
  EXPECT_EQ(rs.GetFieldInteger(0), 2);
  // The environment and path overrides belong to the whole process, so both are put back for the
  // tests that follow.
  unsetenv("KV_MARKER_FILE");
  Paths_SetOverrides("", "");
}

}  // namespace
}  // namespace kv
