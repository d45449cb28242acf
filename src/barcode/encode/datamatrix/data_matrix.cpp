#include "barcode/encode/datamatrix/data_matrix.h"

#include <dmtx.h>

#include <cstddef>
#include <cstring>

#include "barcode/encode/module_rows.h"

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

// ECC 200 module placement: which codeword bit each cell of the mapping
// matrix (the symbol without its finder and timing patterns) holds, as
// 8 x codeword + bit (bit 0 the most significant), kDark or kLight for
// the fixed corner pattern of sizes that leave four cells over.
class Placement {
 public:
  Placement(int rows, int columns) : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns), kEmpty) {
    int chr = 0, row = 4, col = 0;
    do {
      if (row == rows_ && col == 0) Corner1(chr++);
      if (row == rows_ - 2 && col == 0 && columns_ % 4) Corner2(chr++);
      if (row == rows_ - 2 && col == 0 && columns_ % 8 == 4) Corner3(chr++);
      if (row == rows_ + 4 && col == 2 && !(columns_ % 8)) Corner4(chr++);
      do {
        if (row < rows_ && col >= 0 && At(row, col) == kEmpty) Utah(row, col, chr++);
        row -= 2;
        col += 2;
      } while (row >= 0 && col < columns_);
      row += 1;
      col += 3;
      do {
        if (row >= 0 && col < columns_ && At(row, col) == kEmpty) Utah(row, col, chr++);
        row += 2;
        col -= 2;
      } while (row < rows_ && col >= 0);
      row += 3;
      col += 1;
    } while (row < rows_ || col < columns_);
    if (At(rows_ - 1, columns_ - 1) == kEmpty) {
      At(rows_ - 1, columns_ - 1) = kFixed;
      At(rows_ - 2, columns_ - 2) = kFixed;
    }
  }
  static constexpr int kDark = -1, kLight = -2;
  int Cell(int row, int col) const { return cells_[static_cast<std::size_t>(row * columns_ + col)]; }

 private:
  static constexpr int kEmpty = kLight, kFixed = kDark;
  int& At(int row, int col) { return cells_[static_cast<std::size_t>(row * columns_ + col)]; }
  void Module(int row, int col, int chr, int bit) {
    if (row < 0) {
      row += rows_;
      col += 4 - ((rows_ + 4) % 8);
    }
    if (col < 0) {
      col += columns_;
      row += 4 - ((columns_ + 4) % 8);
    }
    At(row, col) = 8 * chr + bit;
  }
  void Utah(int row, int col, int chr) {
    Module(row - 2, col - 2, chr, 0);
    Module(row - 2, col - 1, chr, 1);
    Module(row - 1, col - 2, chr, 2);
    Module(row - 1, col - 1, chr, 3);
    Module(row - 1, col, chr, 4);
    Module(row, col - 2, chr, 5);
    Module(row, col - 1, chr, 6);
    Module(row, col, chr, 7);
  }
  void Corner(int chr, const int (&at)[8][2]) {
    for (int bit = 0; bit < 8; ++bit) Module(at[bit][0], at[bit][1], chr, bit);
  }
  void Corner1(int chr) {
    const int r = rows_, c = columns_;
    Corner(chr, {{r - 1, 0}, {r - 1, 1}, {r - 1, 2}, {0, c - 2}, {0, c - 1}, {1, c - 1}, {2, c - 1}, {3, c - 1}});
  }
  void Corner2(int chr) {
    const int r = rows_, c = columns_;
    Corner(chr, {{r - 3, 0}, {r - 2, 0}, {r - 1, 0}, {0, c - 4}, {0, c - 3}, {0, c - 2}, {0, c - 1}, {1, c - 1}});
  }
  void Corner3(int chr) {
    const int r = rows_, c = columns_;
    Corner(chr, {{r - 3, 0}, {r - 2, 0}, {r - 1, 0}, {0, c - 2}, {0, c - 1}, {1, c - 1}, {2, c - 1}, {3, c - 1}});
  }
  void Corner4(int chr) {
    const int r = rows_, c = columns_;
    Corner(chr, {{r - 1, 0}, {r - 1, c - 1}, {0, c - 3}, {0, c - 2}, {0, c - 1}, {1, c - 3}, {1, c - 2}, {1, c - 1}});
  }
  int rows_, columns_;
  std::vector<int> cells_;
};

