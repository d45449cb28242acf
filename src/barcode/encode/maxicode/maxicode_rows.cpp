#include <zint.h>

#include <cstdio>
#include <cstring>

#include "barcode/encode/maxicode/maxicode.h"
#include "barcode/encode/zint_symbol.h"

namespace kv {

std::optional<std::string> MaxiCode_ModuleRows(const MaxiCodeFields& message) {
  MaxiCodeEncoded resolved;
  if (!MaxiCode_Codewords(message, &resolved)) return std::nullopt;
  // The cell placement comes from libzint; it gets the message exactly as
  // checked and resolved above: mode, postal code + country + class as its
  // primary text, and the secondary characters as bytes.
  ZintSymbol symbol(BARCODE_MAXICODE);
  if (symbol.Get() == nullptr) return std::nullopt;
  char primary[32];
  std::snprintf(primary, sizeof primary, "%s%03d%03d", resolved.postalCode.c_str(), resolved.country,
                resolved.serviceClass);
  std::strcpy(symbol.Get()->primary, primary);
  symbol.Get()->option_1 = resolved.mode;
  if (!symbol.Encode(MaxiCode_SecondaryText(resolved.secondary))) return std::nullopt;
  if (symbol.Rows() != 33 || symbol.Width() != 30) return std::nullopt;
  return symbol.CellRows();
}

}  // namespace kv
