// Round trips through the file engines: files made here (text in GBK, DBF,
// workbooks, record files, SQLite) read back through AdoConnection and
// AdoRecordset and TextTable.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>

#include "data/access/ado_connection.h"
#include "data/access/ado_recordset.h"
#include "data/access/file_engines.h"
#include "data/access/sqlite_engine.h"
#include "data/access/text_table.h"
#include "platform/edb/edb.h"
#include "platform/files.h"
#include "platform/text.h"
#include "test_support.h"
#include "build_paths.h"

extern char** environ;

namespace kv {
namespace {

using test::Gbk;

std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// The connection text of a folder of text files split at separator, as a
// text source stores it.
std::string TextFolderConnection(const std::string& folder, const std::string& separator) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder + ";Extended Properties=\"text;HDR=No;FMT=Delimited(" +
         separator + ")\"";
}

// Every value of a result as field texts, rows joined by "|" and fields by ",".
std::string Rows(AdoRecordset& rs) {
  std::string out;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    if (!out.empty()) out += "|";
    for (int i = 0; i < rs.FieldCount(); ++i) out += (i ? "," : "") + rs.GetFieldText(i);
  }
  return out;
}

TEST(TextTable, ReadsEveryLineWholeAndLeavesTheFolderAsItWas) {
  test::TempDir dir;
  std::string path = dir.Write("list.txt", Gbk("苹果,2;x\t3\r\n\r\n梨|4\n最后一行"));
  const auto before = Listing(dir.path());
  {
    TextTable table;
    ASSERT_TRUE(table.Open(Text_Utf8ToGbk(path)));
    EXPECT_TRUE(table.IsOpen());
    EXPECT_EQ(table.CountRows(), 4);
    EXPECT_EQ(table.ReadRow(1), Gbk("苹果,2;x\t3"));
    EXPECT_EQ(table.ReadRow(2), "");
    EXPECT_EQ(table.ReadRow(4), Gbk("最后一行"));
    EXPECT_EQ(table.ReadRow(3), Gbk("梨|4"));  // any order
    EXPECT_EQ(table.ReadRow(5), "");
    EXPECT_EQ(Listing(dir.path()), before);  // no Schema.ini while open
    table.Close();
    EXPECT_FALSE(table.IsOpen());
  }
  EXPECT_EQ(Listing(dir.path()), before);
}

// The table is a cursor over the file: every row reads back whole in any
// order (in turn, backwards, jumping past the offsets it keeps), whatever the
// line ends, with a "\r\n" split between two reads of the file and lines
// longer than one read.
TEST(TextTable, ReadsRowsInAnyOrderAcrossTheReadsOfTheFile) {
  std::vector<std::string> rows;
  std::string file;
  const char* ends[] = {"\r\n", "\n", "\r"};
  rows.push_back(std::string(65535, 'a'));  // its "\r" is the last byte of the first read
  file += rows.back() + "\r\n";
  rows.push_back(std::string(200000, 'b'));  // longer than a read
  file += rows.back() + "\n";
  for (int i = 0; i < 5000; ++i) {
    rows.push_back(i % 11 == 0 ? std::string() : Gbk("行") + std::to_string(i) + std::string(std::size_t(i % 37), 'x'));
    file += rows.back() + ends[i % 3];
  }
  rows.push_back(Gbk("末行"));  // no line end
  file += rows.back();
  test::TempDir dir;
  const std::string path = dir.Write("rows.csv", file);
  TextTable table;
  ASSERT_TRUE(table.Open(Text_Utf8ToGbk(path)));
  ASSERT_EQ(table.CountRows(), int(rows.size()));
  for (int r = 1; r <= int(rows.size()); ++r) ASSERT_EQ(table.ReadRow(r), rows[std::size_t(r) - 1]) << r;
  for (int r : {5002, 3, 1, 4100, 4099, 2, 1025, 1024, 1026, 5003, 7}) EXPECT_EQ(table.ReadRow(r), rows[std::size_t(r) - 1]) << r;
  EXPECT_EQ(table.ReadRow(int(rows.size()) + 1), "");
  EXPECT_EQ(table.ReadRow(0), "");
}

// What the text engine's one column took: a UTF-8 file with its byte-order
// mark arrives in GBK, the file's name matches without regard to case, and
// a line longer than a label uses refuses the file, as does another
// extension.
TEST(TextTable, ConvertsUtf8MatchesTheNameAndRefusesWhatTheEngineRefused) {
  test::TempDir dir;
  dir.Write("utf8.txt", "\xEF\xBB\xBF" + Text_GbkToUtf8(Gbk("苹果,2")) + "\r\n" + Text_GbkToUtf8(Gbk("梨")));
  TextTable table;
  ASSERT_TRUE(table.Open(Text_Utf8ToGbk(dir.File("UTF8.TXT"))));
  EXPECT_EQ(table.CountRows(), 2);
  EXPECT_EQ(table.ReadRow(1), Gbk("苹果,2"));
  EXPECT_EQ(table.ReadRow(2), Gbk("梨"));
  dir.Write("long.txt", "short\n" + std::string(kMaxFieldValueBytes + 1, 'z') + "\nafter\n");
  EXPECT_FALSE(table.Open(Text_Utf8ToGbk(dir.File("long.txt"))));
  EXPECT_EQ(table.CountRows(), 0);
  dir.Write("list.dat", "one\n");
  EXPECT_FALSE(table.Open(Text_Utf8ToGbk(dir.File("list.dat"))));
}

TEST(TextTable, MissingFileOrFolderFailsAndCountsNothing) {
  test::TempDir dir;
  TextTable table;
  EXPECT_FALSE(table.Open(dir.File("none.txt")));
  EXPECT_EQ(table.CountRows(), 0);
  EXPECT_EQ(table.ReadRow(1), "");
  TextTable other;
  EXPECT_FALSE(other.Open(dir.File("no/such/folder/a.txt")));
}

