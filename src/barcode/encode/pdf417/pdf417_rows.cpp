#include <zint.h>

#include "barcode/encode/pdf417/pdf417.h"
#include "barcode/encode/zint_symbol.h"

namespace kv {

std::optional<std::string> Pdf417_ModuleRows(const std::string& text, int level, int rows, int columns,
                                             bool truncate) {
  const std::optional<Pdf417Symbol> shape = Pdf417_Build(text, level, rows, columns);
  if (!shape) return std::nullopt;
  // The bar and space patterns of the codeword clusters come from libzint:
  // it lays the data out in exactly the rows and columns chosen here, at the
  // level chosen here. Its own compaction can take a few codewords more than
  // ours; the level then drops to the highest one whose error correction
  // still fits the shape, the rule the level follows anyway. When not even
  // the least error correction fits, the columns stay and rows are added.
  const int width = 17 * (shape->columns + (truncate ? 2 : 4)) + 1;
  for (int level = shape->level; level >= -1; --level) {
    const bool keepRows = level >= 0;
    ZintSymbol symbol(truncate ? BARCODE_PDF417COMP : BARCODE_PDF417);
    if (symbol.Get() == nullptr) return std::nullopt;
    symbol.Get()->option_1 = keepRows ? level : 0;
    symbol.Get()->option_2 = shape->columns;
    symbol.Get()->option_3 = keepRows ? shape->rows : 0;
    if (!symbol.Encode(text)) continue;
    if ((keepRows && symbol.Rows() != shape->rows) || symbol.Width() != width) return std::nullopt;
    return symbol.RunRows();
  }
  return std::nullopt;
}

}  // namespace kv
