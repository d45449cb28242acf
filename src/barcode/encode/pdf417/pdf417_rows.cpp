#include <cstdint>

#include "barcode/encode/pdf417/pdf417.h"
#include "barcode/encode/two_d.h"

namespace kv {

namespace {

#include "barcode/encode/tables/pdf417_patterns.inc"

constexpr std::uint32_t kStart = 0x1FEA8;  // 17 modules
constexpr std::uint32_t kStop = 0x3FA29;   // 18 modules

}  // namespace

std::uint32_t Pdf417_Pattern(int cluster, int codeword) {
  return kPdf417Patterns[cluster][codeword];
}

void ModuleRow_Put(std::uint8_t*& at, std::uint32_t bits, int count) {
  for (int i = count - 1; i >= 0; --i) *at++ = static_cast<std::uint8_t>(bits >> i & 1);
}

std::optional<std::string> Pdf417_ModuleRows(const std::string& text, int level, int rows, int columns,
                                             bool truncate) {
  const std::optional<Pdf417Symbol> shape = Pdf417_Build(text, level, rows, columns);
  if (!shape) return std::nullopt;
  const int c = shape->columns;
  const int width = 17 * (c + (truncate ? 2 : 4)) + 1;
  std::vector<std::uint8_t> modules(static_cast<std::size_t>(width));
  std::string out;
  out.reserve(static_cast<std::size_t>(shape->rows) * static_cast<std::size_t>(22 * (c + 4)));
  const int* codeword = shape->codewords.data();
  for (int r = 0; r < shape->rows; ++r) {
    const std::uint32_t* cluster = kPdf417Patterns[r % 3];
    std::uint8_t* at = modules.data();
    ModuleRow_Put(at, kStart, 17);
    ModuleRow_Put(at, cluster[Pdf417_LeftIndicator(r, shape->rows, c, shape->level)], 17);
    for (int i = 0; i < c; ++i) ModuleRow_Put(at, cluster[*codeword++], 17);
    if (truncate) {
      *at++ = 1;  // one bar stands for the right indicator and the stop pattern
    } else {
      ModuleRow_Put(at, cluster[Pdf417_RightIndicator(r, shape->rows, c, shape->level)], 17);
      ModuleRow_Put(at, kStop, 18);
    }
    ModuleRows_AppendRuns(out, modules.data(), width);
  }
  return out;
}

}  // namespace kv