TEST(TextSources, SplitAtEverySeparatorInGbk) {
  const std::string separators[] = {",", "\t", ";", "|", " ", "||", Gbk("，"), Gbk("分")};
  for (const std::string& sep : separators) {
    test::TempDir dir;
    std::string text = Gbk("甲") + sep + "1.5" + sep + Gbk("丙丁") + "\r\n" + Gbk("乙") + sep + "2" + sep + sep + "\n";
    dir.Write("d.txt", text);
    AdoConnection c;
    ASSERT_TRUE(c.OpenWithMode(TextFolderConnection(Text_Utf8ToGbk(dir.path() + "/"), sep)))
        << c.LastError();
    AdoRecordset rs;
    rs.SetConnection(c);
    ASSERT_TRUE(rs.Open("select * from [d.txt]")) << rs.LastError();
    EXPECT_EQ(rs.FieldCount(), 3) << sep;
    EXPECT_EQ(rs.FieldName(1), "F2");
    EXPECT_EQ(Rows(rs), Gbk("甲,1.5,丙丁|乙,2,")) << sep;
  }
}

TEST(TextSources, CsvQuotesAndGbkTrailBytesThatLookLikeSeparators) {
  test::TempDir dir;
  // "\x95\x7C" is one GBK character whose trail byte is "|".
  dir.Write("q.csv", "\"a,b\",\"say \"\"hi\"\"\",3\n\x95\x7C|x|\"open,1\n");
  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode(TextFolderConnection(dir.path() + "/", ",")));
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select * from [q.csv]"));
  EXPECT_EQ(Rows(rs), "a,b,say \"hi\",3|\x95\x7C|x|\"open,1,");
  AdoConnection bar;
  ASSERT_TRUE(bar.OpenWithMode(TextFolderConnection(dir.path() + "/", "|")));
  AdoRecordset rs2;
  rs2.SetConnection(bar);
  ASSERT_TRUE(rs2.Open("select F1, F2 from [q.csv] where F2 = 'x'"));
  EXPECT_EQ(Rows(rs2), "\x95\x7C,x");
}

// ---- DBF ----

// Keeps what a table reader hands over.
struct Collected : TableSink {
  LoadedTable table;
  bool Fields(const std::vector<AdoFieldInfo>& f) override {
    table.fields = f;
    return true;
  }
  bool Row(std::vector<AdoValue>& r) override {
    table.rows.push_back(r);
    return true;
  }
};

struct DbfColumn {
  std::string name;
  char type;
  int length, decimals;
};

// A dBase III file: header, field descriptors, fixed-width records.
std::string DbfBytes(const std::vector<DbfColumn>& columns, const std::vector<std::pair<bool, std::vector<std::string>>>& rows,
                     std::uint32_t claimedRecords = 0) {
  int recordLength = 1;
  for (const auto& c : columns) recordLength += c.length;
  const int headerLength = 32 + 32 * static_cast<int>(columns.size()) + 1;
  std::string out(32, '\0');
  out[0] = 0x03;
  out[1] = 124, out[2] = 1, out[3] = 1;
  std::uint32_t n = claimedRecords ? claimedRecords : static_cast<std::uint32_t>(rows.size());
  std::memcpy(&out[4], &n, 4);
  out[8] = static_cast<char>(headerLength & 0xFF), out[9] = static_cast<char>(headerLength >> 8);
  out[10] = static_cast<char>(recordLength & 0xFF), out[11] = static_cast<char>(recordLength >> 8);
  out[29] = 0x7A;  // code page 936
  for (const auto& c : columns) {
    std::string d(32, '\0');
    std::memcpy(&d[0], c.name.data(), std::min<std::size_t>(c.name.size(), 10));
    d[11] = c.type;
    d[16] = static_cast<char>(c.length);
    d[17] = static_cast<char>(c.decimals);
    out += d;
  }
  out += '\x0D';
  for (const auto& [deleted, values] : rows) {
    out += deleted ? '*' : ' ';
    for (std::size_t i = 0; i < columns.size(); ++i) {
      std::string v = values[i];
      bool right = columns[i].type == 'N';
      v = v.substr(0, static_cast<std::size_t>(columns[i].length));
      std::string pad(static_cast<std::size_t>(columns[i].length) - v.size(), ' ');
      out += right ? pad + v : v + pad;
    }
  }
  out += '\x1A';
  return out;
}

// A Visual FoxPro table: a varchar whose shorter values give their length
// in the field's last byte (a bit of _NullFlags says so), a field that may be
// null, and an autoincrement number.
TEST(DbfSources, VisualFoxProVarcharsNullsAndAutoincrementNumbersRead) {
  struct Field {
    const char* name;
    char type;
    int length, flags;
  };
  const Field fields[] = {{"NOTE", 'V', 10, 0}, {"QTY", 'N', 4, 0x02}, {"ID", '+', 4, 0}, {"_NullFlags", '0', 1, 0x05}};
  std::string out(32, '\0');
  out[0] = 0x30;
  out[4] = 3;
  const int headerLength = 32 + 32 * 4 + 1, recordLength = 1 + 10 + 4 + 4 + 1;
  out[8] = char(headerLength), out[9] = 0, out[10] = char(recordLength);
  for (const Field& f : fields) {
    std::string d(32, '\0');
    std::memcpy(&d[0], f.name, std::strlen(f.name));
    d[11] = f.type;
    d[16] = char(f.length);
    d[18] = char(f.flags);
    out += d;
  }
  out += '\x0D';
  const auto id = [](std::uint32_t n) {
    n ^= 0x80000000u;
    return std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
  };
  // Bits of _NullFlags: 0 the note is shorter, 1 the quantity is null.
  out += std::string(" abc") + std::string(6, '\0') + '\x03' + "  12" + id(1) + '\x01';
  out += std::string(" 0123456789") + "   5" + id(2) + '\x00';
  out += std::string(" x") + std::string(8, ' ') + '\x01' + "   7" + id(3) + '\x03';
  out += '\x1A';
  test::TempDir dir;
  dir.Write("fox.dbf", out);
  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode("Driver={Microsoft dBASE Driver (*.dbf)};DriverID=277;Dbq=" + dir.path() + "/;"));
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select NOTE, QTY, ID from [fox.dbf]")) << rs.LastError();
  EXPECT_EQ(Rows(rs), "abc,12,1|0123456789,5,2|x,,3");
}

