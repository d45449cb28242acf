// Print-time values, counts and the copies sum of a MySQL source, against
// the private server the test script starts.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "data/access/server_backends.h"
#include "data/printtime/field_values.h"
#include "data/printtime/quantity_sum.h"
#include "data/printtime/record_count.h"
#include "mysql_admin.h"
#include "print_time_fixture.h"

namespace kv {
namespace {

class MysqlPrintTest : public test::PrintTimeTest {
 protected:
  void SetUp() override {
    PrintTimeTest::SetUp();
    const char* port = std::getenv("KORVANT_TEST_MYSQL_PORT");
    if (!port) GTEST_SKIP() << "no test server (run through run_with_mariadb.sh)";
    ASSERT_EQ(test::Mysql_Admin({"DROP DATABASE IF EXISTS kvpt", "CREATE DATABASE kvpt CHARACTER SET gbk",
                                 "CREATE TABLE kvpt.goods (id INT PRIMARY KEY, price DECIMAL(16,2), ratio DOUBLE, "
                                 "big BIGINT, qty INT, name VARCHAR(20))",
                                 "INSERT INTO kvpt.goods VALUES (1, 12.50, 12.5, 6901234567892, 3, 'a'),"
                                 " (2, -7.99, 10614141000420, NULL, NULL, NULL), (3, 12345678901234.56, 0.25, 1, 2, 'c')"}),
              "");
    DataSourceSettings d;
    d.kind = kSourceMySql;
    d.mysql.server = "127.0.0.1";
    d.mysql.user = "root";
    d.mysql.database = "kvpt";
    d.mysql.port = std::atoi(port);
    d.mysql.table = "goods";
    settings_ = d;
  }
  DataSourceSettings settings_;
};

TEST_F(MysqlPrintTest, ValuesByColumnType) {
  settings_.recordCount = DataSource_CountRecords(TestDoc(), settings_);
  EXPECT_EQ(settings_.recordCount, 3);
  AddSource("my", settings_);
  struct Case {
    int record, field;
    const char* value;
  };
  const Case cases[] = {
      {1, 1, "12.50"},              // DECIMAL: the text the server sends
      {2, 1, "-7.99"},
      {3, 1, "12345678901234.56"},  // a price keeps its cents
      {1, 2, "12.5"},               // DOUBLE
      {2, 2, "10614141000420"},     // a whole DOUBLE in digits, not in exponent form
      {1, 3, "6901234567892"},  // BIGINT in full
      {2, 3, "0"},              // a NULL number
      {1, 5, "a"},
      {2, 5, "<none>"},         // a NULL text is empty: the object is left out
      {3, 2, "0.25"},
  };
  PrintData_ResetConnections(TestDoc());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.record) + "/" + std::to_string(c.field));
    const int object = AddBound(kKindText, "my", c.field);
    const PrintValue v = PrintData_ReadField(test::PassLabel(), object, c.record, 0);
    EXPECT_EQ(v.IsNoRecord() ? "<none>" : v.text, c.value);
  }
  // Past the end of the result (a count that no longer holds).
  TestDoc().labelObjects.At(1)->body.dataSource().recordCount = 9;
  EXPECT_TRUE(PrintData_ReadField(test::PassLabel(), AddBound(kKindText, "my", 0), 4, 0).IsNoRecord());
}

