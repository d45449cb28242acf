// Hostile data files, each made here: a workbook whose two far-apart cells
// would pad a full sheet, shared strings that inflate a hundredfold, DBF files
// whose empty fields or shared memo block multiply their size, a record file
// whose record numbers are texts, and damaged .xls and Access files read by
// the file reader child, whose crashes and limits are refusals. The program
// runs under a data limit that it sets itself (kDataLimit, not in sanitizer
// builds); each case must be refused within kSeconds and without growing the
// process by more than kGrowth.
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "data/access/ado_connection.h"
#include "data/access/ado_recordset.h"
#include "data/access/backend.h"
#include "data/access/sandbox.h"
#include "platform/edb/edb.h"
#include "platform/stop_request.h"
#include "test_support.h"

namespace kv {
namespace {

constexpr std::size_t kDataLimit = std::size_t(512) << 20;
constexpr std::size_t kGrowth = std::size_t(256) << 20;
constexpr double kSeconds = 10.0 * test::kSanitizerTime;
// What a child's start and end may add to a limit of wall time on a slow,
// busy machine.
constexpr double kSlack = 10.0 * test::kSanitizerTime;

[[maybe_unused]] const bool kLimited = test::LimitProcessData(kDataLimit);

// A zip file of the named parts; a part given as (text, n) holds text n times.
struct Part {
  std::string name, head, repeat, tail;
  std::size_t times = 0;
};
void WriteZip(const std::string& path, const std::vector<Part>& parts) {
  zipFile z = zipOpen64(path.c_str(), 0);
  ASSERT_NE(z, nullptr);
  for (const Part& p : parts) {
    ASSERT_EQ(zipOpenNewFileInZip64(z, p.name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1), ZIP_OK);
    zipWriteInFileInZip(z, p.head.data(), static_cast<unsigned>(p.head.size()));
    std::string block;
    for (std::size_t i = 0; i < 4096 && i < p.times; ++i) block += p.repeat;
    for (std::size_t done = 0; done < p.times; done += 4096) {
      const std::size_t n = std::min<std::size_t>(4096, p.times - done);
      zipWriteInFileInZip(z, block.data(), static_cast<unsigned>(n * p.repeat.size()));
    }
    zipWriteInFileInZip(z, p.tail.data(), static_cast<unsigned>(p.tail.size()));
    zipCloseFileInZip(z);
  }
  zipClose(z, nullptr);
}

std::vector<Part> Workbook(const std::string& sheetData, const Part& shared) {
  std::vector<Part> parts = {
      {"xl/workbook.xml",
       "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
       "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>", "", "", 0},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>", "", "", 0},
      {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>", "", "", 0},
  };
  if (!shared.name.empty()) parts.push_back(shared);
  return parts;
}

void WriteDbf(const std::string& path, const std::vector<std::pair<char, int>>& fields, std::size_t records,
              const std::string& record) {
  std::string h(32, '\0');
  h[0] = 0x03;
  const std::size_t headerLength = 32 + 32 * fields.size() + 1;
  std::size_t recordLength = 1;
  for (const auto& f : fields) recordLength += static_cast<std::size_t>(f.second);
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>((records >> (8 * i)) & 0xFF);
  h[8] = static_cast<char>(headerLength & 0xFF);
  h[9] = static_cast<char>(headerLength >> 8);
  h[10] = static_cast<char>(recordLength & 0xFF);
  h[11] = static_cast<char>(recordLength >> 8);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string d(32, '\0');
    const std::string name = "F" + std::to_string(i);
    d.replace(0, name.size(), name);
    d[11] = fields[i].first;
    d[16] = static_cast<char>(fields[i].second);
    h += d;
  }
  h += '\x0D';
  std::ofstream out(path, std::ios::binary);
  out << h;
  for (std::size_t r = 0; r < records; ++r) out << record;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DataHostile : public ::testing::Test {
 protected:
  // Opens the connection text and reads the statement; both seconds and
  // growth must stay within the bounds, and the read must fail.
  void ExpectRefused(const std::string& name, const std::string& connection, const std::string& statement) {
    if (!test::kSanitized) { ASSERT_TRUE(kLimited) << "could not set the memory limit"; }
    const std::size_t before = test::PeakResidentBytes();
    const double start = test::ProcessorSeconds();
    AdoConnection c;
    bool read = false;
    if (c.OpenWithMode(connection, kAdoModeRead)) {
      AdoRecordset rs;
      rs.SetConnection(c);
      read = rs.Open(statement);
    }
    const double seconds = test::ProcessorSeconds() - start;
    EXPECT_FALSE(read) << name;
    EXPECT_LT(seconds, kSeconds) << name;
    EXPECT_LT(test::PeakResidentBytes() - before, kGrowth) << name;
  }
  test::TempDir dir_;
};

std::string ExcelText(const std::string& path) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Extended Properties='Excel 8.0;HDR=No'";
}

TEST_F(DataHostile, WorkbooksThatWouldPadOrInflateAreRefused) {
  std::string farColumn;
  for (int r = 1; r <= 20000; ++r) farColumn += "<row><c r=\"XFD" + std::to_string(r) + "\"><v>1</v></c></row>";
  struct Case {
    const char* name;
    std::vector<Part> parts;
  };
  const Case cases[] = {
      {"cells A1 and XFD1048576",
       Workbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>", {})},
      {"a column far out on 20,000 rows", Workbook(farColumn, {})},
      {"shared strings inflating to 250 MB",
       Workbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
                {"xl/sharedStrings.xml", "<sst>", "<si><t>x</t></si>", "</sst>", std::size_t(250) << 20 >> 4})},
      {"one shared string of 250 MB",
       Workbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
                {"xl/sharedStrings.xml", "<sst><si><t>", "xxxxxxxxxxxxxxxx", "</t></si></sst>", std::size_t(250) << 20 >> 4})},
  };
  for (const Case& c : cases) {
    const std::string path = dir_.File("hostile.xlsx");
    WriteZip(path, c.parts);
    ExpectRefused(c.name, ExcelText(path), "select * from [Sheet1$]");
  }
  // The same layout with a few cells reads.
  const std::string path = dir_.File("fine.xlsx");
  WriteZip(path, Workbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"C1\"><v>3</v></c></row>", {}));
  AdoConnection c;
  ASSERT_TRUE(c.OpenWithMode(ExcelText(path), kAdoModeRead)) << c.LastError();
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select * from [Sheet1$]")) << rs.LastError();
  EXPECT_EQ(rs.FieldCount(), 3);
  EXPECT_EQ(rs.GetFieldText(2), "3");
}