TEST(DbfSources, ReadTypedFieldsAndLeaveDeletedRecordsOut) {
  test::TempDir dir;
  dir.Write("goods.dbf", DbfBytes({{"NAME", 'C', 10, 0}, {"QTY", 'N', 5, 0}, {"PRICE", 'N', 8, 2}, {"DAY", 'D', 8, 0},
                                    {"OK", 'L', 1, 0}, {"CODE", 'N', 18, 0}},
                                   {{false, {Gbk("苹果"), "12", "3.50", "20111020", "T", "123456789012345678"}},
                                    {true, {"gone", "1", "1", "20000101", "F", "1"}},
                                    {false, {" lead", "", "-0.25", "", "?", ""}}}));
  const std::string choices[] = {
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir.path() + "/;Extended Properties=dBASE IV;User ID=Admin;Password=;",
      "Driver={Microsoft dBASE Driver (*.dbf)};DriverID=277;Dbq=" + dir.path() + "/;",
      "Driver={Microsoft Visual FoxPro Driver};SourceType=DBF;SourceDB=" + dir.path() +
          "/goods.dbf;Exclusive=No;Collate=Machine;NULL=NO;DELETED=NO;BACKGROUNDFETCH=NO",
  };
  for (const std::string& text : choices) {
    AdoConnection c;
    ASSERT_TRUE(c.OpenWithMode(text)) << c.LastError();
    AdoRecordset rs;
    rs.SetConnection(c);
    ASSERT_TRUE(rs.Open("select * from [goods.dbf]")) << rs.LastError();
    EXPECT_EQ(Rows(rs), Gbk("苹果,12,3.5,2011年10月20日,真,123456789012345678") + "| lead,,-0.25,,,");
    rs.Close();
    ASSERT_TRUE(rs.Open("select count(*) from goods"));
    EXPECT_EQ(rs.GetFieldInteger(0), 2);
  }
}

TEST(DbfSources, MemoTextsComeFromTheMemoFile) {
  struct Case {
    const char* memoName;
    std::string memo;
  };
  std::string dbt(512, '\0');
  dbt += Gbk("长的备注") + "\x1A\x1A";
  std::string fpt(512, '\0');
  fpt[7] = 64;  // block size 64, big-endian at byte 6
  std::string body = Gbk("长的备注");
  fpt += std::string("\0\0\0\x01\0\0\0", 7) + static_cast<char>(body.size()) + body;
  const Case cases[] = {{"m.dbt", dbt}, {"m.fpt", fpt}};
  for (const Case& c : cases) {
    test::TempDir dir;
    const char* block = c.memoName[2] == 'd' ? "1" : "8";  // 512 / 64 = block 8 in the FoxPro file
    dir.Write("m.dbf", DbfBytes({{"ID", 'N', 3, 0}, {"NOTE", 'M', 10, 0}}, {{false, {"1", block}}, {false, {"2", ""}}}));
    dir.Write(c.memoName, c.memo);
    Collected read;
    std::string error;
    ASSERT_TRUE(Dbf_ReadTable(dir.File("m.dbf"), read, error)) << error;
    const LoadedTable& table = read.table;
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0][1], AdoValue::Text(Gbk("长的备注"))) << c.memoName;
    EXPECT_EQ(table.rows[1][1].kind, AdoValue::kNull);
  }
}

TEST(DbfSources, RecordCountBeyondTheFileIsBounded) {
  test::TempDir dir;
  dir.Write("big.dbf", DbfBytes({{"A", 'C', 4, 0}}, {{false, {"x"}}}, 0xFFFFFFF0u));
  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode("Driver={Microsoft dBASE Driver (*.dbf)};Dbq=" + dir.path() + "/;"));
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select count(*) from [big.dbf]"));
  EXPECT_EQ(rs.GetFieldInteger(0), 1);
  dir.Write("bad.dbf", "not a dbf");
  AdoRecordset bad;
  bad.SetConnection(c);
  EXPECT_FALSE(bad.Open("select * from [bad.dbf]"));
}

TEST(DbfSources, EveryTruncationOfAFileIsReadOrRefusedSafely) {
  test::TempDir dir;
  const std::string whole = DbfBytes({{"NAME", 'C', 10, 0}, {"QTY", 'N', 5, 0}, {"DAY", 'D', 8, 0}},
                                     {{false, {"a", "1", "20200101"}}, {false, {"b", "2", "20200102"}}});
  for (std::size_t n = 0; n < whole.size(); ++n) {
    dir.Write("t.dbf", whole.substr(0, n));
    Collected read;
    std::string error;
    if (Dbf_ReadTable(dir.File("t.dbf"), read, error)) {
      EXPECT_LE(read.table.rows.size(), 2u) << n;
    }
  }
}

// ---- workbooks ----

// flags: how the flag column reads (freexl gives .xls booleans as numbers).
void ExpectGoodsSheet(AdoConnection& c, const std::string& sheet, const std::string& rows) {
  std::vector<std::string> names;
  EXPECT_EQ(c.ListTables(names), 0);  // sheets are system tables
  ASSERT_GE(c.ListTables(names, true), 1);
  EXPECT_EQ(names[0], sheet);
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select * from [" + sheet + "]")) << rs.LastError();
  ASSERT_EQ(rs.FieldCount(), 4);
  EXPECT_EQ(rs.FieldName(0), Gbk("名称"));
  EXPECT_EQ(Rows(rs), rows);
  rs.Close();
  // Counted under the name without "$" as well.
  ASSERT_TRUE(rs.Open("select count(*) from [" + sheet.substr(0, sheet.size() - 1) + "]")) << rs.LastError();
  EXPECT_EQ(rs.GetFieldInteger(0), 2);
  rs.Close();
  ASSERT_TRUE(rs.Open("select SUM([" + Gbk("数量") + "]) from (select top 1 [" + Gbk("数量") + "] from [" + sheet + "])"));
  EXPECT_EQ(rs.GetFieldText(0), "2.5");
}