// The 144 x 144 symbol has ten blocks, the first eight of 156 data
// codewords and the last two of 155; each block takes every tenth codeword
// of the whole symbol, so the error correction of the two short blocks
// comes first after the data: the error codeword j of block b stands at
// 1558 + 10 j + (b + 2) mod 10. libdmtx places it at 1558 + 10 j + b, which
// readers that follow the standard do not read; the codewords are placed
// again in the standard's order.
void InterleaveAs144(std::vector<std::uint8_t>& modules, const unsigned char* code, std::size_t codeSize) {
  constexpr int kSide = 144, kRegion = 24, kData = 1558, kBlocks = 10;
  if (codeSize != 2178) return;
  std::vector<unsigned char> ordered(code, code + codeSize);
  for (std::size_t i = kData; i < codeSize; ++i) {
    const int j = static_cast<int>(i - kData) / kBlocks, b = static_cast<int>(i - kData) % kBlocks;
    ordered[static_cast<std::size_t>(kData + kBlocks * j + (b + 2) % kBlocks)] = code[i];
  }
  static const Placement placement(132, 132);
  for (int r = 0; r < kSide; ++r) {
    const int rr = r % kRegion;
    if (rr == 0 || rr == kRegion - 1) continue;
    for (int c = 0; c < kSide; ++c) {
      const int cc = c % kRegion;
      if (cc == 0 || cc == kRegion - 1) continue;
      const int cell = placement.Cell(r / kRegion * 22 + rr - 1, c / kRegion * 22 + cc - 1);
      const int dark = cell == Placement::kDark    ? 1
                       : cell == Placement::kLight ? 0
                                                   : ordered[static_cast<std::size_t>(cell / 8)] >> (7 - cell % 8) & 1;
      modules[static_cast<std::size_t>(r * kSide + c)] = static_cast<std::uint8_t>(dark);
    }
  }
}

}  // namespace

std::optional<DataMatrixSymbol> DataMatrix_Build(const std::string& text, int size, int scheme) {
  if (text.empty() || text.size() >= 4096) return std::nullopt;
  DmtxEncode* enc = dmtxEncodeCreate();
  if (enc == nullptr) return std::nullopt;
  dmtxEncodeSetProp(enc, DmtxPropScheme, SchemeOf(scheme));
  dmtxEncodeSetProp(enc, DmtxPropSizeRequest, SizeRequest(size));
  // libdmtx also draws a picture of the symbol: one grey byte a module and
  // no margin make it the module grid itself, top row first, 0 dark.
  dmtxEncodeSetProp(enc, DmtxPropMarginSize, 0);
  dmtxEncodeSetProp(enc, DmtxPropModuleSize, 1);
  dmtxEncodeSetProp(enc, DmtxPropPixelPacking, DmtxPack8bppK);
  dmtxEncodeSetProp(enc, DmtxPropImageFlip, DmtxFlipNone);
  std::vector<unsigned char> bytes(text.begin(), text.end());
  std::optional<DataMatrixSymbol> result;
  if (dmtxEncodeDataMatrix(enc, static_cast<int>(bytes.size()), bytes.data()) == DmtxPass &&
      enc->message != nullptr) {
    const int sizeIdx = enc->region.sizeIdx;
    DataMatrixSymbol symbol;
    symbol.rows = dmtxGetSymbolAttribute(DmtxSymAttribSymbolRows, sizeIdx);
    symbol.columns = dmtxGetSymbolAttribute(DmtxSymAttribSymbolCols, sizeIdx);
    const DmtxImage* image = enc->image;
    if (image == nullptr || image->pxl == nullptr || image->width != symbol.columns ||
        image->height != symbol.rows || image->bytesPerPixel != 1) {
      dmtxEncodeDestroy(&enc);
      return std::nullopt;
    }
    symbol.modules.resize(static_cast<std::size_t>(symbol.rows * symbol.columns));
    for (int r = 0; r < symbol.rows; ++r) {
      const unsigned char* pixel = image->pxl + static_cast<std::ptrdiff_t>(r) * image->rowSizeBytes;
      std::uint8_t* module = symbol.modules.data() + static_cast<std::ptrdiff_t>(r) * symbol.columns;
      for (int c = 0; c < symbol.columns; ++c) module[c] = pixel[c] == 0 ? 1 : 0;
    }
    if (sizeIdx == DmtxSymbol144x144) InterleaveAs144(symbol.modules, enc->message->code, enc->message->codeSize);
    result = std::move(symbol);
  }
  dmtxEncodeDestroy(&enc);
  return result;
}

std::optional<std::string> DataMatrix_ModuleRows(const std::string& text, int size, int scheme) {
  const auto symbol = DataMatrix_Build(text, size, scheme);
  if (!symbol) return std::nullopt;
  return ModuleRows_FromGrid(symbol->modules.data(), symbol->rows, symbol->columns);
}

}  // namespace kv