TEST_F(DataHostile, DbfFilesThatMultiplyTheirSizeAreRefused) {
  // 2,046 empty fields in 1-byte records: a megabyte of records, each of
  // 2,046 values.
  const std::string empty = dir_.File("empty.dbf");
  WriteDbf(empty, std::vector<std::pair<char, int>>(2046, {'C', 0}), 1000000, " ");
  ExpectRefused("2,046 empty fields", "Driver={Microsoft dBASE Driver (*.dbf)};DriverID=277;Dbq=" + dir_.path() + ";",
                "select * from [empty.dbf]");
  // Every record names memo block 1: a memo file of 10 MB would otherwise
  // let its copies grow to 64 times its size.
  struct Memo {
    const char* name;
    std::size_t records, blockBytes;
  };
  for (const Memo& m : {Memo{"90,000 records naming one block of 256 KB", 90000, 256 << 10},
                        Memo{"100,000 records naming one block of 10 MB", 100000, 10 << 20}}) {
    const std::string memo = dir_.File("memo.dbf");
    WriteDbf(memo, {{'M', 10}}, m.records, " " + std::string(9, ' ') + "1");
    {
      std::ofstream dbt(dir_.File("memo.dbt"), std::ios::binary);
      std::string header(512, '\0');
      header[0] = 2;
      dbt << header << std::string(m.blockBytes, 'm') << '\x1A';
    }
    ExpectRefused(m.name, "Driver={Microsoft dBASE Driver (*.dbf)};DriverID=277;Dbq=" + dir_.path() + ";",
                  "select * from [memo.dbf]");
  }
}