TEST(ExcelSources, XlsxWrittenByLibxlsxwriterReadsBackTyped) {
  test::TempDir dir;
  std::string path = dir.File("goods.xlsx");
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "货品");
  lxw_format* dates = workbook_add_format(book);
  format_set_num_format(dates, "yyyy-mm-dd hh:mm");
  const char* titles[] = {"名称", "数量", "日期", "有货"};
  for (int i = 0; i < 4; ++i) worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(i), titles[i], nullptr);
  worksheet_write_string(sheet, 1, 0, "苹果", nullptr);
  worksheet_write_number(sheet, 1, 1, 2.5, nullptr);
  lxw_datetime d1 = {2011, 10, 20, 8, 5, 0};
  worksheet_write_datetime(sheet, 1, 2, &d1, dates);
  worksheet_write_boolean(sheet, 1, 3, 1, nullptr);
  worksheet_write_string(sheet, 2, 0, "梨", nullptr);
  worksheet_write_number(sheet, 2, 1, 4, nullptr);
  lxw_datetime d2 = {2011, 10, 21, 0, 0, 0};
  worksheet_write_datetime(sheet, 2, 2, &d2, dates);
  worksheet_write_boolean(sheet, 2, 3, 0, nullptr);
  workbook_add_worksheet(book, "Empty");
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

  AdoConnection c;
  ASSERT_TRUE(c.OpenExcel(Text_Utf8ToGbk(path))) << c.LastError();
  ExpectGoodsSheet(c, Gbk("货品$"), Gbk("苹果,2.5,2011年10月20日8时5分,真|梨,4,2011年10月21日,假"));
}

TEST(ExcelSources, XlsWrittenByXlwtReadsBackTyped) {
  if (std::system("/usr/bin/python3 -c 'import xlwt' 2>/dev/null") != 0) GTEST_SKIP() << "python3-xlwt is not installed";
  test::TempDir dir;
  std::string path = dir.File("goods.xls");
  std::string script = kv::test::Source("tests/data/make_xls.py");
  const char* argv[] = {"/usr/bin/python3", script.c_str(), path.c_str(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  AdoConnection c;
  ASSERT_TRUE(c.OpenExcel(Text_Utf8ToGbk(path))) << c.LastError();
  ExpectGoodsSheet(c, Gbk("货品$"), Gbk("苹果,2.5,2011年10月20日8时5分,1|梨,4,2011年10月21日,0"));
}

TEST(ExcelSources, EveryTruncationOfAnXlsxIsRefusedSafely) {
  test::TempDir dir;
  std::string path = dir.File("w.xlsx");
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "S");
  worksheet_write_string(sheet, 0, 0, "a", nullptr);
  worksheet_write_number(sheet, 1, 0, 1, nullptr);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  auto whole = File_ReadAll(path);
  ASSERT_TRUE(whole);
  // Every 97th prefix keeps the run short; the last one is the whole file.
  for (std::size_t n = 0; n < whole->size(); n += 97) {
    dir.Write("cut.xlsx", whole->substr(0, n));
    AdoConnection c;
    EXPECT_FALSE(c.OpenExcel(dir.File("cut.xlsx"))) << n;
  }
}

TEST(ExcelSources, DamagedWorkbooksAreRefused) {
  test::TempDir dir;
  dir.Write("a.xlsx", "PK\x03\x04 not really a zip");
  dir.Write("b.xls", "neither a workbook");
  AdoConnection c;
  EXPECT_FALSE(c.OpenExcel(dir.File("a.xlsx")));
  EXPECT_FALSE(c.OpenExcel(dir.File("b.xls")));
  EXPECT_FALSE(c.OpenExcel(dir.File("none.xls")));
  EXPECT_FALSE(c.LastError().empty());
}

// ---- Access ----

TEST(AccessSources, ReadTheSampleDatabases) {
  std::string fixtures = test::FixturesDir();
  if (fixtures.empty() || !std::filesystem::exists(fixtures + "/access/nwind.mdb")) {
    GTEST_SKIP() << "the shared fixtures (../shared/fixtures/access) are not beside the project";
  }
  AdoConnection c;
  ASSERT_TRUE(c.OpenAccess(Text_Utf8ToGbk(fixtures + "/access/nwind.mdb"))) << c.LastError();
  std::vector<std::string> tables;
  ASSERT_GT(c.ListTables(tables), 0);
  std::vector<std::string> withSystem;
  EXPECT_GT(c.ListTables(withSystem, true), static_cast<int>(tables.size()));
  // "ä" has no GBK form: the name is listed as "Ums?tze" and read under it.
  std::string found;
  for (const std::string& t : tables) {
    if (Text_GbkToUtf8(t).rfind("Ums", 0) == 0) found = t;
  }
  ASSERT_FALSE(found.empty()) << "no table named Ums...";
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select count(*) from [" + found + "]")) << rs.LastError();
  EXPECT_GT(rs.GetFieldInteger(0), 0);
  rs.Close();
  // A table name with blanks.
  std::string blank;
  for (const std::string& t : tables) {
    if (t.find(' ') != std::string::npos) blank = t;
  }
  if (!blank.empty()) {
    ASSERT_TRUE(rs.Open("select * from [" + blank + "]")) << rs.LastError();
    EXPECT_GT(rs.FieldCount(), 0);
    rs.Close();
  }
  AdoConnection dates;
  ASSERT_TRUE(dates.OpenAccess(Text_Utf8ToGbk(fixtures + "/access/DateTestDatabase.mdb"))) << dates.LastError();
  std::vector<std::string> dateTables;
  ASSERT_GT(dates.ListTables(dateTables), 0);
  AdoRecordset drs;
  drs.SetConnection(dates);
  ASSERT_TRUE(drs.Open("select * from [" + dateTables[0] + "]")) << drs.LastError();
  EXPECT_GT(drs.FieldCount(), 0);
}

// ---- record files ----

TEST(EdbSources, StatementsRunOnTheRecordFile) {
  test::TempDir dir;
  std::string path = dir.File("fruit.edb");
  ASSERT_TRUE(Edb_Create(path, {{"Name", false}, {"Amount", true}}, "pw"));
  {
    EdbEngine engine;
    ASSERT_TRUE(engine.Open(path, "", "pw"));
    engine.Append({EdbValue::Text(Gbk("苹果")), EdbValue::Number(2.5)});
    engine.Append({EdbValue::Text("pear"), EdbValue::Number(4)});
  }
  AdoConnection wrong;
  EXPECT_FALSE(wrong.OpenWithMode("Provider=Edb;Data Source=" + path + ";Password=nope"));
  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode("Provider=Edb;Data Source=" + path + ";Password=pw")) << c.LastError();
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select Name, SUM(Amount) from [fruit.edb] group by Name order by Name")) << rs.LastError();
  EXPECT_EQ(Rows(rs), "pear,4|" + Gbk("苹果") + ",2.5");
}

