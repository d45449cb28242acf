#include <zint.h>

#include "barcode/encode/micropdf417/micropdf417.h"
#include "barcode/encode/zint_symbol.h"

namespace kv {

std::optional<std::string> MicroPdf417_ModuleRows(const std::string& text, int columns, int rows) {
  const std::optional<MicroPdf417Symbol> shape = MicroPdf417_Build(text, columns, rows);
  if (!shape) return std::nullopt;
  // The row address and codeword patterns come from libzint, which lays the
  // data out in the columns chosen here.
  ZintSymbol symbol(BARCODE_MICROPDF417);
  if (symbol.Get() == nullptr) return std::nullopt;
  symbol.Get()->option_2 = shape->variant.columns;
  if (!symbol.Encode(text)) return std::nullopt;
  static const int kWidths[4] = {38, 55, 82, 99};
  if (symbol.Width() != kWidths[shape->variant.columns - 1] || symbol.Rows() != shape->variant.rows)
    return std::nullopt;
  return symbol.RunRows();
}

}  // namespace kv
