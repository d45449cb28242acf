// Record counts, the copies-field sum, the print-side lookups and the print
// launch over real CSV, SQLite and Access sources.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../../printjob/job_recorder.h"
#include "data/printtime/field_values.h"
#include "data/printtime/job_data.h"
#include "data/printtime/print_lookups.h"
#include "data/printtime/quantity_sum.h"
#include "data/printtime/record_count.h"
#include <xlsxwriter.h>

#include "model/layer_list.h"
#include "output/print_data.h"
#include "output/output_target.h"
#include "printjob/preview_page.h"
#include "printjob/print_launch.h"
#include "output/label_engine.h"
#include "platform/stop_request.h"
#include "platform/text.h"
#include "print_time_fixture.h"

namespace kv {
namespace {

using test::Gbk;

// The open label as the print commands hand it to their job.
PrintJob OpenLabelJob() { return test::LabelJob(PrintTime_JobData(TestDoc())); }

class CountTest : public test::PrintTimeTest {
 protected:
  PrintRun run_;
  void SetUp() override {
    PrintTimeTest::SetUp();
    PrintTime_InstallJobData();
  }
};

TEST_F(CountTest, CountsByKindAndForm) {
  const std::string db = MakeSqlite("g.db", {{"1", "a", 1}, {"2", "b", 5}, {"3", "c", 9}});
  struct Case {
    const char* name;
    DataSourceSettings settings;
    int count;
  };
  DataSourceSettings noFile = Sqlite(dir_.File("none.db"), "", 0);
  DataSourceSettings badTable = Sqlite(db, "", 0);
  badTable.sqlite.table = "nothing";
  const std::vector<Case> cases = {
      {"csv", Csv("a.csv", {"1", "2", "3", "4"}), 4},
      {"csv range", Csv("b.csv", {"1", "2"}, "5-9"), 5},  // computed, the file not opened
      {"inverted range", Csv("c.csv", {"1"}, "9-5"), 0},
      {"sqlite", Sqlite(db, "", 0), 3},
      {"sqlite statement", Sqlite(db, "sql|select * from goods where qty > 2", 0), 2},
      {"sqlite range", Sqlite(db, "2-3", 0), 2},
      {"missing file", noFile, 0},
      {"missing table", badTable, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DataSource_CountRecords(TestDoc(), c.settings), c.count);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.File("none.db"))) << "the count created the database";
}

// A stop asked for while a text file is counted ends the count as stopped,
// not as a file of fewer records.
TEST_F(CountTest, AStopEndsTheCountOfATextFile) {
  std::vector<std::string> lines(3000, "a,b");
  const DataSourceSettings d = Csv("many.csv", lines);
  StopRequest_SetByUser();
  CountFailure why;
  DataSource_CountRecords(TestDoc(), d, &why);
  StopRequest_WithdrawUsers();
  EXPECT_EQ(why.why, BackendFailure::kStopped);
  EXPECT_EQ(DataSource_CountRecords(TestDoc(), d, &why), 3000);
  EXPECT_EQ(why.why, BackendFailure::kNone);
}

TEST_F(CountTest, CountingStoresEachSourcesCountAndTheLastInTheQuantity) {
  const int a = AddSource("a", Csv("a.csv", {"1", "2", "3"}, "", 0));
  const int b = AddSource("b", Sqlite(MakeSqlite("g.db", {{"1", "a", 1}}), "", 0));
  TestDoc().printSettings.quantity = 77;
  DataSources_CountRecords(TestDoc());  // nothing takes variable data: nothing is counted
  EXPECT_EQ(TestDoc().labelObjects.At(a)->body.dataSource().recordCount, 0);
  EXPECT_EQ(TestDoc().printSettings.quantity, 77);
  AddBound(kKindText, "a", 1);
  DataSources_CountRecords(TestDoc());
  EXPECT_EQ(TestDoc().labelObjects.At(a)->body.dataSource().recordCount, 3);
  EXPECT_EQ(TestDoc().labelObjects.At(b)->body.dataSource().recordCount, 1);
  EXPECT_EQ(TestDoc().printSettings.quantity, 1);
}

TEST_F(CountTest, AccessTablesAreBracketedAndAMissingTableCountsNothing) {
  const std::string fixtures = test::FixturesDir();
  if (fixtures.empty()) GTEST_SKIP() << "the shared fixtures (Access databases) are not here";
  DataSourceSettings d;
  d.kind = kSourceAccess;
  d.access.filePath = fixtures + "/access/nwind.mdb";
  d.access.tableNames = List<Text>{Text("Customers"), Text("Order Details")};
  d.access.tableIndex = 2;
  const int count = DataSource_CountRecords(TestDoc(), d);
  EXPECT_GT(count, 0);
  d.access.tableIndex = 3;
  EXPECT_EQ(DataSource_CountRecords(TestDoc(), d), 0);
  d.access.tableIndex = 0;
  EXPECT_EQ(DataSource_CountRecords(TestDoc(), d), 0);

  // Reading the same table, and a table index outside the list.
  d.access.tableIndex = 2;
  d.recordCount = count;
  d.access.allFieldNames = List<Text>{Text("OrderID"), Text("ProductID"), Text("UnitPrice")};
  AddSource("mdb", d);
  const int bound = AddBound(kKindText, "mdb", 0);
  PrintData_ResetConnections(TestDoc());
  const PrintValue first = PrintData_ReadField(test::PassLabel(), bound, 1, 0);
  EXPECT_FALSE(first.IsAbort() || first.IsNoRecord());
  EXPECT_FALSE(first.text.empty());
  PrintData_CloseAll();
  TestDoc().labelObjects.At(1)->body.dataSource().access.tableIndex = 9;
  PrintData_ResetConnections(TestDoc());
  EXPECT_TRUE(PrintData_ReadField(test::PassLabel(), bound, 1, 0).IsNoRecord());
}

TEST_F(CountTest, TheCopiesSumFollowsTheJobsRuleForEachRecord) {
  // 2.7 prints 2 copies, -1, "abc" and "0x10" none (the leading 0; no
  // hexadecimal), 3 three: 5 labels (a plain SUM would say 4).
  AddSource("csv", Csv("q.csv", {"a,2.7", "b,-1", "c,abc", "d,3", "e,0x10"}));
  CopiesSettings& copies = TestDoc().printSettings.copies;
  copies.fromField = 1;
  copies.sourceName = "csv";
  copies.fieldIndex = 2;
  EXPECT_EQ(PrintData_SumField(TestDoc()), 5);
  int planned = 0;
  for (int r = 1; r <= 5; ++r) {
    PrintData_ResetConnections(TestDoc());
    planned += PrintCopies_ForRecord(TestDoc(), PrintJob{test::PassLabel(), PrintTime_JobData(TestDoc())}, r);
  }
  EXPECT_EQ(planned, 5);

  TestDoc().labelObjects.At(1)->body.dataSource() = Csv("z.csv", {"a,0", "b,-4"});
  EXPECT_EQ(PrintData_SumField(TestDoc()), -2);
  TestDoc().labelObjects.At(1)->body.dataSource() = Csv("big.csv", {"a,2147483647", "b,1"});
  EXPECT_EQ(PrintData_SumField(TestDoc()), -2);
  // A range: only its records count.
  TestDoc().labelObjects.At(1)->body.dataSource() = Csv("r.csv", {"a,1", "b,2", "c,4", "d,8"}, "2-3", 2);
  EXPECT_EQ(PrintData_SumField(TestDoc()), 6);
  // SQLite, through the same rule.
  DataSourceSettings db = Sqlite(MakeSqlite("q.db", {{"1", "a", 1.9}, {"2", "b", 2}}), "", 2);
  TestDoc().labelObjects.At(1)->body.dataSource() = db;
  copies.fieldIndex = 2;
  EXPECT_EQ(PrintData_SumField(TestDoc()), 3);
  // The source is gone: -1, and the copies become one per record.
  copies.sourceName = "gone";
  copies.copiesPerRecord = 9;
  EXPECT_EQ(PrintData_SumField(TestDoc()), -1);
  EXPECT_EQ(copies.fromField, 0);
  EXPECT_EQ(copies.copiesPerRecord, 1);
}

TEST_F(CountTest, LabelsTheSourcesGive) {
  DataSourceSettings forty = Csv("a.csv", {"1"}, "", 40);
  DataSourceSettings twentyFive = Csv("b.csv", {"1"}, "", 25);
  AddSource("forty", forty);
  AddSource("twentyfive", twentyFive);
  EXPECT_EQ(Print_CountVariableObjects(TestDoc(), nullptr, false), 0);
  const int header = AddBound(kKindText, "forty", 1);
  AddBound(kKindText, "twentyfive", 1);
  int count = 0;
  EXPECT_EQ(Print_CountVariableObjects(TestDoc(), &count, true), 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Print_MaxSourceRecordCount(TestDoc()), 40);
  // A source that feeds only the page-header object does not count.
  PrintSettings& p = TestDoc().printSettings;
  p.pageHeaderOn = 1;
  p.pageHeader.source = kHeaderFromObject;
  p.pageHeader.objectName = TestDoc().labelObjects.At(header)->caption;
  EXPECT_EQ(Print_MaxSourceRecordCount(TestDoc()), 25);
  EXPECT_EQ(Print_CountVariableObjects(TestDoc(), &count, true), 1);
  EXPECT_EQ(count, 1);
  // ... the copies source always does.
  p.copies.fromField = 1;
  p.copies.sourceName = "forty";
  EXPECT_EQ(Print_MaxSourceRecordCount(TestDoc()), 40);
  TestDoc().labelObjects.At(1)->body.dataSource().recordCount = 0;
  TestDoc().labelObjects.At(2)->body.dataSource().recordCount = 0;
  EXPECT_EQ(Print_MaxSourceRecordCount(TestDoc()), -1);
}

class LaunchTest : public CountTest {
 protected:
  void SetUp() override {
    CountTest::SetUp();
    test::UseA4Sheet();
    TestDoc().printSettings.autoRowsColumns = 1;
    PrintLaunch_Windows() = {};
    PrintLaunch_Windows().preview = [this](PrintRun&, const PrintJob&) { ++previews_; };
  }
  void TearDown() override {
    PrintLaunch_Windows() = {};
    CountTest::TearDown();
  }
  int previews_ = 0;
};

TEST_F(LaunchTest, OneLabelPerRecordWithTheValuesOfTheRecord) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 6; ++i) lines.push_back("code" + std::to_string(i) + ",名" + std::to_string(i));
  AddSource("csv", Csv("list.csv", lines, "", 0));
  AddSource("db", Sqlite(MakeSqlite("g.db", {{"A", "x", 1}, {"B", "y", 2}}), "", 0));
  const int code = AddBound(kKindText, "csv", 1);
  const int name = AddBound(kKindBarcode, "csv", 2);
  const int fromDb = AddBound(kKindBarcode2D, "db", 0);
  test::RecordingJob job(run_);
  std::vector<std::string> seen;
  job.onLabel = [&](int) {
    const PrintValue db = job.Value(fromDb);
    seen.push_back(Text_GbkToUtf8(job.Value(code).text + "|" + job.Value(name).text + "|") +
                   (db.IsNoRecord() ? "-" : db.text));
  };
  EXPECT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPrint), PrintJobOutcome::kCompleted);
  EXPECT_EQ(seen, (std::vector<std::string>{"code1|名1|A", "code2|名2|B", "code3|名3|-", "code4|名4|-",
                                            "code5|名5|-", "code6|名6|-"}));
  EXPECT_EQ(PrintData_ConnectionCount(), 0) << "the job's connections stay open";
}