TEST(EdbEngine, GoesToRecordsByNumberAndNamesFields) {
  test::TempDir dir;
  std::string path = dir.File("n.edb");
  ASSERT_TRUE(Edb_Create(path, {{"Name", false}, {"Qty", true}}));
  EdbEngine engine;
  ASSERT_TRUE(engine.Open(path));
  for (int i = 1; i <= 3; ++i) engine.Append({EdbValue::Text("r" + std::to_string(i)), EdbValue::Number(i)});
  EXPECT_EQ(engine.FieldCount(), 2);
  EXPECT_EQ(engine.Fields().at(1).name, "Qty");
  ASSERT_TRUE(engine.GoTo(3));
  EXPECT_EQ(engine.Field(1).AsText(), "r3");
  ASSERT_TRUE(engine.GoTo(2));
  EXPECT_TRUE(engine.GoNext());
  EXPECT_EQ(engine.Field(2).AsNumber(), 3);
  EXPECT_FALSE(engine.GoTo(4));
  EXPECT_TRUE(engine.Eof());
  EXPECT_FALSE(engine.GoTo(0));
}

// ---- SQLite files ----

std::string MakeSqlite(const test::TempDir& dir) {
  std::string path = dir.File("shop.db");
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE goods(id INTEGER PRIMARY KEY, name TEXT, price REAL, made DATE, code INTEGER, flag BOOLEAN);"
               "CREATE TABLE \"odd ]name\"(x);"
               "CREATE VIEW cheap AS SELECT * FROM goods WHERE price < 3;"
               "INSERT INTO goods VALUES(1,'苹果',2.5,'2011-10-20 08:05:00',9007199254740993,1);"
               "INSERT INTO goods VALUES(2,'pear',4,'2011-10-21',NULL,0);"
               "INSERT INTO goods VALUES(3,'it''s',1.25,NULL,-1,NULL);"
               "INSERT INTO \"odd ]name\" VALUES(7);",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

TEST(SqliteSources, ReadTypedValuesAndRefuseEveryWrite) {
  test::TempDir dir;
  std::string path = MakeSqlite(dir);
  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode("Provider=SQLite;Data Source=" + path)) << c.LastError();
  std::vector<std::string> tables;
  EXPECT_EQ(c.ListTables(tables), 2);  // the view is left out
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select name, price, made, code, flag from goods order by id"));
  EXPECT_EQ(Rows(rs), Gbk("苹果,2.5,2011年10月20日8时5分,9007199254740993,真|pear,4,2011年10月21日,,假|it's,1.25,,-1,"));
  rs.MoveFirst();
  EXPECT_EQ(rs.GetFieldInteger("code"), 9007199254740993);
  rs.Close();
  ASSERT_TRUE(rs.Open("select top 1 x from [odd ]]name]")) << rs.LastError();
  EXPECT_EQ(rs.GetFieldInteger(0), 7);
  rs.Close();

  EXPECT_FALSE(rs.Open("delete from goods"));
  EXPECT_FALSE(rs.Open("select 1; delete from goods"));
  ASSERT_TRUE(rs.Open("select count(*) from goods"));
  EXPECT_EQ(rs.GetFieldInteger(0), 3);
}

TEST(SqliteSources, MissingFileIsNeverCreated) {
  test::TempDir dir;
  AdoConnection c;
  EXPECT_FALSE(c.OpenWithMode("Provider=SQLite;Data Source=" + dir.File("none.db")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("none.db")));
  dir.Write("text.db", "not a database at all, just text that is long enough to be looked at");
  EXPECT_FALSE(c.OpenWithMode("Provider=SQLite;Data Source=" + dir.File("text.db")));
}

TEST(SqliteSources, StatementsThatReachFurtherAreRefused) {
  test::TempDir dir;
  const std::string path = MakeSqlite(dir);
  dir.Write("list.csv", "name,qty\r\napple,2\r\n");
  const std::string other = dir.File("other.db");
  const std::string folder = dir.path();
  struct Source {
    const char* name;
    std::string text;
    const char* table;
  };
  const Source sources[] = {
      {"SQLite file", "Provider=SQLite;Data Source=" + path, "goods"},
      {"text file engine",
       "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder + ";Extended Properties=\"text;HDR=Yes;FMT=Delimited\"",
       "[list.csv]"},
  };
  const std::string statements[] = {
      "attach database '" + other + "' as o",
      "select * from %T; attach database '" + other + "' as o",
      "select hex(fts3_tokenizer('simple')) from %T",
      "select fts3_tokenizer('simple') from %T",
      "select load_extension('/usr/lib/x86_64-linux-gnu/libsqlite3.so.0') from %T",
      "select readfile('" + path + "') from %T",
      "select zeroblob(1000000000) from %T",
      "pragma writable_schema = 1",
      "pragma writable_schema",
      "select * from pragma_table_info('goods')",
      "create temp table t(x)",
      "create virtual table v using fts3(x)",
      "vacuum into '" + other + "'",
  };
  const auto bytes = File_ReadAll(path, 1 << 20);
  const auto before = Listing(folder);
  for (const Source& source : sources) {
    AdoConnection c;
    ASSERT_TRUE(c.OpenWithMode(source.text, kAdoModeRead)) << source.name << ": " << c.LastError();
    AdoRecordset rs;
    rs.SetConnection(c);
    ASSERT_TRUE(rs.Open(std::string("select count(*) from ") + source.table)) << source.name << ": " << rs.LastError();
    rs.Close();
    for (std::string statement : statements) {
      const std::size_t at = statement.find("%T");
      if (at != std::string::npos) statement.replace(at, 2, source.table);
      EXPECT_FALSE(rs.Open(statement)) << source.name << ": " << statement;
      rs.Close();
    }
    // Ordinary reading still works on the same connection.
    ASSERT_TRUE(rs.Open(std::string("select upper('a') || count(*) from ") + source.table)) << source.name;
    EXPECT_EQ(rs.GetFieldText(0).substr(0, 1), "A") << source.name;
  }
  EXPECT_EQ(Listing(folder), before);
  EXPECT_EQ(File_ReadAll(path, 1 << 20), bytes);
}

