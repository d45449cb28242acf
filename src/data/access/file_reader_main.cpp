// korvant-file-reader: reads the files whose libraries are not safe on
// damaged input (.xls through freexl, Access through mdbtools) in a process
// of its own, started by sandbox.cpp under memory, time and file-size limits;
// and runs every data source's statements under an address-space limit.
// It writes what it read to standard output in the format of reader_wire.h
// and nothing else; a crash or a limit here costs only this process.
//   korvant-file-reader xls FILE          every sheet's cells
//   korvant-file-reader mdb-tables FILE   the tables of the database
//   korvant-file-reader mdb-table FILE T  the fields and rows of table T (GBK name)
//   korvant-file-reader backend RESOURCES STATE  serves one data source (backend_child.h), with the
//                                         program's resource and state folders
#include <freexl.h>
#include <glib.h>  // before mdbtools.h, which includes it inside extern "C"
#include <mdbtools.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/access/backend_child.h"
#include "data/access/reader_wire.h"
#include "platform/number_read.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kv {
namespace {

// Records gather here until 64 KiB or the end of a command, so every way out of a reader has to
// pass through Flush or the tail is lost.
std::string out;

void Flush() {
  std::size_t at = 0;
  while (at < out.size()) {
    // A pipe may take fewer bytes than asked, so the loop goes on from where the last write
    // stopped.
    const ssize_t n = ::write(STDOUT_FILENO, out.data() + at, out.size() - at);
    // With the output gone nothing more can be reported: the process ends at once, without
    // destructors, with a status that differs from a refusal (1) and a bad command line (2).
    if (n <= 0) std::_Exit(3);
    at += static_cast<std::size_t>(n);
  }
  out.clear();
}

void Put(char tag, std::string_view payload) {
  Wire_Put(out, tag, payload);
  if (out.size() >= (1u << 16)) Flush();
}

// Ends the stream with an error record and the closing 'Z'. Records sent earlier stay sent: a
// workbook that fails at its second sheet has already delivered the cells of its first.
int Refuse(const char* message) {
  Put('E', message);
  Put('Z', "");
  Flush();
  return 1;
}

// A time without a day is placed on 1899-12-30, day zero of Automation dates. "08:30" fills two
// numbers and becomes 08:30:00 of that day; text with fewer than two is kept as text.
AdoValue TimeValue(const char* text) {
  int h = 0, m = 0, s = 0;
  if (std::sscanf(text, "%d:%d:%d", &h, &m, &s) < 2) return AdoValue::Text(Text_Utf8ToGbk(text));
  return AdoValue::Date({1899, 12, 30, h, m, s});
}

int ReadXls(const char* path) {
  const void* handle = nullptr;
  if (freexl_open(path, &handle) != FREEXL_OK) return Refuse("the workbook cannot be read");
  unsigned int count = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) return Refuse("the workbook cannot be read");
  for (unsigned short i = 0; i < count; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(handle, i, &name) != FREEXL_OK || freexl_select_active_worksheet(handle, i) != FREEXL_OK)
      return Refuse("the workbook cannot be read");
    Put('S', Text_Utf8ToGbk(name ? name : ""));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK) return Refuse("the workbook cannot be read");
    for (unsigned int r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < cols; ++c) {
        FreeXL_CellValue v;
        // A cell that cannot be read is left out and the sheet goes on. Each cell carries its own
        // row and column, so gaps do not shift the others.
        if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
        AdoValue value;
        const char* text = v.value.text_value ? v.value.text_value : "";
        switch (v.type) {
          case FREEXL_CELL_INT: value = AdoValue::Double(v.value.int_value); break;
          case FREEXL_CELL_DOUBLE: value = AdoValue::Double(v.value.double_value); break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT: value = AdoValue::Text(Text_Utf8ToGbk(text)); break;
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME: {
            AdoDateTime d;
            // Dates come from freexl as text; one that does not parse is passed on as text rather
            // than dropped.
            if (AdoDate_FromIso(text, d)) value = AdoValue::Date(d);
            else value = AdoValue::Text(Text_Utf8ToGbk(text));
            break;
          }
          case FREEXL_CELL_TIME: value = TimeValue(text); break;
          // Empty cells and unknown types send no record: this continues the column loop, not the
          // switch.
          default: continue;
        }
        std::string payload;
        // Row and column, both from zero, go first as four bytes each, lowest byte first: row 258
        // is 02 01 00 00.
        for (std::uint32_t n : {std::uint32_t(r), std::uint32_t(c)}) {
          for (int b = 0; b < 4; ++b) payload.push_back(static_cast<char>((n >> (8 * b)) & 0xFF));
        }
        Wire_PutValue(payload, value);
        Put('C', payload);
      }
    }
  }
  freexl_close(handle);
  Put('Z', "");
  Flush();
  return 0;
}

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
    // An unknown type is announced as text, which agrees with the default case of ValueOf.
    default: return kAdoVarWChar;
  }
}