TEST_F(LaunchTest, RefusalsAndTheirMessages) {
  AddSource("csv", Csv("list.csv", {"a", "b"}, "", 0));
  const int header = AddBound(kKindText, "csv", 1);
  AddBound(kKindBarcode, "csv", 1);
  PrintSettings& p = TestDoc().printSettings;
  p.pageHeader.source = kHeaderFromObject;
  p.pageHeader.objectName = TestDoc().labelObjects.At(header)->caption;
  test::ScriptedUi ui;
  // The header is off: its shared source does not matter.
  EXPECT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPreview), PrintJobOutcome::kCompleted);
  EXPECT_EQ(previews_, 1);
  p.pageHeaderOn = 1;
  EXPECT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPreview), PrintJobOutcome::kRefused);
  EXPECT_EQ(previews_, 1);
  p.pageHeaderOn = 0;
  // A binding to a source that is gone: no source takes part.
  TestDoc().labelObjects.Remove(1);
  EXPECT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPrint), PrintJobOutcome::kRefused);
  // Sources without printable records.
  AddSource("empty", Csv("e.csv", {}, "", 0));
  AddBound(kKindText, "empty", 1);
  EXPECT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPrint), PrintJobOutcome::kRefused);
  EXPECT_EQ(ui.MessagesUtf8(), (std::vector<std::string>{
                                   "页眉图形“obj2”连接的数据源不能被其他图形连接，请设置为独享！",
                                   "打印数量无效！",
                                   "连接的数据源可打印记录数为0，请检查数据源是否连接正常！",
                               }));
}