// A source is opened read-only whatever the connection asks: a file left
// with a hot journal (its writer died inside a transaction) is not rolled
// back, and the file and its journal stay as they are.
TEST(SqliteSources, AFileWithAHotJournalIsLeftAsItIs) {
  test::TempDir dir;
  const std::string path = dir.File("hot.db");
  const std::string work = dir.File("work.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(work.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db,
               "pragma cache_size = 2; create table t(v); insert into t with recursive c(x) as (select 1 union all "
               "select x + 1 from c limit 2000) select printf('%.*c', 500, 'a') from c;",
               nullptr, nullptr, nullptr);
  // A transaction whose changes spill into the file before it ends; the
  // file and its journal as they are then are what a dead writer leaves.
  sqlite3_exec(db, "begin; update t set v = printf('%.*c', 500, 'b');", nullptr, nullptr, nullptr);
  ASSERT_TRUE(std::filesystem::exists(work + "-journal"));
  std::filesystem::copy_file(work, path);
  std::filesystem::copy_file(work + "-journal", path + "-journal");
  sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const auto bytes = File_ReadAll(path, 1 << 24);
  const auto journal = File_ReadAll(path + "-journal", 1 << 24);
  for (int mode : {kAdoModeRead, kAdoModeShareDenyNone}) {
    AdoConnection c;
    if (c.OpenWithMode("Provider=SQLite;Data Source=" + path, mode)) {
      AdoRecordset rs;
      rs.SetConnection(c);
      rs.Open("select count(*) from t");
    }
    EXPECT_EQ(File_ReadAll(path, 1 << 24), bytes) << mode;
    EXPECT_EQ(File_ReadAll(path + "-journal", 1 << 24), journal) << mode;
  }
}

// The functions that replace the engine's own give its answers: each
// expression on a source against a plain connection's built-ins.
TEST(SqliteSources, ReplacedFunctionsGiveTheEnginesAnswers) {
  test::TempDir dir;
  auto db = SqliteBackend_Open(MakeSqlite(dir), {}, nullptr);
  ASSERT_TRUE(db);
  sqlite3* plain = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &plain), SQLITE_OK);
  const char* const expressions[] = {
      "instr('abcabc', 'ca')", "instr('苹果梨梨', '梨')", "instr(x'01020302', x'0302')", "instr('abc', '')",
      "instr('', 'a')", "instr(12345, 34)", "instr('a' || x'80', x'80')", "quote(instr(NULL, 'a'))",
      "replace('aaaa', 'aa', 'b')", "replace('苹果苹果', '果', 'x')", "replace('abc', '', 'x')", "replace('abc', 'c', '')",
      "quote(replace('abc', NULL, 'x'))", "quote(replace('abc', 'b', NULL))", "replace(123, 2, 9)",
      "'[' || trim('  a b  ') || ']'", "trim('xyaxy', 'yx')", "ltrim('苹苹果苹', '苹')", "rtrim('苹苹果苹', '苹')",
      "trim('aaa', 'a')", "quote(trim('a', NULL))", "ltrim(' 1 ')", "rtrim(' 1 ')",
      "'ABC' like 'a%'", "'abc' like 'a_c'", "'苹果' like '_果'", "'a%c' like 'a!%c' escape '!'",
      "'abc' like 'a!%c' escape '!'", "quote('a' like NULL)", "'ABC' glob 'A*'", "'abc' glob 'A*'",
      "'b' glob '[a-c]'", "'d' glob '[^a-c]'", "'x?' glob '*[?]'", "like('a%', 'abc')", "glob('?b?', 'abc')",
      "printf('%05d|%.2f|%s|%q|%c', 42, 3.14159, 'x', 'it''s', 'yz')", "format('%s-%s', 'a', 2)",
      "quote(printf(NULL, 1))", "printf('%s')", "printf('%*d', 5, 7)",
  };
  for (const char* e : expressions) {
    const std::string sql = std::string("select ") + e;
    auto ours = db->Query(Gbk(sql));
    ASSERT_TRUE(ours) << e << ": " << db->LastError();
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(plain, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << e;
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW) << e;
    const unsigned char* t = sqlite3_column_text(st, 0);
    const std::string expected = t ? Text_Utf8ToGbk(reinterpret_cast<const char*>(t)) : "";
    sqlite3_finalize(st);
    EXPECT_EQ(ours->rows.at(0).at(0).ToText(), expected) << e;
  }
  sqlite3_close(plain);
  // An ESCAPE of more than one character is refused as the engine refuses it.
  EXPECT_FALSE(db->Query("select 'a' like 'a' escape 'xy'"));
}

// One call whose cost is the product of its arguments' lengths ends within
// the statement's bound (the engine's own versions take seconds to minutes
// inside one call, where no bound is checked): instr, replace and trim find
// their answer, like and glob are ended as out of time, and a printf past
// the length limit is refused instead of giving NULL. No verdict rests on the
// machine's speed: a call that must answer runs under a bound far above its
// work and must end within kLinearSeconds, far below the minutes of a search
// that starts again at every byte; a call that the bound must end is far past
// any machine's reach within kShortBound, and must end within kPastBound of it.
// Each call is measured in this thread's processor time, which a busy
// machine does not stretch as it stretches the wall clock: a call that ran
// on past its bound would spend the time it ran.
constexpr int kShortBound = 1;  // seconds
constexpr int kLongBound = 900;
constexpr double kLinearSeconds = 10;
constexpr double kPastBound = 10;

// The goods file opened read-only under a statement bound of the seconds.
std::unique_ptr<DataBackend> OpenBound(const test::TempDir& dir, int seconds) {
  BackendOptions options;
  options.readOnly = true;
  options.commandTimeout = seconds;
  return SqliteBackend_Open(MakeSqlite(dir), options, nullptr);
}

