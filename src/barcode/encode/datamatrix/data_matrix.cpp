#include "barcode/encode/datamatrix/data_matrix.h"

#include <dmtx.h>

#include <cstring>

#include "barcode/encode/two_d.h"

namespace kv {

namespace {

// Our size numbers in order; libdmtx numbers its sizes differently, so they
// are mapped by name.
constexpr DmtxSymbolSize kSizes[30] = {
    DmtxSymbol10x10,   DmtxSymbol12x12,   DmtxSymbol14x14,   DmtxSymbol16x16,   DmtxSymbol18x18,
    DmtxSymbol20x20,   DmtxSymbol22x22,   DmtxSymbol24x24,   DmtxSymbol26x26,   DmtxSymbol32x32,
    DmtxSymbol36x36,   DmtxSymbol40x40,   DmtxSymbol44x44,   DmtxSymbol48x48,   DmtxSymbol52x52,
    DmtxSymbol64x64,   DmtxSymbol72x72,   DmtxSymbol80x80,   DmtxSymbol88x88,   DmtxSymbol96x96,
    DmtxSymbol104x104, DmtxSymbol120x120, DmtxSymbol132x132, DmtxSymbol144x144, DmtxSymbol8x18,
    DmtxSymbol8x32,    DmtxSymbol12x26,   DmtxSymbol12x36,   DmtxSymbol16x36,   DmtxSymbol16x48,
};

int SizeRequest(int size) {
  if (size >= 0 && size < 30) return kSizes[size];
  if (size == -2) return DmtxSymbolRectAuto;
  return DmtxSymbolSquareAuto;
}

int SchemeOf(int scheme) {
  switch (scheme) {
    case 1: return DmtxSchemeC40;
    case 2: return DmtxSchemeText;
    case 3: return DmtxSchemeX12;
    case 4: return DmtxSchemeEdifact;
    case 5: return DmtxSchemeBase256;
    default: return DmtxSchemeAscii;
  }
}

std::string g_dataMatrixText;

}  // namespace

std::optional<DataMatrixSymbol> DataMatrix_Build(const std::string& text, int size, int scheme) {
  if (text.empty() || text.size() >= 4096) return std::nullopt;
  DmtxEncode* enc = dmtxEncodeCreate();
  if (enc == nullptr) return std::nullopt;
  dmtxEncodeSetProp(enc, DmtxPropScheme, SchemeOf(scheme));
  dmtxEncodeSetProp(enc, DmtxPropSizeRequest, SizeRequest(size));
  dmtxEncodeSetProp(enc, DmtxPropMarginSize, 10);
  dmtxEncodeSetProp(enc, DmtxPropModuleSize, 10);
  std::vector<unsigned char> bytes(text.begin(), text.end());
  std::optional<DataMatrixSymbol> result;
  if (dmtxEncodeDataMatrix(enc, static_cast<int>(bytes.size()), bytes.data()) == DmtxPass &&
      enc->message != nullptr) {
    const int sizeIdx = enc->region.sizeIdx;
    DataMatrixSymbol symbol;
    symbol.rows = dmtxGetSymbolAttribute(DmtxSymAttribSymbolRows, sizeIdx);
    symbol.columns = dmtxGetSymbolAttribute(DmtxSymAttribSymbolCols, sizeIdx);
    symbol.modules.resize(static_cast<std::size_t>(symbol.rows * symbol.columns));
    // libdmtx counts rows from the bottom.
    for (int r = 0; r < symbol.rows; ++r)
      for (int c = 0; c < symbol.columns; ++c) {
        const int status = dmtxSymbolModuleStatus(enc->message, sizeIdx, symbol.rows - 1 - r, c);
        symbol.modules[static_cast<std::size_t>(r * symbol.columns + c)] = (status & DmtxModuleOnRGB) ? 1 : 0;
      }
    result = std::move(symbol);
  }
  dmtxEncodeDestroy(&enc);
  return result;
}

const char* enDataMatrixCode(const char* text, int size, int scheme) {
  if (text == nullptr) return nullptr;
  const auto symbol = DataMatrix_Build(std::string(text, std::strlen(text)), size, scheme);
  if (!symbol) return nullptr;
  g_dataMatrixText = ModuleRows_FromGrid(symbol->modules.data(), symbol->rows, symbol->columns);
  return g_dataMatrixText.c_str();
}

void freeMe5() {
  g_dataMatrixText.clear();
  g_dataMatrixText.shrink_to_fit();
}

}  // namespace kv