// A data file that is there but refused (damaged, or too large for its
// reader) is named in the refusal, and so is a missing one.
TEST_F(LaunchTest, ARefusedDataFileIsNamed) {
  struct Case {
    const char* name;
    int kind;
    const char* file;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"not a database", kSourceSqlite, "goods.db", std::string(4096, 'x'),
       "文件过大或已损坏：goods.db\r\n(file is not a database)"},
      {"damaged workbook", kSourceExcel, "book.xlsx", std::string("PK\x03\x04", 4) + std::string(600, '\x01'),
       "文件过大或已损坏：book.xlsx\r\n(the workbook cannot be read)"},
      {"missing file", kSourceSqlite, "", "", "数据源的文件不存在，无法打开："},
  };
  for (const Case& c : cases) {
    TestDoc().labelObjects.Clear();
    DataSourceSettings d;
    d.kind = c.kind;
    const std::string path = *c.file ? dir_.Write(c.file, c.bytes) : dir_.File("none.db");
    d.sqlite.filePath = path;
    d.sqlite.table = "goods";
    d.excel.filePath = path;
    d.excel.sheetName = "Sheet1";
    AddSource("src", d);
    AddBound(kKindText, "src", 1);
    test::ScriptedUi ui;
    EXPECT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPrint), PrintJobOutcome::kRefused) << c.name;
    const std::string message = *c.file ? c.message : c.message + path;
    EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{message}) << c.name;
  }
}

