// Labels bound to real data sources made by the test: a CSV file, an SQLite
// database, and (with the test server) a MariaDB table.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "data/binding/binding_lists.h"
#include "data/printtime/connection_table.h"
#include "test_support.h"

namespace kv::test {

// Builds labels in the shared test document: source objects carry the settings of a real file or
// table, and bound objects name a source by its caption. A test adds both, calls
// PrintData_ResetConnections and then reads values by object index and record, both counted from
// 1.
class PrintTimeTest : public StateTest {
 protected:
  void TearDown() override {
    // Connections go first, while the state of the base fixture is still in place.
    PrintData_CloseAll();
    StateTest::TearDown();
  }

  // A data source object; returns its index.
  int AddSource(const std::string& caption, const DataSourceSettings& settings) {
    LabelObject o;
    o.caption = Gbk(caption);
    o.body.kind = kKindDataSource;
    o.body.dataSource() = settings;
    TestDoc().labelObjects.Append(o);
    return TestDoc().labelObjects.Count();
  }
  // The source need not exist: tests pass an unknown name to get the abort marker. fieldIndex
  // follows the source's kind: the first column is 1 for a text file, 0 for SQLite.
  int AddBound(int kind, const std::string& source, int fieldIndex) {
    LabelObject o;
    o.caption = Gbk("obj" + std::to_string(TestDoc().labelObjects.Count() + 1));
    o.body.kind = kind;
    if (kind == kKindText) o.body.text().sourceMode = kTextField;
    if (kind == kKindBarcode) o.body.barcode().dataKind = kBarcodeField;
    if (kind == kKindBarcode2D) o.body.barcode2D().dataKind = kBarcodeField;
    if (kind == kKindPicture) o.body.picture().source = kPictureField;
    if (kind == kKindParagraph) o.body.paragraph().dataMode = kParagraphField;
    TestDoc().labelObjects.Append(o);
    // The link points into the object it is taken from, so it must come from the stored element,
    // not the local o.
    LabelObject& added = *TestDoc().labelObjects.At(TestDoc().labelObjects.Count());
    LinkRef link = DataBind_LinkOf(added);
    *link.sourceName = Gbk(source);
    *link.fieldName = "f";
    *link.fieldIndex = fieldIndex;
    return TestDoc().labelObjects.Count();
  }

  // A comma-separated text source over lines written as given (UTF-8 -> GBK).
  DataSourceSettings Csv(const std::string& name, const std::vector<std::string>& lines, const std::string& range = "",
                         int records = -1) {
    std::string bytes;
    for (const auto& l : lines) bytes += Gbk(l) + "\r\n";
    DataSourceSettings d;
    d.kind = kSourceText;
    d.text.filePath = dir_.Write(name, bytes);
    d.text.delimiterKind = 3;
    d.text.separator = ",";
    d.text.range = range;
    // The count is the one left after the range: "3-9" over ten lines needs 7 passed, as the
    // default would give 10.
    d.recordCount = records >= 0 ? records : int(lines.size());
    return d;
  }

  // An SQLite file with table goods(code TEXT, name TEXT, qty REAL) and rows.
  struct Row {
    std::string code, name;
    double qty;
  };
  std::string MakeSqlite(const std::string& name, const std::vector<Row>& rows) {
    const std::string path = dir_.File(name);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "create table goods(code text, name text, qty real)", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into goods values(?, ?, ?)", -1, &insert, nullptr);
    // One transaction for all rows, else each insert would commit by itself.
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    for (const Row& r : rows) {
      sqlite3_bind_text(insert, 1, r.code.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, r.name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(insert, 3, r.qty);
      sqlite3_step(insert);
      // A stepped statement must be reset before it takes new values.
      sqlite3_reset(insert);
    }
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    // An unfinalized statement would make sqlite3_close fail with SQLITE_BUSY.
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return path;
  }
  // For a statement, records is the number of its rows, whatever the table holds.
  DataSourceSettings Sqlite(const std::string& path, const std::string& rangeOrStatement, int records) {
    DataSourceSettings d;
    d.kind = kSourceSqlite;
    d.sqlite.filePath = path;
    d.sqlite.table = "goods";
    d.sqlite.rangeOrStatement = rangeOrStatement;
    d.recordCount = records;
    return d;
  }
};

}  // namespace kv::test
