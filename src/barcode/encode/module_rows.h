// Module-rows text: every row of the symbol, top row first, each followed by
// "#". A run-length row (PDF417, MicroPDF417, QR Code, Data Matrix) lists its
// runs from left to right separated by ",": a dark run of N modules as "N", a
// light run as "-N". A MaxiCode row lists its 30 cells as "0" or "1".
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// Appends one row of modules (non-zero = dark) as runs and its "#".
void ModuleRows_AppendRuns(std::string& text, const std::uint8_t* modules, int count);
// A whole grid (rows x columns, row by row, top first) as a module-rows text.
std::string ModuleRows_FromGrid(const std::uint8_t* modules, int rows, int columns);

}  // namespace kv