// A value too long for any label reaches the job as the abort marker, which
// stops the job at that record before anything tries to lay the value out,
// with a message naming the source and the record.
TEST_F(LaunchTest, AnOverlongValueStopsTheJobAtItsRecord) {
  const std::vector<std::string> values = {"short", std::string((1 << 20) + 1, 'v'), std::string(1 << 20, 'w')};
  struct Case {
    const char* name;
    DataSourceSettings settings;
    int field;  // the values' column
    std::vector<std::string> seen;
    const char* message;
  };
  std::vector<Row> rows;
  for (const std::string& v : values) rows.push_back({v, "n", 1});
  const Case cases[] = {
      // The SQL engine hands the value over: the first record prints and the
      // job stops at the second, so the third, of exactly 1 MiB, is never
      // reached.
      {"sqlite", Sqlite(MakeSqlite("long.db", rows), "", 0), 0, {"5"},
       "数据源“src”第2条记录的字段值过长（超过1MB），无法打印！"},
      // The text reader refuses the file where it meets the field: nothing
      // prints, and the file is named.
      {"csv", Csv("long.csv", values, "", 0), 1, {}, "数据源“src”的文件long.csv中有字段值过长（超过1MB），无法读取！"},
      // The limit is the field's, not its line's: a field of just 1 MiB
      // beside another prints, one byte more is refused.
      {"csv, the longest field beside another", Csv("edge.csv", {"a," + values[2], "b,short"}, "", 0), 2,
       {"1048576", "5"}, nullptr},
      {"csv, a field one byte longer beside another", Csv("over.csv", {"a,short", "b," + values[1]}, "", 0), 2, {},
       "数据源“src”的文件over.csv中有字段值过长（超过1MB），无法读取！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDoc().labelObjects.Clear();
    AddSource("src", c.settings);
    const int bound = AddBound(kKindText, "src", c.field);
    test::RecordingJob job(run_);
    std::vector<std::string> seen;
    job.onLabel = [&](int) {
      const PrintValue v = job.Value(bound);
      seen.push_back(v.IsAbort() ? "abort" : std::to_string(v.text.size()));
    };
    test::ScriptedUi ui;
    // Its work, in processor time (the program's and its reader's), far
    // above what a refusal takes and far below laying a megabyte out.
    const double start = test::ProcessorSeconds();
    Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPrint);
    EXPECT_LT(test::ProcessorSeconds() - start, 10.0 * test::kSanitizerTime);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(job.Count("label 3"), 0);
    EXPECT_EQ(ui.MessagesUtf8(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
}

// The refusals of the layout, through the launch that print, preview and
// -Print run: each says why, once, and nothing is started.
TEST_F(LaunchTest, RefusedLayoutsSayWhyAndStartNothing) {
  struct Case {
    const char* message;
    std::function<void()> set;
    int settingsWindows;
  };
  const Case cases[] = {
      {"打印数量无效！", [] { TestDoc().printSettings.quantity = 0; }, 0},
      {"纸张页面尺寸小于标签尺寸！", [] { TestDoc().labelPage.width = 300; }, 1},
      {"纸张页面尺寸小于标签尺寸！",
       [] {
         TestDoc().printSettings.autoRowsColumns = 0;
         TestDoc().printSettings.columns = 2;
         TestDoc().printSettings.rows = 0;
       },
       1},
      {"份数字段的合计不是正数，没有可打印的标签！",
       [this] {
         AddSource("q", Csv("q.csv", {"a,0", "b,-2", "c,x"}));
         CopiesSettings& copies = TestDoc().printSettings.copies;
         copies.fromField = 1;
         copies.sourceName = "q";
         copies.fieldIndex = 2;
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SetUp();
    int settingsWindows = 0;
    PrintLaunch_Windows().printSettings = [&](PrintRun&, const PrintJob&) { ++settingsWindows; };
    test::RecordingJob job(run_);
    test::ScriptedUi ui;
    c.set();
    EXPECT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPrint), PrintJobOutcome::kRefused);
    EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{c.message});
    EXPECT_TRUE(job.calls.empty());
    EXPECT_EQ(settingsWindows, c.settingsWindows);
    EXPECT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPreview), PrintJobOutcome::kRefused);
    EXPECT_EQ(previews_, 0) << "a refused job was previewed";
    TearDown();
  }
}

