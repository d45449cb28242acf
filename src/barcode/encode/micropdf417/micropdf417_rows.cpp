#include <zint.h>

#include "barcode/encode/micropdf417/micropdf417.h"
#include "barcode/encode/zint_symbol.h"

namespace kv {

std::optional<std::string> MicroPdf417_ModuleRows(const std::string& text, int columns, int rows) {
  const std::optional<MicroPdf417Symbol> shape = MicroPdf417_Build(text, columns, rows);
  if (!shape) return std::nullopt;
  // The row address and codeword patterns come from libzint. It takes the
  // columns chosen here but picks the rows itself: the fewest of that column
  // count its own compaction needs, which is usually the variant chosen here
  // and may be a neighbour of it (always for rows asked beyond the need).
  ZintSymbol symbol(BARCODE_MICROPDF417);
  if (symbol.Get() == nullptr) return std::nullopt;
  const int chosenColumns = shape->variant.columns;
  symbol.Get()->option_2 = chosenColumns;
  if (!symbol.Encode(text)) return std::nullopt;
  static const int kWidths[4] = {38, 55, 82, 99};
  bool variantRows = false;
  for (int v = 1; v <= 34; ++v) {
    const MicroPdf417Variant* variant = MicroPdf417_Variant(v);
    variantRows = variantRows || (variant->columns == chosenColumns && variant->rows == symbol.Rows());
  }
  if (symbol.Width() != kWidths[chosenColumns - 1] || !variantRows) return std::nullopt;
  return symbol.RunRows();
}

}  // namespace kv
