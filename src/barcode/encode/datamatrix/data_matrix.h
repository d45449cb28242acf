// Data Matrix ECC 200 as module rows, made by libdmtx (144 x 144 with its
// error correction placed again in the standard's interleaving).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv {

struct DataMatrixSymbol {
  int rows = 0;
  int columns = 0;
  std::vector<std::uint8_t> modules;  // rows * columns, top row first, 1 dark
};

// size: 0..29 a fixed size (24 square sizes from 10x10, then 8x18 .. 16x48),
// -2 any rectangle, any other value any square. scheme: 1 C40, 2 Text, 3 X12,
// 4 EDIFACT, 5 Base 256, anything else ASCII. nullopt when the text is empty,
// 4096 bytes or longer, or does not fit.
std::optional<DataMatrixSymbol> DataMatrix_Build(const std::string& text, int size, int scheme);

// The built symbol as a module-rows text; nullopt where DataMatrix_Build gives none.
std::optional<std::string> DataMatrix_ModuleRows(const std::string& text, int size, int scheme);

}  // namespace kv