// Every label of the quantity prints, whatever start position is stored:
// below the first cell or beyond the page it is the first cell.
// A job reads its records a window at a time from one run of its
// statement, kept by the source's one reader: under a reader limit far
// below what holding the records takes, every record prints, and with the
// data file gone between the count and the print (where the page header is
// merged; a second run or a second reader would open it again) the job
// still prints every record as it was counted. A text file, read a line
// at a time as the job prints, is named as gone instead.
TEST_F(LaunchTest, RecordsComeAWindowAtATimeFromOneRunOfTheStatement) {
  constexpr int kRecords = 20000;
  const std::string wide(2000, 'w');  // 40 MB of records in all
  std::vector<Row> rows;
  std::vector<std::string> lines{"code,name"};
  for (int i = 1; i <= kRecords; ++i) {
    rows.push_back({"C" + std::to_string(i), wide, double(i)});
    lines.push_back("C" + std::to_string(i) + "," + wide);
  }
  const std::string folder = dir_.File("text");
  std::filesystem::create_directory(folder);
  {
    std::ofstream out(folder + "/list.csv", std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }
  DataSourceSettings text;
  text.kind = kSourceCustom;
  text.custom.connectionText = "Driver={Microsoft Text Driver (*.txt; *.csv)};Dbq=" + folder + ";";
  text.custom.rangeOrStatement = "sql|select code, name from [list.csv]";
  struct Case {
    const char* name;
    DataSourceSettings settings;
    std::string file;  // removed after the count
    bool kept;         // its records were read as it was counted
  };
  const Case cases[] = {
      {"SQLite file", Sqlite(MakeSqlite("big.db", rows), "sql|select code, name from goods", 0), dir_.File("big.db"),
       true},
      {"text folder", text, folder + "/list.csv", true},
      // Read a line at a time as it prints: the job names the file and stops.
      {"text file", Csv("list.csv", lines, "", kRecords), dir_.File("list.csv"), false},
  };
  setenv("KORVANT_READER_MEMORY_MB", "64", 1);
  // A time bound far above the work (40 MB through the text engine takes
  // tens of seconds in a sanitized build on a busy machine): the verdict is
  // about memory and the number of runs, never about which bound fires.
  const char* bound = std::getenv("KORVANT_STATEMENT_SECONDS");
  const std::string boundBefore = bound ? bound : "";
  setenv("KORVANT_STATEMENT_SECONDS", "900", 1);
  for (const Case& c : cases) {
    TestDoc().labelObjects.Clear();
    AddSource("db", c.settings);
    const int code = AddBound(kKindText, "db", 0);
    const int name = AddBound(kKindText, "db", 1);
    test::RecordingJob job(run_);
    // The file goes once the count has read it, before the job's
    // connections are readied for its records.
    PrintJob launched = OpenLabelJob();
    launched.data.resetConnections = [&, reset = launched.data.resetConnections](bool keepCounted) {
      if (keepCounted) std::filesystem::remove(c.file);
      reset(keepCounted);
    };
    int labels = 0, wrong = 0;
    job.onLabel = [&](int) {
      ++labels;
      if (job.Value(code).text != "C" + std::to_string(labels) || job.Value(name).text != wide) ++wrong;
    };
    test::ScriptedUi ui;
    const PrintJobOutcome outcome = Print_Launch(run_, TestDoc(), launched, PrintMode::kPrint);
    EXPECT_EQ(wrong, 0) << c.name;
    if (!c.kept) {
      EXPECT_EQ(labels, 0) << c.name;
      EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{"数据源的文件不存在，无法打开：" + c.file}) << c.name;
      continue;
    }
    EXPECT_EQ(outcome, PrintJobOutcome::kCompleted) << c.name;
    EXPECT_EQ(labels, kRecords) << c.name;
    EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{}) << c.name;
  }
  unsetenv("KORVANT_READER_MEMORY_MB");
  if (bound) setenv("KORVANT_STATEMENT_SECONDS", boundBefore.c_str(), 1);
  else unsetenv("KORVANT_STATEMENT_SECONDS");
}

TEST_F(LaunchTest, AStartOutsideThePageLosesNoLabel) {
  struct Case {
    int start;
    int firstCell;  // 0-based cell of the first label
  };
  PrintSettings& p = TestDoc().printSettings;
  p.autoRowsColumns = 0;
  p.columns = 2;
  p.rows = 2;
  p.quantity = 5;
  for (const Case c : {Case{-3, 0}, Case{0, 0}, Case{1, 0}, Case{3, 2}, Case{4, 3}, Case{5, 0}, Case{40, 0}}) {
    SCOPED_TRACE(c.start);
    p.startPosition = c.start;
    test::RecordingJob job(run_);
    ASSERT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPrint), PrintJobOutcome::kCompleted);
    ASSERT_EQ(job.cells.size(), 5u);
    const test::LabelCell& first = job.cells[0];
    EXPECT_EQ(int(first.y) / 3000 * 2 + int(first.x) / 5000, c.firstCell);
    EXPECT_EQ(job.Count("label 5"), 1);
  }
}

