// MicroPDF417: mode runs, compaction, symbol variant and error correction.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kv {

struct MicroPdf417Run {
  int mode;    // 900 text, 901 byte, 902 numeric
  int length;  // bytes
};

// The text as runs of one mode each, after smoothing short runs away.
std::vector<MicroPdf417Run> MicroPdf417_Runs(const std::string& text);

// Data codewords (at most 126), or nullopt when there would be more.
std::optional<std::vector<int>> MicroPdf417_Compact(const std::string& text);

struct MicroPdf417Variant {
  int columns;
  int rows;
  int errorCodewords;
  int Capacity() const { return columns * rows - errorCodewords; }
};

// The 34 variants, numbered 1..34 (nullptr outside).
const MicroPdf417Variant* MicroPdf417_Variant(int number);

struct MicroPdf417Symbol {
  MicroPdf417Variant variant;
  std::vector<int> codewords;  // columns * rows: data, pads 900, error correction
};

// columns 1..4 and rows 4..44 as requested, anything else automatic;
// nullopt for an empty text, rows without columns, or data that does not fit.
std::optional<MicroPdf417Symbol> MicroPdf417_Build(const std::string& text, int columns, int rows);

// The symbol of MicroPdf417_Build as module-rows text, every row ending in
// "#": left row address pattern, the row's codewords in the row's cluster
// (the centre row address pattern after the first of 3 or the second of 4),
// right row address pattern and a one-module bar. nullopt when
// MicroPdf417_Build refuses the text.
std::optional<std::string> MicroPdf417_ModuleRows(const std::string& text, int columns, int rows);

}  // namespace kv
