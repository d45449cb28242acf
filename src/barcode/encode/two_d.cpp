#include "barcode/encode/two_d.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "barcode/encode/control_chars.h"
#include "barcode/encode/datamatrix/data_matrix.h"
#include "barcode/encode/maxicode/maxicode.h"
#include "barcode/encode/micropdf417/micropdf417.h"
#include "barcode/encode/pdf417/pdf417.h"
#include "barcode/encode/qr/qr_code.h"

namespace kv {

namespace {

// Splits a module-rows text at every "#" (a text ending in "#" gives no empty
// last row) into the strings rows already holds: a caller that keeps its rows
// between symbols allocates nothing.
void SplitInto(const char* text, std::size_t size, std::vector<std::string>& rows) {
  std::size_t count = 0;
  const char* at = text;
  const char* const end = text + size;
  while (at < end) {
    const char* hash = static_cast<const char*>(std::memchr(at, '#', static_cast<std::size_t>(end - at)));
    const char* const stop = hash != nullptr ? hash : end;
    if (count < rows.size())
      rows[count].assign(at, stop);
    else
      rows.emplace_back(at, stop);
    ++count;
    at = hash != nullptr ? hash + 1 : end;
  }
  rows.resize(count);
}

// Hands out the rows of a module-rows text on success, into the caller's
// rows (keeping their storage); an absent or empty text leaves them alone.
int TakeRows(const std::optional<std::string>& text, std::vector<std::string>& moduleRows) {
  if (!text || text->empty()) return 0;
  SplitInto(text->data(), text->size(), moduleRows);
  return 1;
}

// The data after control-character names, up to its first zero byte.
std::string ReplacedText(const std::string& data) {
  return std::string(BarcodeText_ControlChars(data).c_str());
}

}  // namespace

int Barcode2D_EncodeQrCode(const std::string& data, int level, int version, int autoEnlarge,
                           int mask, std::vector<std::string>& moduleRows) {
  const std::string text = BarcodeText_ControlChars(data);
  // The data ends at its first zero byte.
  return TakeRows(QrCode_ModuleRows(level, version, autoEnlarge != 0, mask, std::string(text.c_str())), moduleRows);
}

int Barcode2D_EncodeDataMatrix(const std::string& data, int size, int scheme,
                               std::vector<std::string>& moduleRows) {
  const std::string text = BarcodeText_ControlChars(data);
  return TakeRows(DataMatrix_ModuleRows(std::string(text.c_str()), size, scheme), moduleRows);
}

int Barcode2D_EncodePdf417(const std::string& data, int level, int rows, int columns, int truncate,
                           std::vector<std::string>& moduleRows) {
  const std::string text = ReplacedText(data);
  if (text.empty()) return 0;
  return TakeRows(Pdf417_ModuleRows(text, level, rows, columns, (truncate & 0xFF) != 0), moduleRows);
}

int Barcode2D_EncodeMaxiCode(const std::string& /*data*/, const MaxiCodeFields& message,
                             std::vector<std::string>& moduleRows) {
  return TakeRows(MaxiCode_ModuleRows(message), moduleRows);
}

int Barcode2D_EncodeMicroPdf417(const std::string& data, int rows, int columns,
                                std::vector<std::string>& moduleRows) {
  const std::string text = ReplacedText(data);
  if (text.empty()) return 0;
  return TakeRows(MicroPdf417_ModuleRows(text, columns, rows), moduleRows);
}

}  // namespace kv
