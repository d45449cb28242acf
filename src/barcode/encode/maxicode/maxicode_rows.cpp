#include <array>
#include <cstdint>
#include <cstring>

#include "barcode/encode/maxicode/maxicode.h"

namespace kv {

namespace {

constexpr std::int16_t kDark = -2, kLight = -1;

#include "barcode/encode/tables/maxicode_grid.inc"

}  // namespace

std::optional<std::string> MaxiCode_ModuleRows(const MaxiCodeFields& message) {
  const std::optional<std::vector<int>> codewords = MaxiCode_Codewords(message);
  if (!codewords || codewords->size() != 144) return std::nullopt;
  // Every grid entry as its two characters ("1," or "0,"): entry + 2 indexes
  // it (dark, light, then the 864 codeword bits, six at a time from a table).
  struct Cell {
    char value, comma;
  };
  static const auto kBits = [] {
    std::array<std::array<Cell, 6>, 64> t{};
    for (int v = 0; v < 64; ++v)
      for (int b = 0; b < 6; ++b) t[static_cast<std::size_t>(v)][static_cast<std::size_t>(b)] = {static_cast<char>('0' + (v >> b & 1)), ','};
    return t;
  }();
  std::array<Cell, 2 + 144 * 6> cells;
  cells[0] = {'1', ','};
  cells[1] = {'0', ','};
  for (int i = 0; i < 144; ++i)
    std::memcpy(&cells[static_cast<std::size_t>(2 + 6 * i)], kBits[static_cast<std::size_t>((*codewords)[static_cast<std::size_t>(i)] & 63)].data(), 6 * sizeof(Cell));
  std::string out(33 * 60, ',');
  char* at = out.data();
  for (int r = 0; r < 33; ++r) {
    for (int c = 0; c < 30; ++c) std::memcpy(at + 2 * c, &cells[static_cast<std::size_t>(kMaxiCodeGrid[r][c] + 2)], sizeof(Cell));
    at[59] = '#';
    at += 60;
  }
  return out;
}

}  // namespace kv
