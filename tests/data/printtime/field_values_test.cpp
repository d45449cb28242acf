// Print-time values over real CSV and SQLite sources: the record range, the
// cache of one record per source, the markers and their messages, the
// record texts, path resolution and connection texts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include <string>
#include <vector>

#include "data/access/connection_text.h"
#include "data/printtime/field_values.h"
#include "data/printtime/quantity_sum.h"
#include "data/printtime/record_source.h"
#include "platform/edb/edb.h"
#include "platform/text.h"
#include "print_time_fixture.h"
#include "model/global_state.h"

namespace kv {
namespace {

using test::Gbk;

std::string Value(const PrintValue& v) {
  if (v.IsAbort()) return "<abort>";
  if (v.IsNoRecord()) return "<none>";
  return Text_GbkToUtf8(v.text);
}

TEST(RecordSourceText, Forms) {
  struct Case {
    const char* text;
    int kind;
    RecordSource::Form form;
    const char* statement;
    int count;  // RangeCount
    int position3;  // position of record 3
  };
  const Case cases[] = {
      {"", kSourceSqlite, RecordSource::kAll, "", -1, 3},
      {"3-9", kSourceSqlite, RecordSource::kRange, "", 7, 5},
      {"9-5", kSourceSqlite, RecordSource::kRange, "", 0, 11},  // an inverted range holds nothing
      {"0-4", kSourceText, RecordSource::kRange, "", 4, 3},     // a start below 1 counts as 1
      {"7", kSourceText, RecordSource::kRange, "", 0, 9},       // no end: nothing
      {"sql|select a-b from t", kSourceSqlite, RecordSource::kStatement, "select a-b from t", -1, 3},
      {"x sql|select 1", kSourceExcel, RecordSource::kStatement, "select 1", -1, 3},  // after the first "sql|"
      {"sql|select 1", kSourceText, RecordSource::kRange, "", 0, 3},  // text sources hold no statement
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const RecordSource r = RecordSource_Parse(c.text, c.kind);
    EXPECT_EQ(r.form, c.form);
    EXPECT_EQ(r.statement, c.statement);
    EXPECT_EQ(r.RangeCount(), c.count);
    EXPECT_EQ(r.Position(3), c.position3);
  }
}

TEST(RecordSourceText, SplittingAtASeparator) {
  struct Case {
    std::string text, separator;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"a,,b,", ",", {"a", "", "b"}},
      {"a,b", "", {"a,b"}},
      {"", ",", {}},
      {"ab||cd", "||", {"ab", "cd"}},
      // 0x5C is the trail byte of this double-byte character: no split inside it.
      {"\x95\x5C" "x\\y", "\\", {"\x95\x5C" "x", "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const List<Text> got = Text_SplitPieces(c.text, c.separator);
    ASSERT_EQ(got.Count(), int(c.pieces.size()));
    for (int i = 1; i <= got.Count(); ++i) EXPECT_EQ(*got.At(i), c.pieces[std::size_t(i) - 1]);
  }
}

class PathTest : public test::StateTest {};

TEST_F(PathTest, StoredPathsResolveAgainstTheLabelsFolder) {
  struct Case {
    const char* label;  // the label's file
    const char* stored;
    const char* resolved;
  };
  const Case cases[] = {
      {"/home/u/labels/a.kvz", "data\\list.txt", "/home/u/labels/data\\list.txt"},
      {"/home/u/labels/a.kvz", "D:\\x.csv", "D:\\x.csv"},
      {"/home/u/labels/a.kvz", "/srv/x.csv", "/srv/x.csv"},
      {"/home/u/labels/a.kvz", "\\\\server\\x.csv", "/home/u/labels/\\\\server\\x.csv"},
      {"/a.kvz", "x.csv", "/x.csv"},  // a label in the root folder
      {"", "data\\list.txt", "data\\list.txt"},  // never saved
      {"a.kvz", "x.csv", "x.csv"},    // a file name without a folder: beside it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " " + c.stored);
    TestDoc().labelFilePath = c.label;
    // The counts resolve against the document's folder, a job's reads against its label's.
    EXPECT_EQ(DataPath_Resolve(LabelDocument_Folder(TestDoc()), c.stored), c.resolved);
    EXPECT_EQ(DataPath_Resolve(test::PassLabel().folder, c.stored), c.resolved);
  }
  TestDoc().labelFilePath = "/home/u/labels/a.kvz";
  EXPECT_EQ(DataPath_Local(DataPath_Resolve(LabelDocument_Folder(TestDoc()), "data\\list.txt")),
            "/home/u/labels/data/list.txt");
}

TEST(ConnectionTexts, KindsAndValuesThatCannotAddKeys) {
  EXPECT_EQ(DataSource_DbfConnectionText("C:\\data\\goods.dbf", 3),
            "Driver={Microsoft dBASE Driver (*.dbf)};DriverID=277;Dbq=C:\\data\\;");
  EXPECT_EQ(DataSource_DbfConnectionText("C:\\data\\goods.dbf", 5), "");
  OracleSourceSettings o;
  o.provider = 0;
  o.server = "   ";
  o.database = "orcl";
  o.user = "u";
  o.password = "p";
  EXPECT_EQ(DataSource_OracleConnectionText(o), "Provider=msdaora.1;Data Source=orcl;User ID=u;Password=p;");
  o.server = "host";
  o.provider = 3;
  EXPECT_EQ(DataSource_OracleConnectionText(o), "Provider=OraOLEDB.Oracle;DataSource=orcl_host;User ID=u;Password=p");
  o.provider = 7;
  EXPECT_EQ(DataSource_OracleConnectionText(o), "");
  // A password cannot smuggle in another key.
  Db2SourceSettings d;
  d.database = "sample";
  d.password = "x;Database=other";
  const Text text = DataSource_Db2ConnectionText(d);
  EXPECT_NE(text.find("Pwd={x;Database=other};"), Text::npos) << text;
  // A value holding both ";" and "}" reaches the driver whole: "}" doubled inside braces.
  for (const std::string password : {"{a}b;c", "x};Database=other", "}}", " lead"}) {
    d.password = password;
    EXPECT_EQ(ConnectionText::Parse(DataSource_Db2ConnectionText(d)).Get({"Pwd"}), password);
    EXPECT_EQ(ConnectionText::Parse(DataSource_Db2ConnectionText(d)).Get({"Database"}), "sample");
  }
  EXPECT_EQ(DataSource_TableSql("goods", kSourceSqlite), "goods");
  EXPECT_EQ(DataSource_TableSql("a b; drop table x", kSourceSqlite), "\"a b; drop table x\"");
  EXPECT_EQ(DataSource_TableSql("Order Details", kSourceAccess), "[Order Details]");
  EXPECT_EQ(DataSource_ExcelSheet("Sheet1"), "Sheet1$");
  EXPECT_EQ(DataSource_ExcelSheet("Sheet1$"), "Sheet1$");
}

class FieldValueTest : public test::PrintTimeTest {};

TEST_F(FieldValueTest, ObjectsOfOneSourceShareOneReadPerRecordWithTheRangeApplied) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 10; ++i) lines.push_back("r" + std::to_string(i) + ",x,c" + std::to_string(i));
  AddSource("csv", Csv("list.csv", lines, "3-9", 7));
  const int a = AddBound(kKindText, "csv", 1);
  const int b = AddBound(kKindBarcode, "csv", 3);
  PrintData_ResetConnections(TestDoc());
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), a, 5, 0)), "r7");
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), b, 5, 0)), "c7");
  SourceConnection* entry = PrintData_Connection(1);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->readerCalls, 1);
  // Record after record, as the job reads them: one reader call each.
  for (int r = 1; r <= 7; ++r) {
    EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), a, r, 0)), "r" + std::to_string(r + 2));
    EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), b, r, 0)), "c" + std::to_string(r + 2));
  }
  EXPECT_EQ(entry->readerCalls, 8);
  // Beyond the count: no record, no read, no message, the cache emptied.
  test::ScriptedUi ui;
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), a, 8, 0)), "<none>");
  EXPECT_EQ(entry->readerCalls, 8);
  EXPECT_TRUE(entry->values.Empty());
  EXPECT_TRUE(ui.asked().empty());
  // Beyond the fields of the record.
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), AddBound(kKindText, "csv", 4), 1, 0)), "<none>");
  PrintData_CloseAll();
  EXPECT_EQ(PrintData_ConnectionCount(), 0);
}

