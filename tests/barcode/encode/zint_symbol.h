// One symbol laid out by libzint, and its modules read back as module rows.
#pragma once

#include <string>

struct zint_symbol;

namespace kv::test {

class ZintSymbol {
 public:
  explicit ZintSymbol(int symbology);
  ~ZintSymbol();
  ZintSymbol(const ZintSymbol&) = delete;
  ZintSymbol& operator=(const ZintSymbol&) = delete;

  // The library's own record, for the symbology's options.
  zint_symbol* Get() { return symbol_; }

  // Lays the data out as bytes (no character set conversion); false when the
  // library reports an error or a warning (a warning means it changed what
  // was asked for).
  bool Encode(const std::string& data);

  int Rows() const;
  int Width() const;
  bool Dark(int row, int column) const;

  // Every row as runs ("3,-1,1#"), or as comma-separated cells "0"/"1".
  std::string RunRows() const;
  std::string CellRows() const;

 private:
  zint_symbol* symbol_;
};

}  // namespace kv::test