TEST(SqliteSources, NoSingleCallOutrunsTheStatementsBound) {
  test::TempDir dir;
  auto bounded = OpenBound(dir, kShortBound);
  auto roomy = OpenBound(dir, kLongBound);
  ASSERT_TRUE(bounded && roomy);
  struct Case {
    const char* statement;
    BackendFailure failure;
    const char* value;
  };
  const Case cases[] = {
      {"select instr(printf('%.*c', 2000000, 'a'), printf('%.*c', 200000, 'a') || 'b')", BackendFailure::kNone, "0"},
      {"select length(replace(printf('%.*c', 2000000, 'a'), printf('%.*c', 200000, 'a') || 'b', 'x'))",
       BackendFailure::kNone, "2000000"},
      {"select length(trim(printf('%.*c', 200000, 'c'), printf('%.*c', 20000, 'b') || 'c'))", BackendFailure::kNone, "0"},
      {"select printf('%.*c', 4000000, 'a') like '%' || printf('%.*c', 20000, 'a') || 'b'", BackendFailure::kTimedOut, ""},
      {"select printf('%.*c', 4000000, 'a') glob '*' || printf('%.*c', 20000, 'a') || 'b'", BackendFailure::kTimedOut, ""},
      {"select printf('%.*c', 900000000, 'x')", BackendFailure::kTooLarge, ""},
      {"select printf('%.*c',3000000,'a') like printf('%.*c',1000000,'a')||'b' from goods", BackendFailure::kFailed, ""},
      {"select length(format('%.*c', 900000000, 'x'))", BackendFailure::kTooLarge, ""},
      {"select printf('%*d%*d', 10000000, 1, 10000000, 2)", BackendFailure::kTooLarge, ""},
      // Values within the format's widths that together pass the value limit.
      {"select printf('%s%s', printf('%.*c', 9000000, 'a'), printf('%.*c', 9000000, 'b'))", BackendFailure::kTooLarge, ""},
      // A pattern whose literal runs are short is cheap on the longest text.
      {"select printf('%.*c', 12000000, 'a') like '%abc%'", BackendFailure::kNone, "0"},
      {"select printf('%.*c', 12000000, 'a') glob '*a?c*'", BackendFailure::kNone, "0"},
      // Texts of other than ASCII characters, and of UTF-8 continuation
      // bytes, which start no character: a match found inside one is no match.
      {"select instr(replace(printf('%.*c', 600000, 'a'), 'a', '中'), replace(printf('%.*c', 60000, 'a'), 'a', '中') || 'b')",
       BackendFailure::kNone, "0"},
      {"select instr('a' || replace(printf('%.*c', 120000, 'a'), 'a', cast(x'80' as text)), "
       "replace(printf('%.*c', 60000, 'a'), 'a', cast(x'80' as text)))",
       BackendFailure::kNone, "0"},
      {"select length(replace(replace(printf('%.*c', 600000, 'a'), 'a', '中'), replace(printf('%.*c', 60000, 'a'), 'a', '中') || 'b', 'x'))",
       BackendFailure::kNone, "600000"},
      {"select length(trim(replace(printf('%.*c', 200000, 'a'), 'a', '中'), replace(printf('%.*c', 20000, 'a'), 'a', '文') || '中'))",
       BackendFailure::kNone, "0"},
      {"select replace(printf('%.*c', 2000000, 'a'), 'a', '中') like '%' || replace(printf('%.*c', 10000, 'a'), 'a', '中') || 'b'",
       BackendFailure::kTimedOut, ""},
  };
  for (const Case& c : cases) {
    const bool outOfTime = c.failure == BackendFailure::kTimedOut;
    DataBackend* db = outOfTime ? bounded.get() : roomy.get();
    const double start = test::ThreadSeconds();
    auto result = db->Query(Text_Utf8ToGbk(c.statement));  // statements are GBK
    const double seconds = test::ThreadSeconds() - start;
    EXPECT_LT(seconds, outOfTime ? kShortBound + kPastBound : kLinearSeconds) << c.statement;
    EXPECT_EQ(db->LastFailure(), c.failure) << c.statement << ": " << db->LastError();
    if (c.failure == BackendFailure::kNone && result) { EXPECT_EQ(result->rows.at(0).at(0).ToText(), c.value) << c.statement; }
  }
  // Calls each within their own bound, a few steps of the engine apart:
  // the statement's bound ends it between two of them.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(bounded->Query("with recursive c(x) as (select 1 union all select x + 1 from c limit 100000) select "
                              "count(*) from c where printf('%.*c', 1000000, 'a') || x like '%' || printf('%.*c', 40, "
                              "'a') || 'b'"));
  EXPECT_EQ(bounded->LastFailure(), BackendFailure::kTimedOut) << bounded->LastError();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), kShortBound + kPastBound);
}

// instr on texts of every byte class (ASCII, two- and three-byte
// characters, bare continuation bytes, blobs) gives what the engine's own
// instr gives, and a needle that starts inside a character, searched for
// in a long run of such bytes, is answered in linear time (it searched
// again one byte on at every match before).
TEST(SqliteSources, InstrAnswersAsTheEngineDoesOnEveryByteClassInOneSearch) {
  test::TempDir dir;
  auto db = OpenBound(dir, kLongBound);
  ASSERT_TRUE(db);
  sqlite3* plain = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &plain), SQLITE_OK);
  const std::string run = "replace(printf('%.*c', 300000, 'a'), 'a', cast(x'80' as text))";
  const std::string cases[] = {
      "instr('h\xC3\xA9llo w\xC3\xA9lt', 'w\xC3\xA9')",
      "instr('\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E', '\xE8\xAA\x9E')",
      "instr('\xE6\x97\xA5\xE6\x9C\xAC', cast(x'9C' as text))",
      "instr(cast(x'9CE6' as text), cast(x'9C' as text))",
      "instr(cast(x'E69C9C9C' as text), cast(x'9C9C' as text))",
      "instr(x'00809C9C', x'9C9C')",
      "instr('\xC3\xA9\xC3\xA9" "a', 'a')",
      "instr('a' || " + run + ", " + run + ")",
      "instr(" + run + " || 'b', " + run + " || 'b')",
      "instr(cast(x'C3' as text) || " + run + ", substr(" + run + ", 1, 150000))",
      // A text that starts with continuation bytes, matched after them.
      "instr(cast(x'80' as text) || 'ab', 'b')",
      "instr(cast(x'9C9C' as text) || '\xE4\xB8\xAD" "a', 'a')",
      "instr(substr(cast(x'E69C9C' as text) || 'xy', 2), 'y')",
  };
  for (const std::string& c : cases) {
    const std::string sql = "select " + c;
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(plain, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const std::int64_t expected = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    const double start = test::ThreadSeconds();
    auto result = db->Query(Text_Utf8ToGbk(sql));
    EXPECT_LT(test::ThreadSeconds() - start, kLinearSeconds) << sql;
    ASSERT_TRUE(result) << sql << ": " << db->LastError();
    EXPECT_EQ(result->rows.at(0).at(0).ToText(), std::to_string(expected)) << sql;
  }
  sqlite3_close(plain);
}

