#include "barcode/encode/two_d.h"

#include <algorithm>
#include <utility>

#include "barcode/encode/control_chars.h"
#include "barcode/encode/datamatrix/data_matrix.h"
#include "barcode/encode/maxicode/maxicode.h"
#include "barcode/encode/micropdf417/micropdf417.h"
#include "barcode/encode/pdf417/pdf417.h"
#include "barcode/encode/qr/qr_code.h"

namespace kv {

namespace {

std::vector<std::string> g_lastModuleRows;

// Copies a module's text, releases it, and hands out the rows on success.
template <typename Release>
int TakeRows(const char* text, Release release, std::vector<std::string>& moduleRows) {
  std::string copy = text != nullptr ? std::string(text) : std::string();
  release();
  if (copy.empty()) return 0;
  std::vector<std::string> rows = ModuleRows_Split(copy);
  g_lastModuleRows = rows;
  moduleRows = std::move(rows);
  return 1;
}

int TakeRows(const std::optional<std::string>& text, std::vector<std::string>& moduleRows) {
  return TakeRows(text ? text->c_str() : nullptr, [] {}, moduleRows);
}

// The data after control-character names, up to its first zero byte.
std::string ReplacedText(const std::string& data) {
  return std::string(BarcodeText_ControlChars(data).c_str());
}

}  // namespace

void ModuleRows_AppendRuns(std::string& text, const std::uint8_t* modules, int count) {
  int i = 0;
  while (i < count) {
    const bool dark = modules[i] != 0;
    int run = 1;
    while (i + run < count && (modules[i + run] != 0) == dark) ++run;
    char item[16];
    int at = sizeof item;
    i += run;
    item[--at] = i < count ? ',' : '#';
    for (int v = run; v > 0; v /= 10) item[--at] = static_cast<char>('0' + v % 10);
    if (!dark) item[--at] = '-';
    text.append(item + at, sizeof item - static_cast<std::size_t>(at));
  }
}

std::string ModuleRows_FromGrid(const std::uint8_t* modules, int rows, int columns) {
  std::string text;
  for (int r = 0; r < rows; ++r) ModuleRows_AppendRuns(text, modules + r * columns, columns);
  return text;
}

std::vector<std::string> ModuleRows_Split(const std::string& text) {
  std::vector<std::string> rows;
  rows.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '#')));
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t hash = text.find('#', start);
    if (hash == std::string::npos) {
      rows.push_back(text.substr(start));
      break;
    }
    rows.push_back(text.substr(start, hash - start));
    start = hash + 1;
  }
  return rows;
}

const std::vector<std::string>& Barcode2D_LastModuleRows() { return g_lastModuleRows; }

int Barcode2D_EncodeQrCode(const std::string& data, int level, int version, int autoEnlarge,
                           int mask, std::vector<std::string>& moduleRows) {
  const std::string text = BarcodeText_ControlChars(data);
  return TakeRows(QRcode(level, version, autoEnlarge, mask, text.c_str()), QRcodefree, moduleRows);
}

int Barcode2D_EncodeDataMatrix(const std::string& data, int size, int scheme,
                               std::vector<std::string>& moduleRows) {
  const std::string text = BarcodeText_ControlChars(data);
  return TakeRows(enDataMatrixCode(text.c_str(), size, scheme), freeMe5, moduleRows);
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