TEST_F(DataHostile, TextFileWithAFieldBeyondWhatALabelUsesIsRefused) {
  // One line of 100 MB: refused where the reader meets the field, not after
  // holding and copying it whole.
  const std::string text = "Driver={Microsoft Text Driver (*.txt; *.csv)};Dbq=" + dir_.path() +
                           ";Extensions=asc,csv,tab,txt;ColNameHeader=False;";
  {
    std::ofstream csv(dir_.File("long.csv"), std::ios::binary);
    csv << "a,b\r\nx,";
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 100; ++i) csv << block;
    csv << "\r\n";
  }
  ExpectRefused("a CSV line of 100 MB", text, "select * from [long.csv]");
  // A field of just the longest value a label uses reads, quoted or not.
  for (const bool quoted : {false, true}) {
    {
      std::ofstream csv(dir_.File("edge.csv"), std::ios::binary);
      const std::string field(kMaxFieldValueBytes, 'y');
      csv << "a,b\r\nx," << (quoted ? "\"" + field + "\"" : field) << "\r\n";
    }
    AdoConnection c;
    ASSERT_TRUE(c.OpenWithMode(text, kAdoModeRead));
    AdoRecordset rs;
    rs.SetConnection(c);
    ASSERT_TRUE(rs.Open("select * from [edge.csv]")) << rs.LastError();
    ASSERT_TRUE(rs.Move(1, 1));
    EXPECT_EQ(rs.GetFieldText(1).size(), kMaxFieldValueBytes) << quoted;
  }
}

TEST_F(DataHostile, RecordFileWithTextRecordNumbersIsRefused) {
  const std::string path = dir_.File("text.edb");
  ASSERT_TRUE(Edb_Create(path, {{"name", false}}));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "DROP TABLE edb_records; CREATE TABLE edb_records(recno, f1);"
                         "INSERT INTO edb_records VALUES('a', 'x'), ('b', 'y'), (3, 'z');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EdbEngine engine;
  EXPECT_FALSE(engine.Open(path, "t", ""));
  ExpectRefused("text recno", "Provider=Edb;Data Source=" + path, "select * from [text.edb]");
}

