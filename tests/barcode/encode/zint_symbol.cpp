#include "zint_symbol.h"

#include <zint.h>

#include <vector>

#include "barcode/encode/module_rows.h"
#include "barcode/encode/two_d.h"

namespace kv::test {

ZintSymbol::ZintSymbol(int symbology) : symbol_(ZBarcode_Create()) {
  if (symbol_ == nullptr) return;
  symbol_->symbology = symbology;
  symbol_->input_mode = DATA_MODE;
  symbol_->warn_level = WARN_FAIL_ALL;
}

ZintSymbol::~ZintSymbol() {
  if (symbol_ != nullptr) ZBarcode_Delete(symbol_);
}

bool ZintSymbol::Encode(const std::string& data) {
  if (symbol_ == nullptr || data.empty()) return false;
  const int result =
      ZBarcode_Encode(symbol_, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  return result == 0 && symbol_->rows > 0 && symbol_->width > 0;
}

int ZintSymbol::Rows() const { return symbol_ != nullptr ? symbol_->rows : 0; }

int ZintSymbol::Width() const { return symbol_ != nullptr ? symbol_->width : 0; }

bool ZintSymbol::Dark(int row, int column) const {
  // The library packs each row eight modules a byte, the first module in the lowest bit.
  return (symbol_->encoded_data[row][column >> 3] >> (column & 7) & 1) != 0;
}

std::string ZintSymbol::RunRows() const {
  std::string text;
  std::vector<std::uint8_t> modules(static_cast<std::size_t>(Width()));
  for (int r = 0; r < Rows(); ++r) {
    for (int c = 0; c < Width(); ++c) modules[static_cast<std::size_t>(c)] = Dark(r, c) ? 1 : 0;
    ModuleRows_AppendRuns(text, modules.data(), Width());
  }
  return text;
}

std::string ZintSymbol::CellRows() const {
  std::string text;
  text.reserve(static_cast<std::size_t>(Rows() * (2 * Width())));
  for (int r = 0; r < Rows(); ++r)
    for (int c = 0; c < Width(); ++c) {
      text.push_back(Dark(r, c) ? '1' : '0');
      text.push_back(c + 1 < Width() ? ',' : '#');
    }
  return text;
}

}  // namespace kv::test