// The engine's own memory for one statement is bounded with the result: a
// row of values each far under the value limit but together over the
// budget ends before the row is held, and a sort or distinct set too large
// for memory ends as too large instead of growing temporary files.
TEST(SqliteSources, WideRowsAndTemporaryStorageAreBounded) {
  test::TempDir dir;
  setenv("SQLITE_TMPDIR", dir.path().c_str(), 1);
  BackendOptions options;
  options.commandTimeout = kLongBound;  // far above the work: the verdicts are about size
  auto db = SqliteBackend_Open(MakeSqlite(dir), options, nullptr);
  ASSERT_TRUE(db);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long before = usage.ru_maxrss;
  std::string wide = "select ";
  for (int i = 0; i < 20; ++i) wide += std::string(i ? ", " : "") + "printf('%.*c', 15000000, 'x')";
  EXPECT_FALSE(db->Query(wide));
  EXPECT_EQ(db->LastFailure(), BackendFailure::kTooLarge) << db->LastError();
  getrusage(RUSAGE_SELF, &usage);
  // Under AddressSanitizer freed blocks wait in its quarantine and every
  // block carries red zones, so the resident peak there says nothing of
  // what the row holds; the engine's own refusal above still must come.
  if (!test::kSanitized) { EXPECT_LT(usage.ru_maxrss - before, 450L * 1024) << "KiB taken by one row"; }
  EXPECT_FALSE(db->Query("with recursive c(x) as (select 1 union all select x + 1 from c limit 3000) "
                         "select count(distinct x || printf('%.*c', 100000, 'v')) from c"));
  EXPECT_EQ(db->LastFailure(), BackendFailure::kTooLarge) << db->LastError();
  unsetenv("SQLITE_TMPDIR");
}

// Through the data source reader, as the print runs a statement: its rows
// are kept by the reader and come back a window at a time, so that the
// number of rows meets no limit (a result held whole stops at the received
// budget) while one row past kRowMemoryLimit is refused.
TEST(SqliteSources, AKeptResultIsBoundedByItsRowsNotByTheirNumber) {
  test::TempDir dir;
  std::string error;
  BackendOptions options;
  options.commandTimeout = kLongBound;  // far above the work: the verdicts are about size
  auto db = Backend_OpenSqliteFile(MakeSqlite(dir), options, &error);
  ASSERT_TRUE(db) << error;
  const std::string many =
      "with recursive c(x) as (select 1 union all select x + 1 from c limit 400000) "
      "select x, printf('%.*c', 300, 'r') from c";
  EXPECT_FALSE(db->Query(many)) << "held whole";
  EXPECT_EQ(db->LastFailure(), BackendFailure::kTooLarge) << db->LastError();
  std::vector<AdoFieldInfo> fields;
  std::int64_t rows = 0;
  ASSERT_TRUE(db->Spool(many, {}, fields, rows)) << db->LastError();
  EXPECT_EQ(rows, 400000);
  EXPECT_EQ(fields.size(), 2u);
  std::vector<std::vector<AdoValue>> window;
  ASSERT_TRUE(db->SpooledRows(399999, 10, window)) << db->LastError();
  ASSERT_EQ(window.size(), 2u);
  EXPECT_EQ(window[1][0], AdoValue::Integer(400000));
  EXPECT_EQ(window[1][1].text.size(), 300u);

  struct Case {
    int values, bytes;  // each value under the value limit
    bool kept;
  };
  for (const Case c : {Case{2, 9000000, true}, Case{3, 7500000, false}}) {
    std::string wide = "select ";
    for (int i = 0; i < c.values; ++i)
      wide += std::string(i ? ", " : "") + "printf('%.*c', " + std::to_string(c.bytes) + ", 'w')";
    EXPECT_EQ(db->Spool(wide, {}, fields, rows), c.kept) << c.values << ": " << db->LastError();
    if (!c.kept) {
      EXPECT_EQ(db->LastFailure(), BackendFailure::kTooLarge) << db->LastError();
      continue;
    }
    ASSERT_TRUE(db->SpooledRows(1, 10, window)) << db->LastError();
    ASSERT_EQ(window.size(), 1u);
    EXPECT_EQ(window[0][1].text.size(), std::size_t(c.bytes));
  }
}

// ---- the recordset itself ----

TEST(Recordset, Moves) {
  test::TempDir dir;
  std::string path = MakeSqlite(dir);
  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode("Provider=SQLite;Data Source=" + path));
  AdoRecordset rs;
  EXPECT_TRUE(rs.Eof());
  EXPECT_FALSE(rs.Open("select * from goods"));  // no connection yet
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("goods", 2));
  ASSERT_TRUE(rs.Move(2, 1));
  EXPECT_EQ(rs.GetFieldText("name"), "it's");
  EXPECT_TRUE(rs.MoveNext());
  EXPECT_TRUE(rs.Eof());
  EXPECT_FALSE(rs.MoveNext());
  EXPECT_TRUE(rs.Move(5, 1));  // past the end: Eof, nothing to read
  EXPECT_TRUE(rs.Eof());
  EXPECT_EQ(rs.GetFieldText("name"), "");

  EXPECT_TRUE(rs.Close());
  EXPECT_FALSE(rs.IsOpen());
}

TEST(Connection, StateAndErrors) {
  test::TempDir dir;
  std::string path = MakeSqlite(dir);
  AdoConnection c;
  EXPECT_TRUE(c.Close());  // not open: closes fine
  std::vector<std::string> names{"stale"};
  EXPECT_EQ(c.ListTables(names), 0);
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(c.OpenWithMode("Provider=Nothing;Data Source=x"));
  EXPECT_FALSE(c.LastError().empty());
  ASSERT_TRUE(c.OpenWithMode("Provider=SQLite;Data Source=" + path));
  AdoRecordset rs;
  rs.SetConnection(c);
  EXPECT_FALSE(rs.Open("select * from nowhere"));
  EXPECT_TRUE(c.IsOpen());  // a failed statement leaves the connection open
  EXPECT_TRUE(c.Close());
}

}  // namespace
}  // namespace kv
