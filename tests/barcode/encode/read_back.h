// Test helpers: the codewords of drawn PDF417, MicroPDF417 and MaxiCode
// symbols, recovered with the pattern and placement tables.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "symbol_reader.h"

namespace kv::test {

struct Pdf417Read {
  std::vector<int> codewords;   // row by row, data columns only
  std::vector<int> indicators;  // left and right of each row (left only when truncated)
};

// nullopt when a row lacks the start or stop pattern (or the closing bar of
// a truncated row) or holds a pattern that is no codeword of its cluster.
std::optional<Pdf417Read> Pdf417_Read(const ModuleGrid& grid, bool truncate);

// MicroPDF417 data columns read in the cluster each row's first character
// shows; nullopt when a character is of no cluster or of another row's, or
// the clusters do not cycle from row to row.
std::optional<std::vector<int>> MicroPdf417_Read(const ModuleGrid& grid);

// MaxiCode cell rows back to their 144 codewords; nullopt when the fixed
// dark cells are not dark or a cell outside the codewords is.
std::optional<std::vector<int>> MaxiCode_Read(const std::vector<std::string>& rows);

// Syndromes of the three MaxiCode check blocks (primary, even and odd
// halves of the secondary): all zero for a sound symbol.
bool MaxiCode_Sound(const std::vector<int>& codewords);

}  // namespace kv::test
