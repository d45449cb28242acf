// What the file reader child (korvant-file-reader) hands back through its
// pipe, and the parent's bounded decoding of it. A stream of records, each
// a tag byte, a 32-bit little-endian length and that many bytes:
//   'S' name              a sheet begins (Excel)
//   'C' row col value     a cell of the current sheet (two u32, then a value)
//   'T' system name       a table of the database (system: one byte 0/1)
//   'F' type size name    a field of the table read (two i32, then the name)
//   'R'                   a row of that table begins
//   'V' value             the next value of the current row
//   'E' text              the reader's refusal
//   'Z'                   the end: everything above is complete
// A value is its AdoValue kind byte followed by: i64 (integer), f64 (double,
// single), six i32 (date), one byte (boolean), the bytes (text, decimal,
// bytes), nothing (null).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/access/sqlite_engine.h"

namespace kv {

// One sheet of cells as the Excel readers put them (any order; a later cell
// at the same place wins).
struct SheetCell {
  std::uint32_t row = 0, col = 0;
  AdoValue value;
};
struct WireSheet {
  std::string name;  // GBK, without "$"
  std::vector<SheetCell> cells;
};

// Everything one run of the reader handed back.
struct WireResult {
  std::vector<WireSheet> sheets;
  std::vector<AdoTableEntry> tables;
  LoadedTable table;
  std::string refusal;  // 'E'
};

// The writer side: appends one record to out.
void Wire_Put(std::string& out, char tag, std::string_view payload);
void Wire_PutValue(std::string& payload, const AdoValue& v);

// Decodes a stream. Every length is checked against what remains, and the
// values held are charged against budgetBytes; false with error set on a
// stream that is damaged, incomplete (no 'Z') or beyond the budget.
bool Wire_Decode(std::string_view bytes, std::size_t budgetBytes, WireResult& out, std::string& error);

// What one value costs in memory, as the table loads charge it.
inline std::size_t Value_Cost(const AdoValue& v) { return sizeof(AdoValue) + v.text.size(); }

}  // namespace kv