// Record files built to hang or outgrow their reader, and one left with a
// hot journal: each is refused by the reader child within its bound, and
// none is written (the journal stays, the file keeps its bytes).
TEST_F(DataHostile, RecordFilesThatHangOrOutgrowTheirReaderAreRefusedUnwritten) {
  struct Case {
    const char* name;
    const char* change;  // what turns a sound record file into this one
  };
  const Case cases[] = {
      {"endless recursive edb_info",
       "DROP TABLE edb_info; CREATE VIEW edb_info(name, value) AS WITH RECURSIVE c(n) AS "
       "(SELECT 1 UNION ALL SELECT n + 1 FROM c) SELECT 'n' || n, n FROM c;"},
      {"generated 400 MB column",
       "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = 'CREATE TABLE edb_records(recno INTEGER "
       "PRIMARY KEY, f1 AS (printf(''%.*c'', 400000000, ''x'')))' WHERE name = 'edb_records';"},
      {"hot journal", ""},
  };
  const test::ScopedEnv bound("KORVANT_STATEMENT_SECONDS", "1");
  for (const Case& c : cases) {
    const std::string path = dir_.File(std::string(c.name).substr(0, 3) + ".edb");
    ASSERT_TRUE(Edb_Create(path, {{"name", false}}));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO edb_records(recno, f1) VALUES (1, 'a'), (2, 'b')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.change, nullptr, nullptr, nullptr), SQLITE_OK) << c.name;
    if (!*c.change) {
      // A writer that spills its change into the file, then stops before
      // its commit: a copy of the file and its journal is what it leaves.
      ASSERT_EQ(sqlite3_exec(db,
                             "PRAGMA cache_size=1; BEGIN; WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n "
                             "WHERE i < 2000) INSERT INTO edb_records(recno, f1) SELECT i, printf('%.*c', 500, 'z') FROM n;",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
      std::filesystem::copy_file(path, path + ".hot");
      std::filesystem::copy_file(path + "-journal", path + ".hot-journal");
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    const std::string file = *c.change ? path : path + ".hot";
    const std::string before = Bytes(file);
    ExpectRefused(c.name, "Provider=Edb;Data Source=" + file,
                  "select * from [" + std::filesystem::path(file).filename().string() + "]");
    EXPECT_TRUE(Bytes(file) == before) << c.name << ": the record file was written";
    if (!*c.change) {
      EXPECT_TRUE(std::filesystem::exists(file + "-journal")) << "the hot journal was rolled back";
    }
  }
}

TEST_F(DataHostile, DamagedFilesOfTheFragileLibrariesAreRefused) {
  struct Case {
    const char* name;
    std::string file, connection, statement;
  };
  // An OLE compound header followed by noise, and an Access page header
  // followed by noise.
  std::string ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  std::string noise;
  for (int i = 0; i < 1016; ++i) noise.push_back(static_cast<char>((i * 7919) & 0xFF));
  std::string jet("\x00\x01\x00\x00Standard Jet DB\x00", 20);
  const std::string xls = dir_.Write("damaged.xls", ole + noise);
  const std::string mdb = dir_.Write("damaged.mdb", jet + noise + std::string(4096, '\xFF'));
  const Case cases[] = {
      {"1 KB .xls", xls, ExcelText(xls), "select * from [Sheet1$]"},
      {"damaged .mdb", mdb, "Driver={Microsoft Access Driver (*.mdb)};DBQ=" + mdb + ";", "select * from [t]"},
  };
  for (const Case& c : cases) ExpectRefused(c.name, c.connection, c.statement);
}

// The reader child's ways of failing, each a refusal with its reason: a
// stand-in program in place of the reader crashes, runs too long, floods its
// pipe, stops half-way or sends damaged records.
TEST_F(DataHostile, CrashesAndLimitsOfTheReaderChildAreRefusals) {
  struct Case {
    const char* name;
    const char* script;
    const char* reason;
    int wallBound;  // seconds
  };
  constexpr int kShort = 3, kLong = 60;
  const Case cases[] = {
      {"crash", "kill -SEGV $$", "signal 11", kLong},
      // Either bound says the same: a busy machine may give the loop less
      // than its second of processor time within the wall bound.
      {"processor time", "while :; do :; done", "took too long", kShort},
      {"wall time", "exec sleep 300", "took too long", kShort},
      {"flood", "exec cat /dev/zero", "too large", kLong},
      {"stops half-way", "printf 'S\\004\\000\\000\\000ab'", "stopped before the end", kLong},
      {"damaged record", "printf 'V\\001\\000\\000\\000\\077Z\\000\\000\\000\\000'", "damaged", kLong},
      {"writes a file", "echo x > \"$0.out\"; printf 'Z\\000\\000\\000\\000'", "", kLong},
  };
  // Where the system lets a process have a network of its own, the child
  // has one: nothing but the loopback device (two heading lines and lo).
  const bool ownNetwork = std::system("unshare -rn true 2>/dev/null") == 0;
  const test::ScopedEnv helperDir("KORVANT_HELPER_DIR");
  for (const Case& c : cases) {
    test::TempDir fake;
    const std::string program = fake.Write("korvant-file-reader", std::string("#!/bin/sh\n") + c.script + "\n");
    ::chmod(program.c_str(), 0755);
    helperDir.Set(fake.path());
    // The wall bound is short only where it is the one cause that can end
    // the child; elsewhere it is far above the moment the child gives its
    // cause, so that a slow start cannot let it come first.
    SandboxLimits limits = SandboxLimits::ForFile(1024);
    limits.cpuSeconds = 1;
    limits.wallSeconds = c.wallBound;
    limits.outputBytes = 1 << 20;
    WireResult out;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = Sandbox_Read({"xls", "x"}, limits, out, error);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, limits.wallSeconds + kSlack) << c.name;  // far below the sleep of 300 s
    if (*c.reason) {
      EXPECT_FALSE(ok) << c.name;
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    } else {
      EXPECT_FALSE(std::filesystem::exists(program + ".out") && std::filesystem::file_size(program + ".out") > 0)
          << c.name;
    }
  }
  if (ownNetwork) {
    test::TempDir fake;
    const std::string program = fake.Write(
        "korvant-file-reader", "#!/bin/sh\n[ $(wc -l < /proc/net/dev) -le 3 ] && printf 'Z\\000\\000\\000\\000'\n");
    ::chmod(program.c_str(), 0755);
    helperDir.Set(fake.path());
    WireResult out;
    std::string error;
    EXPECT_TRUE(Sandbox_Read({"xls", "x"}, SandboxLimits::ForFile(1024), out, error)) << "network devices: " << error;
  }
}

