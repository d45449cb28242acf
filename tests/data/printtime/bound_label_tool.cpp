// Helper of the bound-label print test and benchmark:
//   bound_label_tool make DIR SOURCES N
// writes N records into each source named in SOURCES (a comma list of csv,
// sqlite, mysql; mysql uses the server of KORVANT_TEST_MYSQL_PORT, and the
// label names KORVANT_TEST_LABEL_MYSQL_PORT's when that is set) and the
// label DIR/label.kvz, 80 x 40 mm two across on a label printer strip:
//   csv:    a Code 128 of "CSV-n" and a text of the record's name
//   sqlite: a QR Code of "SQLITE-n"
//   mysql:  a Code 128 of "MY-n"
// (the first source named also gives a text when csv is absent);
// "sqlite-range" stores the SQLite records as the range 1-N; "csv=10" gives
// that source 10 records instead of N.
//   bound_label_tool single DIR csv|sqlite|mysql N [STATEMENT]
// the same with one source that gives a text, a Code 128 and a QR Code
// (the SQLite or MariaDB records from the statement when one is given; the
// MariaDB source has the one field code, which all three show).
//   bound_label_tool custom DIR CONNECTION STATEMENT
// the same label with a source of the connection text (an ODBC driver or a
// file engine) whose records the statement gives.
//   bound_label_tool file DIR dbf|xls|edb FILE
// a text bound to field "code" of a DBF, Excel or record file that the
// caller writes at DIR/FILE.
//   bound_label_tool sheet DIR N
// a 60 x 40 mm label three across and seven down an A4 sheet whose text,
// Code 128 and QR Code come from a CSV file of N records.
//   bound_label_tool sheet-fixed DIR N
// the same label with fixed values, printed N times.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "model/data_links.h"
#include "model/global_state.h"
#include "platform/text.h"
#include "storage/label_store.h"
#include "../../printjob/label_objects.h"
#include "../../support/mysql_admin.h"

// The tool works on one label of its own.
kv::LabelDocument& kv::test::TestDoc() {
  static LabelDocument doc;
  return doc;
}
using kv::test::TestDoc;