// The page header's object is found by the same rule everywhere: named by
// its caption or by its entry text "caption(alias)".
TEST_F(LaunchTest, AnAliasedHeaderObjectSharingItsSourceIsRefused) {
  AddSource("csv", Csv("list.csv", {"a", "b"}, "", 0));
  const int header = AddBound(kKindText, "csv", 1);
  AddBound(kKindBarcode, "csv", 1);
  LabelObject& o = *TestDoc().labelObjects.At(header);
  o.body.alias = "head";
  PrintSettings& p = TestDoc().printSettings;
  p.pageHeaderOn = 1;
  p.pageHeader.source = kHeaderFromObject;
  for (const Text& name : {o.caption, Caption_EntryText(o.caption, o.body.alias)}) {
    SCOPED_TRACE(Text_GbkToUtf8(name));
    p.pageHeader.objectName = name;
    test::ScriptedUi ui;
    test::RecordingJob job(run_);
    EXPECT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPrint), PrintJobOutcome::kRefused);
    EXPECT_EQ(ui.MessagesUtf8(),
              std::vector<std::string>{"页眉图形“" + Text_GbkToUtf8(name) + "”连接的数据源不能被其他图形连接，请设置为独享！"});
    EXPECT_TRUE(job.calls.empty());
  }
}

// The job the preview shows is the job that prints, for a label bound to a
// CSV file of 10 records and an SQLite table of 6, with start position 0,
// opened the way the program opens it (Print_Launch): the same pages with
// the same records in the same order.
TEST_F(LaunchTest, ThePreviewedJobIsThePrintedJob) {
  struct Case {
    const char* name;
    bool copiesFromField;
  };
  for (const Case& c : {Case{"one copy each", false}, Case{"copies from a field", true}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::vector<std::string> lines;
    for (int i = 1; i <= 10; ++i) lines.push_back("R" + std::to_string(i) + "," + std::to_string(i % 3));
    AddSource("csv", Csv("list.csv", lines, "", 0));
    AddSource("db", Sqlite(MakeSqlite("g.db", {{"1", "a", 1}, {"2", "b", 2}, {"3", "c", 3}, {"4", "d", 4},
                                                 {"5", "e", 5}, {"6", "f", 6}}),
                           "", 0));
    const int text = AddBound(kKindText, "csv", 1);
    *TestDoc().labelObjects.At(text)->body.points.At(2) = {3000, 600};
    AddBound(kKindBarcode2D, "db", 0);
    PrintSettings& p = TestDoc().printSettings;
    p.autoRowsColumns = 0;
    p.columns = 2;
    p.rows = 1;
    p.startPosition = 0;
    p.quantity = 1;
    if (c.copiesFromField) {
      p.copies.fromField = 1;
      p.copies.sourceName = "csv";
      p.copies.fieldIndex = 2;
    }
    // The preview: every page drawn as the preview window draws it.
    std::vector<std::string> previewed;
    PreviewSurface surface;
    surface.SetRecording(true);
    PrintLaunch_Windows().preview = [&](PrintRun& run, const PrintJob& job) {
      int total = 0;
      const int pages = PrintEngine::ComputeLayout(run, TestDoc(), total, job.data);
      for (int page = 1; page <= pages; ++page) {
        PrintEngine::DrawPreviewPage(run, TestDoc(), surface, job, page);
        std::string shown;
        for (const OutputRecord& r : test::Records_Of(surface.Recorder()->Records(), "TextOut")) shown += Text_GbkToUtf8(r.text);
        previewed.push_back(shown);
      }
    };
    ASSERT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPreview), PrintJobOutcome::kCompleted);
    // The print: the labels of each printed page.
    std::vector<std::string> printed;
    test::RecordingJob job(run_);
    job.onLabel = [&](int) {
      const std::size_t page = std::size_t(job.Count("page"));
      if (printed.size() <= page) printed.resize(page + 1);
      printed[page] += Text_GbkToUtf8(job.Value(text).text);
    };
    ASSERT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPrint), PrintJobOutcome::kCompleted);
    EXPECT_EQ(previewed, printed);
    EXPECT_EQ(printed.size(), 5u) << "10 labels two across";
    TearDown();
  }
}