// The data source reader as the program sees it: one that never answers
// its open, or answers the open and then not the statement, is ended at
// the call's bound and a second; one that crashes or sends a damaged
// reply ends the call with that cause, under a bound far above the moment
// it does so, so the bound cannot come first on a slow machine.
TEST_F(DataHostile, ADataSourceReaderThatHangsCrashesOrGarblesEndsItsCall) {
  // The open's reply: ok, no failure, no error text, the quote '"'.
  const std::string opened = "printf 'Z\\007\\000\\000\\000\\001\\000\\000\\000\\000\\000\\042'; ";
  constexpr int kShort = 1, kLong = 60;  // the call's bound, in seconds
  struct Case {
    const char* name;
    std::string script;
    bool opens;
    int bound;
    const char* reason;
  };
  const Case cases[] = {
      {"never answers", "exec sleep 300", false, kShort, "did not answer within 2 s"},
      {"crash", "kill -SEGV $$", false, kLong, "signal 11"},
      {"damaged reply", "printf 'Z\\001\\000\\000\\000\\001'; exec sleep 300", false, kLong, "damaged reply"},
      {"opens, then never answers", opened + "exec sleep 300", true, kShort, "ran out of time"},
      // Sent once the open has been taken, as the reply to the statement.
      {"opens, then sends a cut row", opened + "sleep 1; printf 'W\\003\\000\\000\\000abc'; exec sleep 300", true,
       kLong, "damaged reply"},
  };
  const test::ScopedEnv helperDir("KORVANT_HELPER_DIR");
  for (const Case& c : cases) {
    BackendOptions options;
    options.readOnly = true;
    options.connectTimeout = options.commandTimeout = c.bound;
    test::TempDir fake;
    const std::string program = fake.Write("korvant-file-reader", "#!/bin/sh\n" + c.script + "\n");
    ::chmod(program.c_str(), 0755);
    helperDir.Set(fake.path());
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    auto db = Backend_OpenSqliteFile(fake.File("goods.db"), options, &error);
    if (c.opens) {
      ASSERT_TRUE(db) << c.name << ": " << error;
      EXPECT_FALSE(db->Query("select 1")) << c.name;
      error = db->LastError();
    } else {
      EXPECT_FALSE(db) << c.name;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Its bound and a second, and the start and end of a child on a busy
    // machine: far below the reader's sleep.
    EXPECT_LT(seconds, c.bound + 1 + kSlack) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

// The bound of a call while a file source reads its files counts from the
// reader's last progress: a stand-in reader that reports progress every
// tenth of a second for eight seconds (past the call's wait of its bound
// and a second, each report far within it) opens and answers; one that
// then goes quiet is ended at the bound. It takes each request before it
// answers. The bound is far above the start of the stand-in, which a busy
// machine has taken more than two seconds for.
TEST_F(DataHostile, AReaderThatReportsProgressIsBoundedByTheTimeWithoutIt) {
  const char* script = R"(#!/usr/bin/env python3
import os, struct, sys, time
quiet = os.environ.get("KV_FAKE_QUIET") == "1"
def take():
    head = sys.stdin.buffer.read(5)
    if len(head) < 5: sys.exit(0)
    sys.stdin.buffer.read(struct.unpack("<I", head[1:])[0])
def say(b): sys.stdout.buffer.write(b); sys.stdout.buffer.flush()
def progress():
    for _ in range(80):
        say(b"+\0\0\0\0"); time.sleep(0.1)
take(); progress()
if quiet: time.sleep(300)
say(b"Z\7\0\0\0\1\0\0\0\0\0\"")
take(); progress()
say(b"Z\6\0\0\0\1\0\0\0\0\0")
take()
)";
  test::TempDir fake;
  const std::string program = fake.Write("korvant-file-reader", script);
  ::chmod(program.c_str(), 0755);
  const test::ScopedEnv helper("KORVANT_HELPER_DIR", fake.path());
  BackendOptions options;
  options.readOnly = true;
  options.connectTimeout = options.commandTimeout = 5;
  for (const bool quiet : {false, true}) {
    const test::ScopedEnv fakeQuiet("KV_FAKE_QUIET", quiet ? "1" : "0");
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    auto db = Backend_Open("Driver={Microsoft Text Driver (*.txt; *.csv)};Dbq=" + fake.path() + ";", options, &error);
    if (quiet) {
      EXPECT_FALSE(db);
      EXPECT_NE(error.find("did not answer within 6 s"), std::string::npos) << error;
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      EXPECT_LT(seconds, 8 + 6 + kSlack);  // the progress, the bound: far below the sleep
    } else {
      ASSERT_TRUE(db) << error;
      EXPECT_TRUE(db->Query("select 1")) << db->LastError();
    }
  }
}

// A workbook of 300,000 rows read by the real reader under a bound of a
// second: its opening and its table's loading report their progress, so it
// counts its rows however long the reading takes; a sheet that inflates a
// thousandfold, stated as small or as it is, is still refused.
TEST_F(DataHostile, AWorkbookReadsPastItsBoundWhileItProgressesAndABombIsStillRefused) {
  constexpr int kRows = 300000;
  std::string sheet = "<worksheet><sheetData>";
  std::uint64_t mix = 88172645463325252ull;
  char row[160];
  for (int r = 1; r <= kRows; ++r) {
    mix ^= mix << 13, mix ^= mix >> 7, mix ^= mix << 17;
    std::snprintf(row, sizeof row,
                  "<row r=\"%d\"><c r=\"A%d\" t=\"inlineStr\"><is><t>G%08d-%010llx</t></is></c>"
                  "<c r=\"B%d\"><v>%d.%04d</v></c></row>",
                  r, r, r, static_cast<unsigned long long>(mix & 0xFFFFFFFFFFull), r, int(mix % 100000),
                  int((mix >> 20) % 10000));
    sheet += row;
  }
  std::vector<Part> parts = Workbook("", {});
  parts[2].head = sheet + "</sheetData></worksheet>";
  const std::string honest = dir_.File("honest.xlsx");
  WriteZip(honest, parts);
  std::string().swap(parts[2].head);
  std::string().swap(sheet);
  const test::ScopedEnv bound("KORVANT_STATEMENT_SECONDS", "1");
  {
    AdoConnection c;
    ASSERT_TRUE(c.OpenWithMode(ExcelText(honest), kAdoModeRead)) << c.LastError();
    AdoRecordset rs;
    rs.SetConnection(c);
    ASSERT_TRUE(rs.Open("select count(*) from [Sheet1$]")) << rs.LastError();
    EXPECT_EQ(rs.GetFieldText(0), std::to_string(kRows));
  }
  // A sheet of 260 MB from a few hundred KB.
  parts[2] = {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>", "<row><c><v>1</v></c></row>", "</sheetData></worksheet>",
              std::size_t(10) << 20};
  const std::string bomb = dir_.File("bomb.xlsx");
  WriteZip(bomb, parts);
  ExpectRefused("a sheet inflating a thousandfold", ExcelText(bomb), "select * from [Sheet1$]");
}

// The reader's address limit, reached by a result held whole (a data
// window's preview) that is under every budget of the engine and of the
// program: under a limit of 64 MiB, 40 MB of rows fail as too large in the
// reader, 4 MB of them are read.
TEST_F(DataHostile, TheReadersAddressLimitEndsAResultThatOutgrowsIt) {
  if (test::kSanitized)
    GTEST_SKIP() << "AddressSanitizer reserves its own memory; the reader runs without its address limit there";
  const std::string path = dir_.File("goods.db");
  sqlite3* made = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &made), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(made, "create table goods(code text)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(made);
  BackendOptions options;
  options.readOnly = true;
  options.connectTimeout = options.commandTimeout = 120;  // far above the work: the verdicts are about size
  setenv("KORVANT_READER_MEMORY_MB", "64", 1);
  std::string error;
  auto db = Backend_OpenSqliteFile(path, options, &error);
  unsetenv("KORVANT_READER_MEMORY_MB");
  ASSERT_TRUE(db) << error;
  const char* rows = "with recursive c(x) as (select 1 union all select x + 1 from c limit %d) "
                     "select x, printf('%%.*c', 1000, 'r') from c";
  char sql[200];
  std::snprintf(sql, sizeof sql, rows, 4000);
  auto fits = db->Query(sql);
  ASSERT_TRUE(fits) << db->LastError();
  EXPECT_EQ(fits->rows.size(), 4000u);
  std::snprintf(sql, sizeof sql, rows, 40000);
  EXPECT_FALSE(db->Query(sql));
  EXPECT_EQ(db->LastFailure(), BackendFailure::kTooLarge) << db->LastError();
  EXPECT_NE(db->LastError().find("out of memory"), std::string::npos) << db->LastError();
}

// A stop asked for while the reader works ends the call as stopped, long
// before its bound of half a minute: a statement that never ends, and the
// open of a reader that never answers.
TEST_F(DataHostile, AStopEndsTheReadersCall) {
  const std::string path = dir_.File("goods.db");
  sqlite3* made = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &made), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(made, "create table goods(code text)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(made);
  BackendOptions options;
  options.readOnly = true;
  options.connectTimeout = options.commandTimeout = 30;
  std::string error;
  auto db = Backend_OpenSqliteFile(path, options, &error);
  ASSERT_TRUE(db) << error;
  // A stop: asked for before the call, while a statement that never ends
  // runs, and the open of a reader that never answers.
  StopRequest_SetByUser();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(db->Query("with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c"));
  EXPECT_EQ(db->LastFailure(), BackendFailure::kStopped) << db->LastError();
  EXPECT_NE(db->LastError().find("stopped"), std::string::npos) << db->LastError();
  const test::ScopedEnv helperDir("KORVANT_HELPER_DIR");
  test::TempDir fake;
  const std::string program = fake.Write("korvant-file-reader", "#!/bin/sh\nexec sleep 300\n");
  ::chmod(program.c_str(), 0755);
  helperDir.Set(fake.path());
  BackendFailure why = BackendFailure::kNone;
  EXPECT_FALSE(Backend_OpenSqliteFile(path, options, &error, &why));
  EXPECT_EQ(why, BackendFailure::kStopped) << error;
  StopRequest_WithdrawUsers();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2 * kSlack);
}

}  // namespace
}  // namespace kv