TEST_F(FieldValueTest, QuotedCsvFieldsKeepTheirSeparatorsAndQuotes) {
  struct Case {
    const char* line;
    int field;
    const char* value;
  };
  const Case cases[] = {
      {R"(7,"ACME, Inc. ""No.5""",x)", 2, R"(ACME, Inc. "No.5")"},
      {R"(7,"ACME, Inc. ""No.5""",x)", 3, "x"},
      {R"("a,b")", 1, "a,b"},
      {R"("",b)", 1, ""},
      {R"("",b)", 2, "b"},
      {R"(say "hi",b)", 1, R"(say "hi")"},   // a quote inside an unquoted field stays
      {R"("ab"cd,e)", 1, R"("ab"cd)"},       // text after the closing quote: the bytes as they are
      {R"("ab"cd,e)", 2, "e"},
      {R"("open,e)", 1, R"("open)"},         // never closed: split as before
      {R"("苹果,梨",3)", 1, "苹果,梨"},
  };
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(c.line);
  AddSource("csv", Csv("quoted.csv", lines));
  PrintData_ResetConnections(TestDoc());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].line);
    const int object = AddBound(kKindText, "csv", cases[i].field);
    EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), object, int(i) + 1, 0)), cases[i].value);
  }
}

TEST_F(FieldValueTest, TwoSourcesOnOneEdbFileBothReadAndSumWhileTheJobHoldsIt) {
  const std::string path = dir_.File("goods.edb");
  ASSERT_TRUE(Edb_Create(path, {{"Code", false}, {"Qty", true}}));
  {
    EdbEngine engine;
    ASSERT_TRUE(engine.Open(path));
    engine.Append({EdbValue::Text("A1"), EdbValue::Number(2)});
    engine.Append({EdbValue::Text("B2"), EdbValue::Number(3)});
  }
  DataSourceSettings d;
  d.kind = kSourceEdb;
  d.edb.filePath = path;
  d.recordCount = 2;
  AddSource("first", d);
  AddSource("second", d);
  const int code = AddBound(kKindText, "first", 0);
  const int qty = AddBound(kKindBarcode, "second", 1);
  PrintData_ResetConnections(TestDoc());
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), code, 2, 0)), "B2");
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), qty, 2, 0)), "3");
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), qty, 1, 0)), "2");
  // The copies sum opens the file once more, while the job holds it.
  CopiesSettings& copies = TestDoc().printSettings.copies;
  copies.fromField = 1;
  copies.sourceName = "second";
  copies.fieldIndex = 1;
  EXPECT_EQ(PrintData_SumField(TestDoc()), 5);
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), code, 1, 0)), "A1");
}

