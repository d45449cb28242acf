#include <zint.h>

#include "barcode/encode/pdf417/pdf417.h"
#include "barcode/encode/zint_symbol.h"

namespace kv {

std::optional<std::string> Pdf417_ModuleRows(const std::string& text, int level, int rows, int columns,
                                             bool truncate) {
  const std::optional<Pdf417Symbol> shape = Pdf417_Build(text, level, rows, columns);
  if (!shape) return std::nullopt;
  // The bar and space patterns of the codeword clusters come from libzint:
  // it lays the data out at exactly the level, columns and rows chosen here.
  ZintSymbol symbol(truncate ? BARCODE_PDF417COMP : BARCODE_PDF417);
  if (symbol.Get() == nullptr) return std::nullopt;
  symbol.Get()->option_1 = shape->level;
  symbol.Get()->option_2 = shape->columns;
  symbol.Get()->option_3 = shape->rows;
  if (!symbol.Encode(text)) return std::nullopt;
  const int width = 17 * (shape->columns + (truncate ? 2 : 4)) + 1;
  if (symbol.Rows() != shape->rows || symbol.Width() != width) return std::nullopt;
  return symbol.RunRows();
}

}  // namespace kv
