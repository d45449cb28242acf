#include "symbol_reader.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdlib>

namespace kv::test {

std::vector<std::string> Rows_Split(const std::string& text) {
  std::vector<std::string> rows;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t hash = std::min(text.find('#', start), text.size());
    rows.push_back(text.substr(start, hash - start));
    start = hash + 1;
  }
  return rows;
}

std::optional<ModuleGrid> Grid_FromRuns(const std::vector<std::string>& rows) {
  ModuleGrid grid;
  for (const std::string& row : rows) {
    std::vector<std::uint8_t> line;
    int lastSign = 0;
    std::size_t pos = 0;
    while (pos <= row.size()) {
      std::size_t comma = row.find(',', pos);
      if (comma == std::string::npos) comma = row.size();
      std::string item = row.substr(pos, comma - pos);
      const bool light = !item.empty() && item[0] == '-';
      if (light) item.erase(0, 1);
      if (item.empty() || item[0] == '0' || item.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
      const int sign = light ? -1 : 1;
      if (sign == lastSign) return std::nullopt;
      lastSign = sign;
      line.insert(line.end(), static_cast<std::size_t>(std::atoi(item.c_str())), light ? 0 : 1);
      pos = comma + 1;
    }
    if (grid.height == 0) grid.width = static_cast<int>(line.size());
    if (static_cast<int>(line.size()) != grid.width) return std::nullopt;
    grid.cells.insert(grid.cells.end(), line.begin(), line.end());
    ++grid.height;
  }
  if (grid.height == 0) return std::nullopt;
  return grid;
}

namespace {

std::optional<std::string> Read(std::vector<std::uint8_t> image, int w, int h, ZXing::BarcodeFormat format,
                                int quarterTurns) {
  for (int t = 0; t < (quarterTurns % 4 + 4) % 4; ++t) {  // each turn a quarter clockwise
    std::vector<std::uint8_t> turned(image.size());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        turned[static_cast<std::size_t>(x * h + (h - 1 - y))] = image[static_cast<std::size_t>(y * w + x)];
    image = std::move(turned);
    std::swap(w, h);
  }
  ZXing::DecodeHints hints;
  hints.setFormats(format);
  hints.setTryHarder(true);
  hints.setIsPure(format == ZXing::BarcodeFormat::MaxiCode);
  const ZXing::Result result =
      ZXing::ReadBarcode(ZXing::ImageView(image.data(), w, h, ZXing::ImageFormat::Lum), hints);
  if (!result.isValid()) return std::nullopt;
  const ZXing::ByteArray& bytes = result.bytes();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::optional<std::string> Grid_Decode(const ModuleGrid& grid, Symbology symbology, int scale, int rowHeight,
                                       int quarterTurns) {
  const int quiet = 4;
  const int w = (grid.width + 2 * quiet) * scale;
  const int h = (grid.height * rowHeight + 2 * quiet) * scale;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(w * h), 255);
  for (int y = 0; y < grid.height * rowHeight; ++y)
    for (int x = 0; x < grid.width; ++x)
      if (grid.At(x, y / rowHeight))
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx)
            image[static_cast<std::size_t>(((quiet + y) * scale + dy) * w + (quiet + x) * scale + dx)] = 0;
  const ZXing::BarcodeFormat format = symbology == Symbology::DataMatrix ? ZXing::BarcodeFormat::DataMatrix
                                      : symbology == Symbology::Pdf417   ? ZXing::BarcodeFormat::PDF417
                                                                         : ZXing::BarcodeFormat::QRCode;
  return Read(std::move(image), w, h, format, quarterTurns);
}

bool Cells_WellFormed(const std::vector<std::string>& rows) {
  if (rows.size() != 33) return false;
  for (const std::string& row : rows) {
    if (row.size() != 59) return false;
    for (std::size_t i = 0; i < row.size(); ++i)
      if (i % 2 == 0 ? (row[i] != '0' && row[i] != '1') : row[i] != ',') return false;
  }
  return true;
}

std::optional<std::string> Cells_Decode(const std::vector<std::string>& rows) {
  if (!Cells_WellFormed(rows)) return std::nullopt;
  // Cells of 8 x 8 pixels. The reader takes the symbol's field from its
  // outermost dark pixels and samples 30 x 33 cells in it, so single pixels
  // mark the top left and bottom right corners of a 30 x 33 cell field
  // (cell corners, never a cell's centre) whatever cells are dark.
  const int cell = 8, quiet = 3 * cell;
  const int w = 30 * cell + cell / 2 + 2 * quiet, h = 33 * cell + 2 * quiet;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(w * h), 255);
  for (int r = 0; r < 33; ++r)
    for (int c = 0; c < 30; ++c) {
      if (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(2 * c)] != '1') continue;
      const int x0 = quiet + c * cell + (r % 2) * cell / 2, y0 = quiet + r * cell;
      for (int dy = 1; dy < cell - 1; ++dy)
        for (int dx = 1; dx < cell - 1; ++dx) image[static_cast<std::size_t>((y0 + dy) * w + x0 + dx)] = 0;
    }
  image[static_cast<std::size_t>(quiet * w + quiet)] = 0;
  image[static_cast<std::size_t>((quiet + 33 * cell - 1) * w + quiet + 30 * cell - 1)] = 0;
  return Read(std::move(image), w, h, ZXing::BarcodeFormat::MaxiCode, 0);
}

}  // namespace kv::test
