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
  // Where its compaction needs more than the column count holds (data at a
  // column count's full capacity), the next wider column count keeps the
  // data whole rather than failing a text that fits.
  static const int kWidths[4] = {38, 55, 82, 99};
  for (int columns = shape->variant.columns; columns <= 4; ++columns) {
    ZintSymbol symbol(BARCODE_MICROPDF417);
    if (symbol.Get() == nullptr) return std::nullopt;
    symbol.Get()->option_2 = columns;
    if (!symbol.Encode(text)) continue;
    bool variantRows = false;
    for (int v = 1; v <= 34; ++v) {
      const MicroPdf417Variant* variant = MicroPdf417_Variant(v);
      variantRows = variantRows || (variant->columns == columns && variant->rows == symbol.Rows());
    }
    if (symbol.Width() != kWidths[columns - 1] || !variantRows) return std::nullopt;
    return symbol.RunRows();
  }
  return std::nullopt;
}

}  // namespace kv