TEST_F(MysqlPrintTest, CountsAndTheCopiesSum) {
  DataSourceSettings statement = settings_;
  statement.mysql.rangeOrStatement = "sql|select qty from goods where qty is not null";
  EXPECT_EQ(DataSource_CountRecords(TestDoc(), statement), 2);
  DataSourceSettings wrong = settings_;
  wrong.mysql.password = "not the password";
  wrong.mysql.port = 1;
  EXPECT_EQ(DataSource_CountRecords(TestDoc(), wrong), 0);
  // A stored statement that would change data is refused: print-time connections only read.
  DataSourceSettings writing = settings_;
  writing.mysql.rangeOrStatement = "sql|delete from goods";
  EXPECT_EQ(DataSource_CountRecords(TestDoc(), writing), 0);
  EXPECT_EQ(DataSource_CountRecords(TestDoc(), settings_), 3);

  settings_.recordCount = 3;
  AddSource("my", settings_);
  CopiesSettings& copies = TestDoc().printSettings.copies;
  copies.fromField = 1;
  copies.sourceName = "my";
  copies.fieldIndex = 4;  // qty: 3, NULL (0), 2
  EXPECT_EQ(PrintData_SumField(TestDoc()), 5);
}

// A statement of 10^7 rows is counted as the rows arrive, none held; at
// print time the records of a statement of 10^6 rows are kept by the reader
// and read a window at a time: the last one reads, and neither the program
// nor the reader holds them. The statements run under a bound far above
// their work (a busy machine took more than the usual 30 s to keep the
// million rows): the verdicts are about what is held.
TEST_F(MysqlPrintTest, TenMillionRowsAreCountedWithoutBeingHeld) {
  const test::ScopedEnv statementBound("KORVANT_STATEMENT_SECONDS", "900");
  settings_.mysql.rangeOrStatement = "sql|select seq from seq_1_to_10000000";
  CountFailure failure;
  EXPECT_EQ(DataSource_CountRecords(TestDoc(), settings_, &failure), 10000000);
  EXPECT_EQ(failure.why, BackendFailure::kNone);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  if (!test::kSanitized) { EXPECT_LT(usage.ru_maxrss, 400L * 1024) << "peak KiB"; }
  settings_.mysql.rangeOrStatement = "sql|select seq from seq_1_to_1000000";
  settings_.recordCount = 1000000;
  AddSource("my", settings_);
  PrintData_ResetConnections(TestDoc());
  test::ScriptedUi ui;
  const int bound = AddBound(kKindText, "my", 0);
  EXPECT_EQ(PrintData_ReadField(test::PassLabel(), bound, 1000000, 0).text, "1000000");
  EXPECT_EQ(PrintData_ReadField(test::PassLabel(), bound, 2, 0).text, "2");
  EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{});
  getrusage(RUSAGE_SELF, &usage);
  if (!test::kSanitized) { EXPECT_LT(usage.ru_maxrss, 400L * 1024) << "peak KiB"; }
  // The readers, once ended and waited for.
  PrintData_CloseAll();
  getrusage(RUSAGE_CHILDREN, &usage);
  // The peaks are measured in the main tree (see kSanitized).
  if (!test::kSanitized) { EXPECT_LT(usage.ru_maxrss, 200L * 1024) << "the reader's peak KiB"; }
}

// A statement that would run for minutes is ended by the server at the
// statement time and named as timed out.
TEST_F(MysqlPrintTest, AStatementOutOfTimeIsNamedAsTimedOut) {
  MysqlLogin login;
  login.host = "127.0.0.1";
  login.user = "root";
  login.port = unsigned(settings_.mysql.port);
  login.database = "kvpt";
  BackendOptions options;
  options.readOnly = true;
  options.commandTimeout = 1;
  std::string error;
  auto db = MysqlBackend_Open(login, options, &error);
  ASSERT_TRUE(db) << error;
  // The server ends BENCHMARK() with a warning and a result of 0, not an
  // error: it is timed out all the same.
  for (const char* statement : {"select sum(a.seq * b.seq) from seq_1_to_100000 a, seq_1_to_100000 b",
                                "select benchmark(100000000000, md5('x'))"}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(db->Query(statement)) << statement;
    EXPECT_EQ(db->LastFailure(), BackendFailure::kTimedOut) << statement << ": " << db->LastError();
    // Its bound of a second and a busy machine's start and end of the call:
    // far below the hours either statement's work would take.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(11)) << statement;
  }
}

}  // namespace
}  // namespace kv
