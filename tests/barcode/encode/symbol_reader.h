// Test helpers: module rows checked for shape, drawn to a grey image and read
// back with a real decoder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv::test {

// A run-length symbol as a module grid (1 dark), rows top first.
struct ModuleGrid {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> cells;
  int At(int x, int y) const { return cells[static_cast<std::size_t>(y * width + x)]; }
};

// A module-rows text split at every "#"; a text ending in "#" gives no
// empty last row.
std::vector<std::string> Rows_Split(const std::string& text);

// Parses run-length rows; a row with a malformed item, neighbouring items of
// one colour, or a width unlike the first row's fails the whole parse.
std::optional<ModuleGrid> Grid_FromRuns(const std::vector<std::string>& rows);

enum class Symbology { Qr, DataMatrix, Pdf417 };

// Draws the grid (scale pixels per module, each row rowHeight modules high,
// a quiet zone of four modules), turns the picture by quarter turns
// clockwise and decodes it; the decoded bytes or nullopt.
std::optional<std::string> Grid_Decode(const ModuleGrid& grid, Symbology symbology, int scale = 4,
                                       int rowHeight = 1, int quarterTurns = 0);

// MaxiCode cell rows (33 of 30 "0"/"1" items): true when every row has 30
// cells of 0 or 1 and there are 33 rows.
bool Cells_WellFormed(const std::vector<std::string>& rows);

// Draws MaxiCode cell rows as an offset grid (even rows, counting from one,
// half a cell to the right) and decodes it; the decoded text or nullopt.
std::optional<std::string> Cells_Decode(const std::vector<std::string>& rows);

}  // namespace kv::test