namespace {

using kv::test::Label_AddObject;
constexpr auto Add = Label_AddObject;

void Source(const char* caption, const kv::DataSourceSettings& settings) {
  kv::LabelObject& o = Add(kv::kKindDataSource, 0, 0, 100, 100);
  o.caption = kv::Text_Utf8ToGbk(caption);
  o.body.dataSource() = settings;
}

// Binds to the field of the source (added before) that the index reads, by
// its name as the designer stores it: an open drops a binding whose field
// the source lacks.
void Link(kv::DataLink& link, const char* source, int index) {
  link.sourceName = kv::Text_Utf8ToGbk(source);
  link.fieldIndex = index;
  const int at = kv::DataSource_Named(TestDoc(), link.sourceName, kv::SourceMatch::kFirstWithKind);
  if (!at) return;
  const kv::DataSourceSettings& d = kv::test::TestDoc().labelObjects.At(at)->body.dataSource();
  for (int n = 1; n <= d.fieldNames.Count(); ++n)
    if (kv::DataSource_FieldIndex(d, n) == index) link.fieldName = *d.fieldNames.At(n);
}

void Code128(const char* source, int index, float y) {
  kv::LabelObject& code = Add(kv::kKindBarcode, 300, y, 4200, y + 1400);
  code.body.barcode().symbology = 33;
  code.body.barcode().dataKind = kv::kBarcodeField;
  Link(code.body.barcode().link, source, index);
  code.body.barcode().options.narrowModule = 10;
  code.body.barcode().options.ratio = 2;
  code.body.barcode().showText = true;
  code.body.barcode().backgroundColour = kv::kNoColour;
}

void TextOf(const char* source, int index) {
  kv::LabelObject& text = Add(kv::kKindText, 300, 3550, 4200, 3950);
  text.body.text().sourceMode = kv::kTextField;
  Link(text.body.text().link, source, index);
  text.body.text().charHeight = 300;
  text.body.text().charWidth = 150;
  text.body.text().backColour = kv::kNoColour;
}

std::string Name(int n) { return "名称" + std::to_string(n); }

bool MakeCsv(const std::string& dir, int n) {
  std::ofstream out(dir + "/list.csv", std::ios::binary);
  for (int i = 1; i <= n; ++i) out << "CSV-" << i << "," << kv::Text_Utf8ToGbk(Name(i)) << "\r\n";
  kv::DataSourceSettings d;
  d.kind = kv::kSourceText;
  d.text.filePath = "list.csv";  // beside the label
  d.text.delimiterKind = 3;
  d.text.separator = ",";
  d.fieldNames = kv::List<kv::Text>{kv::Text_Utf8ToGbk("字段 1"), kv::Text_Utf8ToGbk("字段 2")};
  Source("csv", d);
  return bool(out);
}

bool MakeSqlite(const std::string& dir, int n, bool range, const std::string& statement = "") {
  sqlite3* db = nullptr;
  const std::string path = dir + "/goods.db";
  std::remove(path.c_str());
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
  sqlite3_exec(db, "create table goods(code text, name text); begin", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "insert into goods values(?, ?)", -1, &insert, nullptr);
  for (int i = 1; i <= n; ++i) {
    const std::string code = "SQLITE-" + std::to_string(i);
    const std::string name = Name(i);
    sqlite3_bind_text(insert, 1, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  kv::DataSourceSettings d;
  d.kind = kv::kSourceSqlite;
  d.sqlite.filePath = "goods.db";
  d.sqlite.table = "goods";
  if (range) d.sqlite.rangeOrStatement = "1-" + std::to_string(n);  // counted without opening the file
  if (!statement.empty()) d.sqlite.rangeOrStatement = "sql|" + statement;
  d.sqlite.fieldPositions = kv::List<std::int32_t>{0, 1};
  d.fieldNames = kv::List<kv::Text>{kv::Text("code"), kv::Text("name")};
  Source("sqlite", d);
  return true;
}

bool MakeMysql(int n, const std::string& statement = "") {
  const char* port = std::getenv("KORVANT_TEST_MYSQL_PORT");
  if (!port) return false;
  std::ostringstream insert;
  insert << "INSERT INTO kvprint.goods VALUES ";
  for (int i = 1; i <= n; ++i) insert << (i > 1 ? "," : "") << "(" << i << ",'MY-" << i << "')";
  const std::string error = kv::test::Mysql_Admin({"DROP DATABASE IF EXISTS kvprint",
                                                   "CREATE DATABASE kvprint CHARACTER SET gbk",
                                                   "CREATE TABLE kvprint.goods (id INT PRIMARY KEY, code VARCHAR(20))",
                                                   insert.str()});
  if (!error.empty()) {
    std::fprintf(stderr, "mysql: %s\n", error.c_str());
    return false;
  }
  kv::DataSourceSettings d;
  d.kind = kv::kSourceMySql;
  d.mysql.server = "127.0.0.1";
  d.mysql.user = "root";
  d.mysql.database = "kvprint";
  // The label may name another server than the one its data went to.
  const char* labelPort = std::getenv("KORVANT_TEST_LABEL_MYSQL_PORT");
  d.mysql.port = std::atoi(labelPort ? labelPort : port);
  d.mysql.table = "goods";
  d.mysql.rangeOrStatement = "sql|" + (statement.empty() ? std::string("select code from goods order by id") : statement);
  d.mysql.fieldPositions = kv::List<std::int32_t>{0};
  d.fieldNames = kv::List<kv::Text>{kv::Text("code")};
  Source("mysql", d);
  return true;
}

// A source of a connection text (an ODBC driver or a file engine) whose
// records come from the statement.
bool MakeCustom(const std::string& connection, const std::string& statement) {
  kv::DataSourceSettings d;
  d.kind = kv::kSourceCustom;
  d.custom.connectionText = connection;
  d.custom.table = "goods";
  d.custom.rangeOrStatement = "sql|" + statement;
  d.custom.fieldPositions = kv::List<std::int32_t>{0, 1};
  d.fieldNames = kv::List<kv::Text>{kv::Text("code"), kv::Text("name")};
  Source("custom", d);
  return true;
}

void QrOf(const char* source, int index) {
  kv::LabelObject& qr = Add(kv::kKindBarcode2D, 4700, 500, 7700, 3500);
  qr.body.barcode2D().symbology = kv::kSymbologyQrCode;
  qr.body.barcode2D().dataKind = kv::kBarcodeField;
  Link(qr.body.barcode2D().link, source, index);
  qr.body.barcode2D().moduleWidth = 15;
  qr.body.barcode2D().backgroundColour = 0xFFFFFF;
}

void SetUpPage() {
  kv::GlobalState_InitialiseAll();
  TestDoc().labelPage.width = 80;
  TestDoc().labelPage.height = 40;
  TestDoc().labelPage.backgroundColour = 0xFFFFFF;
  TestDoc().labelPage.hatchStyle = 1;
  TestDoc().labelPage.hatchColour = kv::kNoColour;
  kv::PrintSettings& p = TestDoc().printSettings;
  p.printerKind = 1;
  p.labelPrinterColumns = 2;
  p.horizontalGap = 2;
  p.paperWidth = 162;
  p.paperHeight = 40;
  p.quantity = 1;
  p.startPosition = 1;
  p.copies.copiesPerRecord = 1;
}

int Save(bool ok, const std::string& dir) {
  const int saved = ok && kv::LabelStore().Save(kv::test::TestDoc(), dir + "/label.kvz");
  kv::GlobalState_ReleaseAll();
  return saved ? 0 : 1;
}

// One source gives a text, a Code 128 and a QR Code (the benchmark's label).
int MakeSingle(const std::string& dir, const std::string& source, int n, const std::string& statement,
               const std::string& connection) {
  SetUpPage();
  const bool csv = source == "csv";
  const bool mysql = source == "mysql";
  const bool custom = source == "custom";
  const bool ok = csv      ? MakeCsv(dir, n)
                  : mysql  ? MakeMysql(n, statement)
                  : custom ? MakeCustom(connection, statement)
                           : MakeSqlite(dir, n, false, statement);
  const char* name = csv ? "csv" : mysql ? "mysql" : custom ? "custom" : "sqlite";
  const int base = csv ? 1 : 0;  // text fields count from 1, the others from 0
  Code128(name, base, 300);
  QrOf(name, base);
  // The MariaDB source has one field, code: its text shows that too.
  TextOf(name, mysql ? base : base + 1);
  return Save(ok, dir);
}

// A label whose text reads field "code" of a file source of the kind
// (dbf, xls or edb) at DIR/FILE, made by the caller: any bytes it likes.
int MakeFileBound(const std::string& dir, const std::string& kind, const std::string& file) {
  SetUpPage();
  kv::DataSourceSettings d;
  const kv::List<kv::Text> names{kv::Text("code"), kv::Text("name")};
  d.fieldNames = names;
  if (kind == "xls") {
    d.kind = kv::kSourceExcel;
    d.excel.filePath = file;
    d.excel.sheetName = "Sheet1";
    d.excel.allFieldNames = kv::Text("code") + kv::kExcelFieldNameJoin + "name";
    d.excel.fieldPositions = kv::List<std::int32_t>{1, 2};
  } else if (kind == "dbf") {
    d.kind = kv::kSourceDbf;
    d.dbf.filePath = file;
    d.dbf.allFieldNames = names;
    d.dbf.fieldPositions = kv::List<std::int32_t>{0, 1};
  } else if (kind == "edb") {
    d.kind = kv::kSourceEdb;
    d.edb.filePath = file;
    d.edb.allFieldNames = names;
    d.edb.fieldPositions = kv::List<std::int32_t>{0, 1};
  } else {
    return 2;
  }
  Source("file", d);
  TextOf("file", kind == "xls" ? 1 : 0);
  return Save(true, dir);
}

// The benchmark's sheet label: 60 x 40 mm, 3 x 7 on A4, bound to a CSV of
// n records; unbound, the same label with the first record's values typed
// in and a print quantity of n.
int MakeSheet(const std::string& dir, int n, bool bound) {
  SetUpPage();
  TestDoc().labelPage.width = 60;
  kv::PrintSettings& p = TestDoc().printSettings;
  p.printerKind = 0;
  p.paperIndex = 9;
  p.paperWidth = 210;
  p.paperHeight = 297;
  p.columns = 3;
  p.rows = 7;
  p.horizontalGap = 5;
  p.verticalGap = 0;
  p.leftMargin = 10;
  p.topMargin = 8;
  const bool ok = MakeCsv(dir, n);
  const int first = TestDoc().labelObjects.Count();
  Code128("csv", 1, 300);
  kv::LabelObject& qr = Add(kv::kKindBarcode2D, 4300, 500, 5800, 2000);
  qr.body.barcode2D().symbology = kv::kSymbologyQrCode;
  qr.body.barcode2D().dataKind = kv::kBarcodeField;
  Link(qr.body.barcode2D().link, "csv", 1);
  qr.body.barcode2D().moduleWidth = 15;
  qr.body.barcode2D().backgroundColour = 0xFFFFFF;
  TextOf("csv", 2);
  if (!bound) {
    TestDoc().labelObjects.Remove(first);  // the source
    kv::LabelObject& code = *TestDoc().labelObjects.At(first);
    code.body.barcode().dataKind = kv::kBarcodeFixed;
    code.body.barcode().data = "CSV-1";
    kv::LabelObject& square = *TestDoc().labelObjects.At(first + 1);
    square.body.barcode2D().dataKind = kv::kBarcodeFixed;
    square.body.barcode2D().data = "CSV-1";
    kv::LabelObject& text = *TestDoc().labelObjects.At(first + 2);
    text.body.text().sourceMode = kv::kTextFixed;
    text.body.text().content = kv::Text_Utf8ToGbk(Name(1));
    p.quantity = n;
  }
  return Save(ok, dir);
}

// The record count written after "name=" in the source list, else n.
int CountFor(const std::string& sources, const std::string& name, int n) {
  const std::size_t at = sources.find(name + "=");
  return at == std::string::npos ? n : std::atoi(sources.c_str() + at + name.size() + 1);
}

int Make(const std::string& dir, const std::string& sources, int n) {
  SetUpPage();
  bool ok = true;
  const bool csv = sources.find("csv") != std::string::npos;
  if (csv) {
    ok = ok && MakeCsv(dir, CountFor(sources, "csv", n));
    Code128("csv", 1, 300);
    TextOf("csv", 2);
  }
  if (sources.find("sqlite") != std::string::npos) {
    ok = ok && MakeSqlite(dir, CountFor(sources, "sqlite", n), sources.find("sqlite-range") != std::string::npos);
    QrOf("sqlite", 0);
    if (!csv) TextOf("sqlite", 1);
  }
  if (sources.find("mysql") != std::string::npos) {
    ok = ok && MakeMysql(n);
    Code128("mysql", 0, 1950);
  }
  return Save(ok, dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "make") return Make(argv[2], argv[3], std::atoi(argv[4]));
  if (argc == 5 && std::string(argv[1]) == "file") return MakeFileBound(argv[2], argv[3], argv[4]);
  if ((argc == 5 || argc == 6) && std::string(argv[1]) == "single")
    return MakeSingle(argv[2], argv[3], std::atoi(argv[4]), argc == 6 ? argv[5] : "", "");
  if (argc == 5 && std::string(argv[1]) == "custom") return MakeSingle(argv[2], "custom", 0, argv[4], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "sheet") return MakeSheet(argv[2], std::atoi(argv[3]), true);
  if (argc == 4 && std::string(argv[1]) == "sheet-fixed") return MakeSheet(argv[2], std::atoi(argv[3]), false);
  std::fputs("usage: bound_label_tool make DIR csv,sqlite,mysql N | single DIR csv|sqlite|mysql N [STATEMENT] | "
             "custom DIR CONNECTION STATEMENT | file DIR dbf|xls|edb FILE | sheet DIR N | sheet-fixed DIR N\n",
             stderr);
  return 2;
}
