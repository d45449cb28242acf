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

// A value as Wire_PutValue wrote it; false when it is not one.
bool Wire_ReadValue(std::string_view bytes, AdoValue& v);

// The parts of a payload: a u32 length and bytes, little-endian numbers,
// and a value with its length before it.
void Wire_PutText(std::string& payload, std::string_view text);
void Wire_PutU32(std::string& payload, std::uint32_t v);
void Wire_PutI64(std::string& payload, std::int64_t v);
void Wire_PutSizedValue(std::string& payload, const AdoValue& v);

// Reads the parts of one payload in order; ok() turns false at the first
// part that runs past its end or is not what was asked for.
class WireCursor {
 public:
  explicit WireCursor(std::string_view payload) : p_(payload) {}
  std::string_view Text();
  std::uint32_t U32();
  std::int64_t I64();
  std::uint8_t Byte();
  bool SizedValue(AdoValue& v);
  bool AtEnd() const { return at_ == p_.size(); }
  bool ok() const { return ok_; }

 private:
  std::string_view Take(std::size_t n);
  std::string_view p_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// Splits bytes that arrive in pieces into whole records: Append what came,
// then take records with Next until it says none is whole yet. A record
// announced longer than maxRecord makes the stream damaged.
class WireStream {
 public:
  explicit WireStream(std::size_t maxRecord) : maxRecord_(maxRecord) {}
  void Append(const char* data, std::size_t n);
  // The next whole record; its payload stays valid until the next Append.
  bool Next(char& tag, std::string_view& payload);
  bool Damaged() const { return damaged_; }
  bool Empty() const { return at_ == buffer_.size(); }

 private:
  std::string buffer_;
  std::size_t at_ = 0;
  std::size_t maxRecord_;
  bool damaged_ = false;
};

// What one value costs in memory, as the table loads charge it.
inline std::size_t Value_Cost(const AdoValue& v) { return sizeof(AdoValue) + v.text.size(); }

}  // namespace kv