TEST_F(FieldValueTest, MarkersAndMessages) {
  AddSource("csv", Csv("list.csv", {"a,,c"}));
  DataSourceSettings missing = Csv("other.csv", {"x"});
  missing.text.filePath = dir_.File("nowhere/none.csv");
  AddSource("missing", missing);
  AddSource("db", Sqlite(MakeSqlite("g.db", {{"1", "", 2}}), "", 1));
  const int empty = AddBound(kKindText, "csv", 2);
  const int emptyDb = AddBound(kKindText, "db", 1);
  const int gone = AddBound(kKindText, "deleted", 1);
  const int unnamed = AddBound(kKindText, "", 1);
  const int noFile = AddBound(kKindText, "missing", 1);
  PrintData_ResetConnections(TestDoc());
  test::ScriptedUi ui;
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), empty, 1, 0)), "");  // a text file's empty field prints empty
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), emptyDb, 1, 0)), "<none>");  // elsewhere it leaves the object out
  EXPECT_TRUE(ui.asked().empty());
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), gone, 1, 0)), "<abort>");
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), unnamed, 1, 0)), "<abort>");
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), noFile, 1, 0)), "<abort>");
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), noFile, 2, 0)), "<none>");  // record 2 is beyond its count
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), noFile, 1, 0)), "<abort>");  // tried again: said once
  const std::string twoLines = "没有正确连接数据库！\r\n请选择数据源并指定连接字段名！";
  // A text file that does not open when the print reads it (gone since the
  // count, or never there) is named once, as the launch names a missing file.
  EXPECT_EQ(ui.MessagesUtf8(),
            (std::vector<std::string>{twoLines, twoLines, "数据源的文件不存在，无法打开：" + missing.text.filePath}));
  for (const auto& asked : ui.asked()) EXPECT_EQ(asked.flags & kMbIconError, kMbIconError);
}