TEST_F(LaunchTest, LayoutOfTheStripAndTheFixedQuantity) {
  PrintSettings& p = TestDoc().printSettings;
  p.printerKind = 1;
  p.labelPrinterColumns = 3;
  p.horizontalGap = 2;
  TestDoc().labelPage.width = 40;
  TestDoc().labelPage.height = 30;
  p.quantity = 4;
  EXPECT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPreview), PrintJobOutcome::kCompleted);
  EXPECT_FLOAT_EQ(run_.paperWidth, 1240);
  EXPECT_EQ(run_.quantity, 4);
  p.labelPrinterColumns = 1586898;
  EXPECT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPreview), PrintJobOutcome::kCompleted);
  EXPECT_EQ(p.labelPrinterColumns, 1);
  EXPECT_FLOAT_EQ(run_.paperWidth, 400);
  p.quantity = -3;
  test::ScriptedUi ui;
  EXPECT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPrint), PrintJobOutcome::kRefused);
  EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{"打印数量无效！"});
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST_F(CountTest, AnExcelSheetIsNamedAlikeByTheCountTheReadAndTheSum) {
  const std::string path = dir_.File("book.xlsx");
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
  worksheet_write_string(sheet, 0, 0, "code", nullptr);
  worksheet_write_string(sheet, 0, 1, "qty", nullptr);
  for (int r = 1; r <= 3; ++r) {
    worksheet_write_string(sheet, lxw_row_t(r), 0, ("X" + std::to_string(r)).c_str(), nullptr);
    worksheet_write_number(sheet, lxw_row_t(r), 1, r + 0.5, nullptr);
  }
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  DataSourceSettings d;
  d.kind = kSourceExcel;
  d.excel.filePath = path;
  d.excel.sheetName = "Sheet1";  // stored without "$"
  d.excel.allFieldNames = Text("code") + kExcelFieldNameJoin + "qty";
  d.recordCount = DataSource_CountRecords(TestDoc(), d);
  EXPECT_EQ(d.recordCount, 3);
  AddSource("xls", d);
  const int code = AddBound(kKindText, "xls", 1);
  PrintData_ResetConnections(TestDoc());
  EXPECT_EQ(PrintData_ReadField(test::PassLabel(), code, 2, 0).text, "X2");
  CopiesSettings& copies = TestDoc().printSettings.copies;
  copies.fromField = 1;
  copies.sourceName = "xls";
  copies.fieldIndex = 2;
  EXPECT_EQ(PrintData_SumField(TestDoc()), 6);  // 1 + 2 + 3 copies
  EXPECT_EQ(TestDoc().labelObjects.At(1)->body.dataSource().excel.sheetName, "Sheet1");
  // A field index of 0 is unusable for Excel: the job stops with the message.
  test::ScriptedUi ui;
  EXPECT_TRUE(PrintData_ReadField(test::PassLabel(), AddBound(kKindText, "xls", 0), 1, 0).IsAbort());
  EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{"连接EXCEL数据表失败！"});
}

TEST_F(CountTest, TheJobResetClosesTheConnectionsAndRemovesMergedHeaderObjects) {
  AddSource("csv", Csv("a.csv", {"1"}));
  AddBound(kKindText, "csv", 1);
  AddBound(kKindText, "csv", 1);  // stands for a merged page-header object
  PrintData_ResetConnections(TestDoc());
  ASSERT_FALSE(PrintData_ReadField(test::PassLabel(), 2, 1, 0).IsAbort());
  TestDoc().mergedHeader.firstObject = 3;
  PrintJob_ResetJob(run_, TestDoc(), PrintTime_JobData(TestDoc()));
  EXPECT_EQ(PrintData_ConnectionCount(), 0);
  EXPECT_EQ(TestDoc().labelObjects.Count(), 2);
  EXPECT_EQ(TestDoc().mergedHeader.firstObject, 0);
}

// A count that fails says what failed and why: a connection text the
// program refuses or cannot open names the connection with the engine's
// words, a wrong statement on an SQLite file (or a count of a table that
// is not there) names the statement, not the file.
TEST_F(LaunchTest, AFailedCountNamesWhatFailed) {
  const std::string db = MakeSqlite("goods.db", {{"A", "x", 1}});
  const std::string fifo = dir_.File("pipe.db");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  DataSourceSettings custom;
  custom.kind = kSourceCustom;
  custom.custom.table = "goods";
  auto text = [&](const std::string& connection) {
    DataSourceSettings d = custom;
    d.custom.connectionText = connection;
    return d;
  };
  const std::string connection = "数据源“src”无法连接，连接被拒绝或失败！\r\n(";
  const std::string statement = "数据源“src”的查询语句有误，无法运行！\r\n(";
  const std::string notTaken = " is not taken by this driver)";
  struct Case {
    DataSourceSettings settings;
    std::string message;  // whole, with the engine's words
  };
  const Case cases[] = {
      {text("Driver=" + dir_.File("driver.so") + ";Database=x"),
       connection + "the ODBC driver \"" + dir_.File("driver.so") + "\" is not installed (a driver is named, never a path))"},
      {text("Driver={No Such Driver};Server=h"),
       connection + "the ODBC driver \"No Such Driver\" is not installed (a driver is named, never a path))"},
      {text("FILEDSN=" + dir_.File("x.dsn")), connection + "the connection text names no ODBC driver)"},
      // The MariaDB and MySQL drivers' texts go to the client library,
      // which takes a server, an account and a database: every other key
      // is refused by its name, as the driver manager's route refuses it.
      {text("Driver={MariaDB ODBC 3.1 Driver};Server=h;PLUGIN_DIR=/tmp"), connection + "the key PLUGIN_DIR" + notTaken},
      {text("Driver={MySQL ODBC 8.0 Unicode Driver};Server=h;DefaultAuth=x"), connection + "the key DefaultAuth" + notTaken},
      {text("Provider=MySQL;Server=h;INITSTMT=set @a=1"), connection + "the key INITSTMT" + notTaken},
      {text("Driver={MariaDB Unicode};Server=h;SSLKEY=/k.pem"), connection + "the key SSLKEY" + notTaken},
      {text("Provider=SQLite;Data Source=" + dir_.File("none.db")), connection + "the database file does not exist)"},
      {text("Provider=SQLite;Data Source=" + fifo),
       connection + "the database file is no regular file (a folder, a pipe or a device))"},
      // An empty file opens as an empty database: its table is not there.
      {text("Provider=SQLite;Data Source=/proc/self/environ"), statement + "no such table: goods)"},
      {Sqlite(db, "sql|selec code from goods", 0), statement + "near \"selec\": syntax error)"},
      {Sqlite(db, "sql|select nosuchcolumn from goods", 0), statement + "no such column: nosuchcolumn)"},
  };
  for (const Case& c : cases) {
    TestDoc().labelObjects.Clear();
    AddSource("src", c.settings);
    AddBound(kKindText, "src", 1);
    test::ScriptedUi ui;
    EXPECT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPrint), PrintJobOutcome::kRefused) << c.message;
    ASSERT_EQ(ui.MessagesUtf8().size(), 1u) << c.settings.custom.connectionText;
    EXPECT_EQ(ui.MessagesUtf8()[0], c.message);
  }
}

