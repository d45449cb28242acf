#include <new>
#include <sys/stat.h>

#include "data/access/file_engines.h"
#include "data/access/reader_wire.h"
#include "platform/edb/edb.h"
#include "platform/text.h"

namespace kv {

namespace {

// A record file read through an engine of its own, so that the process
// engine (login store, language table, open data sources) is not touched.
// The file is only read: a print never writes a data file.
class EdbSource : public TableSource {
 public:
  EdbSource(std::string path, std::string table) : path_(std::move(path)), table_(std::move(table)) {}
  std::vector<AdoTableEntry> Tables() override { return {{table_, "TABLE"}}; }
  std::vector<std::string> OtherNames(const std::string& table) override {
    std::size_t dot = table.rfind('.');
    return dot == std::string::npos ? std::vector<std::string>{} : std::vector<std::string>{table.substr(0, dot)};
  }
  bool Load(const std::string&, TableSink& out, std::string& error) override {
    if (!engine_.IsOpen("edb") && !Open()) {
      error = engine_.LastError();
      return false;
    }
    engine_.Select("edb");
    std::vector<EdbField> fields = engine_.Fields();
    std::vector<AdoFieldInfo> columns;
    for (const EdbField& f : fields) columns.push_back({f.name, f.number ? kAdoDouble : kAdoVarWChar, 0, 0x20});
    if (!out.Fields(columns)) return false;
    bool more = engine_.GoFirst();
    for (; more; more = engine_.GoNext()) {
      std::vector<AdoValue> row;
      for (std::size_t i = 1; i <= fields.size(); ++i) {
        EdbValue v = engine_.Field(static_cast<int>(i));
        if (v.kind == EdbValue::kEmpty) row.push_back(AdoValue::Null());
        else if (v.kind == EdbValue::kNumber) row.push_back(AdoValue::Double(v.number));
        else if (fields[i - 1].number) row.push_back(AdoValue::Double(v.AsNumber()));
        else row.push_back(AdoValue::Text(v.text));
      }
      // Each row goes to the working database as it is read, bounded as
      // every engine's row is.
      if (AdoRow_TooLarge(row)) {
        error = "a record of the record file is larger than may be held";
        return false;
      }
      if (!out.Row(row)) return false;
    }
    // A record that does not read (a value past the limit, a damaged page)
    // fails the table: the records after it would be missing.
    if (!engine_.LastError().empty()) {
      error = "the record file cannot be read: " + engine_.LastError();
      return false;
    }
    return true;
  }

  bool Open() { return engine_.OpenToRead(path_, "edb", password_, int(kValueMemoryLimit)); }

  std::string password_;
  EdbEngine engine_;

 private:
  std::string path_, table_;
};

}  // namespace

std::unique_ptr<TableSource> EdbSource_Make(const std::string& path, const std::string& password, std::string* error) {
  auto source = std::make_unique<EdbSource>(path, Text_Utf8ToGbk(path.substr(path.rfind('/') + 1)));
  source->password_ = password;
  // Open now, so that a wrong password fails the connection, not a statement.
  if (!source->Open()) {
    if (error) *error = source->engine_.LastError();
    return nullptr;
  }
  return source;
}

}  // namespace kv
