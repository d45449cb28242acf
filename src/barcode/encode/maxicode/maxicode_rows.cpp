#include <cstdint>

#include "barcode/encode/maxicode/maxicode.h"

namespace kv {

namespace {

constexpr std::int16_t kDark = -2, kLight = -1;

#include "barcode/encode/tables/maxicode_grid.inc"

}  // namespace

std::optional<std::string> MaxiCode_ModuleRows(const MaxiCodeFields& message) {
  const std::optional<std::vector<int>> codewords = MaxiCode_Codewords(message);
  if (!codewords || codewords->size() != 144) return std::nullopt;
  std::string out(33 * 60, ',');
  for (int r = 0; r < 33; ++r) {
    for (int c = 0; c < 30; ++c) {
      const int cell = kMaxiCodeGrid[r][c];
      const bool dark = cell == kDark || (cell >= 0 && ((*codewords)[static_cast<std::size_t>(cell / 6)] >> (cell % 6) & 1));
      out[static_cast<std::size_t>(r * 60 + 2 * c)] = dark ? '1' : '0';
    }
    out[static_cast<std::size_t>(r * 60 + 59)] = '#';
  }
  return out;
}

}  // namespace kv
