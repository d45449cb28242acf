#include "symbol_reader.h"

#include <ZXing/ReadBarcode.h>

#include <cstdlib>

namespace kv::test {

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

std::optional<std::string> Read(const std::vector<std::uint8_t>& image, int w, int h,
                                ZXing::BarcodeFormat format) {
  ZXing::DecodeHints hints;
  hints.setFormats(format);
  hints.setTryHarder(true);
  const ZXing::Result result =
      ZXing::ReadBarcode(ZXing::ImageView(image.data(), w, h, ZXing::ImageFormat::Lum), hints);
  if (!result.isValid()) return std::nullopt;
  const ZXing::ByteArray& bytes = result.bytes();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::optional<std::string> Grid_Decode(const ModuleGrid& grid, Symbology symbology, int scale) {
  const int quiet = 4;
  const int w = (grid.width + 2 * quiet) * scale;
  const int h = (grid.height + 2 * quiet) * scale;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(w * h), 255);
  for (int y = 0; y < grid.height; ++y)
    for (int x = 0; x < grid.width; ++x)
      if (grid.At(x, y))
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx)
            image[static_cast<std::size_t>(((quiet + y) * scale + dy) * w + (quiet + x) * scale + dx)] = 0;
  const ZXing::BarcodeFormat format =
      symbology == Symbology::DataMatrix ? ZXing::BarcodeFormat::DataMatrix : ZXing::BarcodeFormat::QRCode;
  return Read(image, w, h, format);
}

}  // namespace kv::test