// A stored statement that fails only as it runs (the count does not read
// the value that passes a limit of the engine) stops the job with the
// engine's words, once, instead of printing empty labels.
TEST_F(LaunchTest, AStatementThatFailsAsItRunsStopsTheJob) {
  const std::string db = MakeSqlite("goods.db", {{"A", "x", 1}, {"B", "y", 2}});
  AddSource("src", Sqlite(db, "sql|select code like printf('%.*c', 60000, 'a'), name from goods", 0));
  const int bound = AddBound(kKindText, "src", 1);
  AddBound(kKindBarcode, "src", 1);  // it meets the same failure, which is said once
  test::RecordingJob job(run_);
  std::vector<std::string> seen;
  job.onLabel = [&](int) { seen.push_back(job.Value(bound).IsAbort() ? "abort" : Text_GbkToUtf8(job.Value(bound).text)); };
  test::ScriptedUi ui;
  Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPrint);
  EXPECT_EQ(seen, std::vector<std::string>{});
  EXPECT_EQ(ui.MessagesUtf8(),
            std::vector<std::string>{"数据源“src”的查询语句有误，无法运行！\r\n(LIKE or GLOB pattern too complex)"});
}

// A stored statement the connection refuses is named as refused, not as a
// damaged file or as no records, and so is one that runs out of time.
TEST_F(LaunchTest, ARefusedStatementIsNamedAsRefused) {
  const std::string db = MakeSqlite("goods.db", {{"A", "x", 1}, {"B", "y", 2}});
  const char* const refused[] = {
      "sql|with x as (select 1) delete from goods",
      "sql|select load_extension('/nonexistent/x.so') from goods",
      "sql|select * from goods; select 1",
      // Allowed to read, but it would take the file's write lock.
      "sql|begin immediate",
  };
  for (const char* statement : refused) {
    TestDoc().labelObjects.Clear();
    AddSource("src", Sqlite(db, statement, 0));
    AddBound(kKindText, "src", 1);
    test::ScriptedUi ui;
    EXPECT_EQ(Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPrint), PrintJobOutcome::kRefused) << statement;
    ASSERT_EQ(ui.MessagesUtf8().size(), 1u) << statement;
    EXPECT_EQ(ui.MessagesUtf8()[0].rfind("数据源“src”的查询语句被拒绝：", 0), 0u) << ui.MessagesUtf8()[0];
  }
  sqlite3* check = nullptr;
  sqlite3_open(db.c_str(), &check);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(check, "select count(*) from goods", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 2);
  sqlite3_finalize(st);
  sqlite3_close(check);
}

// The count of a statement that would run for hours ends at the bound of a
// statement's time (30 s) with a message that says so.
TEST_F(LaunchTest, AStatementOutOfTimeIsNamedAsTimedOut) {
  const std::string db = MakeSqlite("goods.db", {{"A", "x", 1}});
  AddSource("src", Sqlite(db,
                          "sql|with recursive c(x) as (select 1 union all select x + 1 from c limit 100000000000) "
                          "select x from c",
                          0));
  AddBound(kKindText, "src", 1);
  test::ScriptedUi ui;
  const auto start = std::chrono::steady_clock::now();
  // The clock ends the statement, not its work: run at the lowest priority,
  // it takes only the processor time that other work leaves it.
  PrintJobOutcome outcome = PrintJobOutcome::kCompleted;
  std::thread job([&] {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    outcome = Print_Launch(run_, TestDoc(), OpenLabelJob(), PrintMode::kPrint);
  });
  job.join();
  EXPECT_EQ(outcome, PrintJobOutcome::kRefused);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(90));  // its work takes hours
  EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{"数据源“src”的查询语句运行超时，已停止！"});
}

}  // namespace
}  // namespace kv
