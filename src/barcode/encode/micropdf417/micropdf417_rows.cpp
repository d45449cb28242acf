#include <cstdint>

#include "barcode/encode/micropdf417/micropdf417.h"
#include "barcode/encode/pdf417/pdf417.h"
#include "barcode/encode/two_d.h"

namespace kv {

namespace {

struct MicroPdf417Start {
  int columns, rows;
  int left, centre, right;  // row address numbers 1..52 of the first row (centre 0: none)
  int cluster;              // of the first row: 0, 3 or 6
};

#include "barcode/encode/tables/micropdf417_addresses.inc"

const MicroPdf417Start* StartOf(const MicroPdf417Variant& v) {
  for (const MicroPdf417Start& s : kStarts)
    if (s.columns == v.columns && s.rows == v.rows) return &s;
  return nullptr;
}

}  // namespace

std::optional<std::string> MicroPdf417_ModuleRows(const std::string& text, int columns, int rows) {
  const std::optional<MicroPdf417Symbol> shape = MicroPdf417_Build(text, columns, rows);
  if (!shape) return std::nullopt;
  const MicroPdf417Start* start = StartOf(shape->variant);
  if (start == nullptr) return std::nullopt;
  const int c = shape->variant.columns;
  static const int kWidths[4] = {38, 55, 82, 99};
  const int width = kWidths[c - 1];
  const int centreAfter = c == 3 ? 1 : c == 4 ? 2 : -1;  // codewords before the centre pattern
  std::vector<std::uint8_t> modules(static_cast<std::size_t>(width));
  std::string out;
  out.reserve(static_cast<std::size_t>(shape->variant.rows) * static_cast<std::size_t>(c * 14 + 30));
  const int* codeword = shape->codewords.data();
  for (int r = 0; r < shape->variant.rows; ++r) {
    const int cluster = (start->cluster / 3 + r) % 3;
    std::uint8_t* at = modules.data();
    ModuleRow_Put(at, kSideAddress[(start->left - 1 + r) % 52], 10);
    for (int i = 0; i < c; ++i) {
      if (i == centreAfter) ModuleRow_Put(at, kCentreAddress[(start->centre - 1 + r) % 52], 10);
      ModuleRow_Put(at, Pdf417_Pattern(cluster, *codeword++), 17);
    }
    ModuleRow_Put(at, kSideAddress[(start->right - 1 + r) % 52], 10);
    *at++ = 1;
    ModuleRows_AppendRuns(out, modules.data(), width);
  }
  return out;
}

}  // namespace kv