// Turns the text mdbtools wrote into a bound buffer into a typed value. A length of zero or less
// gives Null for every type: text and memo pass the first test but meet the same one in the
// default case.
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
      // No digits at all gives Null, while digits followed by other characters give the leading
      // number: "12x" is 12.
      return end == t.c_str() ? AdoValue::Null() : AdoValue::Integer(v);
    }
    case MDB_MONEY:
    case MDB_DOUBLE: {
      // The found flag keeps a real 0 apart from text that holds no number.
      const LeadingNumber d = Number_Leading(t, kNumberRulesLikeAtof);
      return d.found ? AdoValue::Double(d.value) : AdoValue::Null();
    }
    case MDB_FLOAT: {
      const LeadingNumber d = Number_Leading(t, kNumberRulesLikeAtof);
      return d.found ? AdoValue::Single(static_cast<float>(d.value)) : AdoValue::Null();
    }
    // Kept as text, so that no digits are lost in a double.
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

// The caller owns the returned handle and closes it; nullptr means that nothing is left open.
MdbHandle* OpenMdb(const char* path) {
  MdbHandle* mdb = mdb_open(path, MDB_NOFLAGS);
  if (!mdb) return nullptr;
  // mdbtools writes up to this many bytes into a bound buffer, so the buffers in ReadMdbTable must
  // be at least as large.
  mdb_set_bind_size(mdb, kBindSize);
  // ValueOf parses dates as ISO text and compares booleans with "1": these formats and that
  // function must change together.
  mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
  mdb_set_shortdate_fmt(mdb, "%Y-%m-%d %H:%M:%S");
  mdb_set_boolean_fmt_numbers(mdb);
  if (!mdb_read_catalog(mdb, MDB_TABLE)) {
    mdb_close(mdb);
    return nullptr;
  }
  return mdb;
}

int ReadMdbTables(const char* path) {
  MdbHandle* mdb = OpenMdb(path);
  if (!mdb) return Refuse("not an Access database");
  for (unsigned i = 0; i < mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (entry->object_type != MDB_TABLE) continue;
    // The first byte is 1 for a system table and 0 for any other; the name follows. System tables
    // are marked, not left out.
    std::string payload(1, mdb_is_system_table(entry) ? 1 : 0);
    payload += Text_Utf8ToGbk(entry->object_name);
    Put('T', payload);
  }
  mdb_close(mdb);
  Put('Z', "");
  Flush();
  return 0;
}

int ReadMdbTable(const char* path, const std::string& table) {
  MdbHandle* mdb = OpenMdb(path);
  if (!mdb) return Refuse("not an Access database");
  // Compared as GBK: a name with letters GBK lacks ("ä") is listed with "?".
  MdbTableDef* def = nullptr;
  // Stops at the first match, so of two names that become equal in GBK the earlier entry is read.
  for (unsigned i = 0; i < mdb->num_catalog && !def; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (entry->object_type == MDB_TABLE && table == Text_Utf8ToGbk(entry->object_name)) def = mdb_read_table(entry);
  }
  if (!def || !mdb_read_columns(def) || def->num_cols == 0) return Refuse("the table cannot be read");
  mdb_rewind_table(def);
  const unsigned cols = def->num_cols;
  // Sized in full before binding: mdbtools keeps pointers into buffers and lengths, and growing
  // either vector later would leave them dangling.
  std::vector<std::string> buffers(cols, std::string(kBindSize + 1, '\0'));
  std::vector<int> lengths(cols, 0);
  std::vector<int> types(cols);
  for (unsigned c = 0; c < cols; ++c) {
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
    types[c] = col->col_type;
    std::string payload;
    for (std::uint32_t n : {std::uint32_t(AdoTypeOf(col->col_type)), std::uint32_t(col->col_size)}) {
      for (int b = 0; b < 4; ++b) payload.push_back(static_cast<char>((n >> (8 * b)) & 0xFF));
    }
    payload += Text_Utf8ToGbk(col->name);
    Put('F', payload);
    // mdbtools counts columns from 1, so column 0 here is bound as 1. Each fetch then overwrites
    // the same buffers.
    mdb_bind_column(def, static_cast<int>(c + 1), buffers[c].data(), &lengths[c]);
  }
  // Never more rows than the table says it has (a damaged count cannot run away).
  std::size_t limit = def->num_rows;
  for (std::size_t n = 0; n < limit && mdb_fetch_row(def); ++n) {
    // An empty 'R' opens the row, then one 'V' follows per column in the order of the 'F' records.
    // Nulls are sent too, since a value is known only by its position.
    Put('R', "");
    for (unsigned c = 0; c < cols; ++c) {
      std::string payload;
      Wire_PutValue(payload, ValueOf(types[c], buffers[c].data(), lengths[c]));
      Put('V', payload);
    }
  }
  mdb_free_tabledef(def);
  mdb_close(mdb);
  Put('Z', "");
  Flush();
  return 0;
}

}  // namespace
}  // namespace kv

int main(int argc, char** argv) {
  // Tested before the file commands and only with exactly two folders, which must be set before
  // serving starts.
  if (argc == 4 && std::string(argv[1]) == "backend") {
    kv::Paths_SetOverrides(argv[2], argv[3]);
    return kv::BackendChild_Serve();
  }
  if (argc < 3) return 2;
  const std::string what = argv[1];
  if (what == "xls") return kv::ReadXls(argv[2]);
  if (what == "mdb-tables") return kv::ReadMdbTables(argv[2]);
  // Without a table name this falls through to status 2, with nothing written.
  if (what == "mdb-table" && argc >= 4) return kv::ReadMdbTable(argv[2], argv[3]);
  return 2;
}
