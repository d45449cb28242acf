#include "symbol_reader.h"

#include <ZXing/ReadBarcode.h>

#include <cmath>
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
                                ZXing::BarcodeFormat format, bool pure) {
  ZXing::DecodeHints hints;
  hints.setFormats(format);
  hints.setTryHarder(true);
  hints.setIsPure(pure);
  const ZXing::Result result =
      ZXing::ReadBarcode(ZXing::ImageView(image.data(), w, h, ZXing::ImageFormat::Lum), hints);
  if (!result.isValid()) return std::nullopt;
  const ZXing::ByteArray& bytes = result.bytes();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::optional<std::string> Grid_Decode(const ModuleGrid& grid, Symbology symbology, int scale,
                                        int rowHeight) {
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
  ZXing::BarcodeFormat format = ZXing::BarcodeFormat::QRCode;
  if (symbology == Symbology::DataMatrix) format = ZXing::BarcodeFormat::DataMatrix;
  if (symbology == Symbology::Pdf417) format = ZXing::BarcodeFormat::PDF417;
  return Read(image, w, h, format, false);
}

std::optional<std::string> MaxiCode_Decode(const std::vector<std::string>& rows) {
  // Cell pitch 10 px, rows 10*sqrt(3)/2 apart; odd rows (from 0) shifted right half a cell.
  const double pitch = 10.0;
  const double rowStep = pitch * std::sqrt(3.0) / 2.0;
  const int margin = 20;
  const int w = static_cast<int>(30 * pitch + pitch / 2) + 2 * margin;
  const int h = static_cast<int>(33 * rowStep) + 2 * margin;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(w * h), 255);
  const auto fillDisc = [&](double cx, double cy, double r, std::uint8_t v) {
    for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
      for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x)
        if (x >= 0 && y >= 0 && x < w && y < h && (x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r)
          image[static_cast<std::size_t>(y * w + x)] = v;
  };
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const std::string& row = rows[static_cast<std::size_t>(r)];
    int c = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (row[i] == ',') continue;
      if (row[i] == '1') {
        const double cx = margin + c * pitch + pitch / 2 + (r % 2 ? pitch / 2 : 0);
        const double cy = margin + r * rowStep + rowStep / 2;
        fillDisc(cx, cy, pitch * 0.5, 0);
      }
      ++c;
    }
  }
  // Bull's-eye: three dark rings around the centre.
  const double cx = margin + 14.5 * pitch + pitch / 2, cy = margin + 16 * rowStep + rowStep / 2;
  const double ring = pitch * 0.9;
  for (int k = 5; k >= 0; --k) fillDisc(cx, cy, ring * (k + 1), k % 2 ? 0 : 255);
  return Read(image, w, h, ZXing::BarcodeFormat::MaxiCode, false);
}

}  // namespace kv::test
