#include <glib.h>  // before mdbtools.h, which includes it inside extern "C"
#include <mdbtools.h>
#include <sys/stat.h>

#include <cstdlib>
#include <new>

#include "data/access/file_engines.h"
#include "platform/text.h"

namespace kv {

namespace {

constexpr std::size_t kBindSize = 64 * 1024;  // longest memo text carried, per field

int AdoTypeOf(int mdbType) {
  switch (mdbType) {
    case MDB_BOOL: return kAdoBoolean;
    case MDB_BYTE: return kAdoUnsignedTinyInt;
    case MDB_INT: return kAdoSmallInt;
    case MDB_LONGINT: return kAdoInteger;
    case MDB_MONEY: return kAdoCurrency;
    case MDB_FLOAT: return kAdoSingle;
    case MDB_DOUBLE: return kAdoDouble;
    case MDB_DATETIME: return kAdoDate;
    case MDB_BINARY: return kAdoVarBinary;
    case MDB_TEXT: return kAdoVarWChar;
    case MDB_OLE: return kAdoLongVarBinary;
    case MDB_MEMO: return kAdoLongVarWChar;
    case MDB_REPID: return kAdoGuid;
    case MDB_NUMERIC: return kAdoNumeric;
    default: return kAdoVarWChar;
  }
}

AdoValue ValueOf(int mdbType, const char* text, int len) {
  if (len <= 0 && mdbType != MDB_TEXT && mdbType != MDB_MEMO) return AdoValue::Null();
  std::string t(text, static_cast<std::size_t>(len > 0 ? len : 0));
  char* end = nullptr;
  switch (mdbType) {
    case MDB_BOOL: return AdoValue::Boolean(t == "1" || t == "TRUE" || t == "True" || t == "-1");
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: {
      long long v = std::strtoll(t.c_str(), &end, 10);
      return end == t.c_str() ? AdoValue::Null() : AdoValue::Integer(v);
    }
    case MDB_MONEY:
    case MDB_DOUBLE: {
      double d = std::strtod(t.c_str(), &end);
      return end == t.c_str() ? AdoValue::Null() : AdoValue::Double(d);
    }
    case MDB_FLOAT: {
      double d = std::strtod(t.c_str(), &end);
      return end == t.c_str() ? AdoValue::Null() : AdoValue::Single(static_cast<float>(d));
    }
    case MDB_NUMERIC: return t.empty() ? AdoValue::Null() : AdoValue::Decimal(t);
    case MDB_DATETIME: {
      AdoDateTime d;
      return AdoDate_FromIso(t, d) ? AdoValue::Date(d) : AdoValue::Null();
    }
    case MDB_BINARY:
    case MDB_OLE: return AdoValue::Bytes(t);
    default:
      if (len <= 0) return AdoValue::Null();
      return AdoValue::Text(Text_Utf8ToGbk(t));
  }
}

class AccessSource : public TableSource {
 public:
  explicit AccessSource(MdbHandle* mdb) : mdb_(mdb) {}
  ~AccessSource() override { mdb_close(mdb_); }

  std::vector<AdoTableEntry> Tables() override {
    std::vector<AdoTableEntry> out;
    if (!mdb_read_catalog(mdb_, MDB_TABLE)) return out;
    for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
      auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
      if (entry->object_type != MDB_TABLE) continue;
      out.push_back({Text_Utf8ToGbk(entry->object_name), mdb_is_system_table(entry) ? "SYSTEM TABLE" : "TABLE"});
    }
    return out;
  }

  bool Load(const std::string& table, LoadedTable& out, std::string& error) override {
    // Compared as GBK: a name with letters GBK lacks ("ä") is listed with "?".
    MdbTableDef* def = nullptr;
    for (unsigned i = 0; i < mdb_->num_catalog && !def; ++i) {
      auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
      if (entry->object_type == MDB_TABLE && table == Text_Utf8ToGbk(entry->object_name)) def = mdb_read_table(entry);
    }
    if (!def) {
      error = "the table cannot be read";
      return false;
    }
    struct Free {
      MdbTableDef* t;
      ~Free() { mdb_free_tabledef(t); }
    } freeDef{def};
    if (!mdb_read_columns(def) || def->num_cols == 0) {
      error = "the table cannot be read";
      return false;
    }
    mdb_rewind_table(def);
    const unsigned cols = def->num_cols;
    std::vector<std::string> buffers(cols, std::string(kBindSize + 1, '\0'));
    std::vector<int> lengths(cols, 0);
    std::vector<int> types(cols);
    out.fields.clear();
    out.rows.clear();
    for (unsigned c = 0; c < cols; ++c) {
      auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
      types[c] = col->col_type;
      out.fields.push_back({Text_Utf8ToGbk(col->name), AdoTypeOf(col->col_type), col->col_size, 0x20});
      mdb_bind_column(def, static_cast<int>(c + 1), buffers[c].data(), &lengths[c]);
    }
    // Never more rows than the table says it has (a damaged count cannot run away).
    std::size_t limit = def->num_rows;
    while (out.rows.size() < limit && mdb_fetch_row(def)) {
      std::vector<AdoValue> row;
      row.reserve(cols);
      for (unsigned c = 0; c < cols; ++c) row.push_back(ValueOf(types[c], buffers[c].data(), lengths[c]));
      out.rows.push_back(std::move(row));
    }
    return true;
  }

  std::string Provider() const override { return "Korvant.Access"; }

 private:
  MdbHandle* mdb_;
};

}  // namespace

std::unique_ptr<TableSource> AccessSource_Make(const std::string& path, std::string* error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = "the database file does not exist";
    return nullptr;
  }
  MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
  if (!mdb) {
    if (error) *error = "not an Access database";
    return nullptr;
  }
  mdb_set_bind_size(mdb, kBindSize);
  mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
  mdb_set_shortdate_fmt(mdb, "%Y-%m-%d %H:%M:%S");
  mdb_set_boolean_fmt_numbers(mdb);
  if (!mdb_read_catalog(mdb, MDB_TABLE)) {
    mdb_close(mdb);
    if (error) *error = "not an Access database";
    return nullptr;
  }
  return std::make_unique<AccessSource>(mdb);
}

}  // namespace kv
