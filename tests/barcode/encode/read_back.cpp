#include "read_back.h"

#include <cstdint>
#include <map>

#include "barcode/encode/maxicode/maxicode.h"
#include "barcode/encode/pdf417/pdf417.h"

namespace kv::test {

namespace {

constexpr std::int16_t kDark = -2, kLight = -1;
#include "barcode/encode/tables/maxicode_grid.inc"
// The 17-module pattern of each codeword per cluster, first module in bit 16.
#include "barcode/encode/tables/pdf417_patterns.inc"

// Pattern -> codeword, per cluster.
const std::map<std::uint32_t, int>& Inverse(int cluster) {
  static const auto tables = [] {
    std::vector<std::map<std::uint32_t, int>> t(3);
    for (int k = 0; k < 3; ++k)
      for (int v = 0; v < 929; ++v) t[static_cast<std::size_t>(k)][kPdf417Patterns[k][v]] = v;
    return t;
  }();
  return tables[static_cast<std::size_t>(cluster)];
}

std::uint32_t Bits(const ModuleGrid& grid, int y, int x, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 1 | static_cast<std::uint32_t>(grid.At(x + i, y));
  return v;
}

int Lookup(int cluster, std::uint32_t pattern) {
  const auto& table = Inverse(cluster);
  const auto it = table.find(pattern);
  return it == table.end() ? -1 : it->second;
}

}  // namespace

std::optional<Pdf417Read> Pdf417_Read(const ModuleGrid& grid, bool truncate) {
  const int columns = (grid.width - 1) / 17 - (truncate ? 2 : 4);
  if (columns < 1 || grid.width != 17 * (columns + (truncate ? 2 : 4)) + 1) return std::nullopt;
  Pdf417Read read;
  for (int y = 0; y < grid.height; ++y) {
    const int k = y % 3;
    if (Bits(grid, y, 0, 17) != 0x1FEA8) return std::nullopt;
    const int left = Lookup(k, Bits(grid, y, 17, 17));
    if (left < 0) return std::nullopt;
    read.indicators.push_back(left);
    for (int c = 0; c < columns; ++c) {
      const int v = Lookup(k, Bits(grid, y, 34 + 17 * c, 17));
      if (v < 0) return std::nullopt;
      read.codewords.push_back(v);
    }
    if (truncate) {
      if (grid.At(grid.width - 1, y) != 1) return std::nullopt;
      continue;
    }
    const int right = Lookup(k, Bits(grid, y, 34 + 17 * columns, 17));
    if (right < 0 || Bits(grid, y, grid.width - 18, 18) != 0x3FA29) return std::nullopt;
    read.indicators.push_back(right);
  }
  return read;
}

std::optional<std::vector<int>> MicroPdf417_Read(const ModuleGrid& grid) {
  const int columns = grid.width == 38 ? 1 : grid.width == 55 ? 2 : grid.width == 82 ? 3 : grid.width == 99 ? 4 : 0;
  if (columns == 0) return std::nullopt;
  std::vector<int> out;
  int first = -1;
  for (int y = 0; y < grid.height; ++y) {
    int x = 10;
    for (int c = 0; c < columns; ++c) {
      const std::uint32_t p = Bits(grid, y, x, 17);
      int cluster = -1;
      for (int k = 0; k < 3 && cluster < 0; ++k)
        if (Lookup(k, p) >= 0) cluster = k;
      if (cluster < 0) return std::nullopt;
      if (first < 0) first = cluster;
      if (cluster != (first + y) % 3) return std::nullopt;
      out.push_back(Lookup(cluster, p));
      x += 17;
      if ((columns == 3 && c == 0) || (columns == 4 && c == 1)) x += 10;
    }
    if (grid.At(grid.width - 1, y) != 1 || grid.At(grid.width - 2, y) != 0) return std::nullopt;
  }
  return out;
}

std::optional<std::vector<int>> MaxiCode_Read(const std::vector<std::string>& rows) {
  if (!Cells_WellFormed(rows)) return std::nullopt;
  std::vector<int> codewords(144, 0);
  for (int r = 0; r < 33; ++r)
    for (int c = 0; c < 30; ++c) {
      const bool dark = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(2 * c)] == '1';
      const int cell = kMaxiCodeGrid[r][c];
      if (cell == kDark && !dark) return std::nullopt;
      if (cell == kLight && dark) return std::nullopt;
      if (cell >= 0 && dark) codewords[static_cast<std::size_t>(cell / 6)] |= 1 << (cell % 6);
    }
  return codewords;
}

bool MaxiCode_Sound(const std::vector<int>& cw) {
  if (cw.size() != 144) return false;
  const std::vector<int> primary(cw.begin(), cw.begin() + 10), primaryCheck(cw.begin() + 10, cw.begin() + 20);
  if (MaxiCode_ErrorCorrection(primary, 10) != primaryCheck) return false;
  for (int half = 0; half < 2; ++half) {
    std::vector<int> data, check;
    for (int i = half; i < 84; i += 2) data.push_back(cw[static_cast<std::size_t>(20 + i)]);
    for (int i = half; i < 40; i += 2) check.push_back(cw[static_cast<std::size_t>(104 + i)]);
    if (MaxiCode_ErrorCorrection(data, 20) != check) return false;
  }
  return true;
}

}  // namespace kv::test