// A data file changed while the job reads it stops the job with a message
// naming the file and the record, instead of printing blank or other rows.
// The file is larger than one read of it, so its later rows come from the
// file as it is now.
TEST_F(FieldValueTest, AFileChangedUnderTheJobStopsItNamingTheFileAndRecord) {
  constexpr int kRows = 4000;
  std::vector<std::string> lines;
  for (int i = 1; i <= kRows; ++i) lines.push_back("row-" + std::to_string(100000 + i) + ",name of the record");
  std::string same;
  for (const auto& l : lines) same += l + "\r\n";
  struct Case {
    const char* what;
    bool beforeOpen;  // changed between the count and the job's first read
    std::function<void(const std::string&)> change;
  };
  const std::vector<Case> cases = {
      {"cut short", false, [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 1000), 0); }},
      {"rewritten in place, same size", false,
       [&](const std::string& path) {
         std::string other = same;
         for (char& c : other) c = c == '1' ? '2' : c;
         std::FILE* f = std::fopen(path.c_str(), "r+b");
         std::fwrite(other.data(), 1, other.size(), f);
         std::fclose(f);
       }},
      {"grown", false,
       [](const std::string& path) {
         std::FILE* f = std::fopen(path.c_str(), "ab");
         std::fputs("row-9,added\r\n", f);
         std::fclose(f);
       }},
      {"cut before the job opened it", true, [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 1000), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlobalState_InitialiseAll();
    test::TestDoc_Reset();
    AddSource("csv", Csv("list.csv", lines));
    const std::string path = dir_.File("list.csv");
    const int text = AddBound(kKindText, "csv", 1);
    const int code = AddBound(kKindBarcode, "csv", 1);
    PrintData_ResetConnections(TestDoc());
    test::ScriptedUi ui;
    if (c.beforeOpen) c.change(path);
    if (!c.beforeOpen) {
      EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), text, 1, 0)), "row-100001");
      // The mark of a change is a later time: make it one the file system tells.
      struct timespec later[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
      ::usleep(20000);
      c.change(path);
      ::utimensat(AT_FDCWD, path.c_str(), later, 0);
      EXPECT_TRUE(ui.asked().empty());
    }
    EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), text, kRows - 1, 0)), "<abort>");
    // The record's other object stops too, and the change is said once.
    EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), code, kRows - 1, 0)), "<abort>");
    EXPECT_EQ(ui.MessagesUtf8().size(), 1u);
    const std::string said = ui.MessagesUtf8().empty() ? std::string() : ui.MessagesUtf8()[0];
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_NE(said.find("第" + std::to_string(kRows - 1) + "条记录"), std::string::npos) << said;
    PrintData_CloseAll();
  }
  // Unchanged, every row reads.
  GlobalState_InitialiseAll();
  test::TestDoc_Reset();
  AddSource("csv", Csv("list.csv", lines));
  const int text = AddBound(kKindText, "csv", 1);
  PrintData_ResetConnections(TestDoc());
  test::ScriptedUi ui;
  for (int r : {1, kRows - 1, 2, kRows})
    EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), text, r, 0)), "row-" + std::to_string(100000 + r));
  EXPECT_TRUE(ui.asked().empty());
}

TEST_F(FieldValueTest, CopiesModeReadsTheCopiesFieldWhateverTheObject) {
  AddSource("csv", Csv("list.csv", {"a,3", "b,5"}));
  const int other = AddBound(kKindText, "nothing", 1);
  TestDoc().printSettings.copies.fromField = 1;
  TestDoc().printSettings.copies.sourceName = "csv";
  TestDoc().printSettings.copies.fieldIndex = 2;
  PrintData_ResetConnections(TestDoc());
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), other, 2, 1)), "5");
}

TEST_F(FieldValueTest, SqliteRowsComeFromOneLoadOfTheResultPerJob) {
  std::vector<Row> rows;
  for (int i = 1; i <= 6; ++i) rows.push_back({"C" + std::to_string(i), "n" + std::to_string(i), double(i)});
  const std::string path = MakeSqlite("goods.db", rows);
  AddSource("db", Sqlite(path, "2-5", 4));
  const int code = AddBound(kKindText, "db", 0);
  const int name = AddBound(kKindBarcode2D, "db", 1);
  PrintData_ResetConnections(TestDoc());
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), name, 2, 0)), "n3");  // record 2 of 2-5: row 3, second column
  // Rows deleted behind the job's back do not change it: the result was loaded once.
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "delete from goods", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), code, r, 0)), "C" + std::to_string(r + 1));
  PrintData_CloseAll();

  // A statement: the records are its rows, the range not applied.
  const std::string again = MakeSqlite("goods2.db", rows);
  TestDoc().labelObjects.At(1)->body.dataSource() = Sqlite(again, "sql|select name, code from goods where qty > 3", 3);
  PrintData_ResetConnections(TestDoc());
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), code, 1, 0)), "n4");
  EXPECT_EQ(Value(PrintData_ReadField(test::PassLabel(), code, 3, 0)), "n6");
}

}  // namespace
}  // namespace kv
