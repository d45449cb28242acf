// Draws bar pattern strings as 1-bit images and reads them with ZXing.
#pragma once

#include <ZXing/ReadBarcode.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kv::test {

// Width in pixels of an element of class 1..4: narrow, wide (ratio x narrow),
// 1.5 x wide, 2 x wide.
inline int ElementWidth(char c, int narrow, int wide) {
  const int cls = c >= 'A' ? c - 'A' + 1 : (c >= '5' ? c - '5' + 1 : c - '0' + 1);
  switch (cls) {
    case 1: return narrow;
    case 2: return wide;
    case 3: return wide * 3 / 2;
    default: return wide * 2;
  }
}

struct SymbolImage {
  int width = 0, height = 40;
  std::vector<uint8_t> pixels;  // 0 black, 255 white
};

// Lays the patterns out side by side with a gap (in narrow modules) between
// them and a quiet zone of quiet modules on both ends.
inline SymbolImage DrawSymbols(const std::vector<std::string>& patterns, int narrow, int wide,
                               int quiet = 12, int gap = 9) {
  std::vector<bool> row(quiet * narrow, false);
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    if (p > 0) row.insert(row.end(), gap * narrow, false);
    for (char c : patterns[p]) {
      const bool bar = (c >= '5' && c <= '8') || (c >= 'A' && c <= 'D');
      row.insert(row.end(), ElementWidth(c, narrow, wide), bar);
    }
  }
  row.insert(row.end(), quiet * narrow, false);
  SymbolImage image;
  image.width = static_cast<int>(row.size());
  image.pixels.reserve(row.size() * image.height);
  for (int y = 0; y < image.height; ++y)
    for (bool bar : row) image.pixels.push_back(bar ? 0 : 255);
  return image;
}

// The decoded bytes, or "<not decoded>".
inline std::string ReadSymbol(const SymbolImage& image, ZXing::BarcodeFormat format,
                              bool code39Extended = false, bool addOn = false) {
  ZXing::DecodeHints hints;
  hints.setFormats(format);
  hints.setTryRotate(false);
  hints.setTryCode39ExtendedMode(code39Extended);
  hints.setReturnCodabarStartEnd(true);
  hints.setEanAddOnSymbol(addOn ? ZXing::EanAddOnSymbol::Require : ZXing::EanAddOnSymbol::Ignore);
  const ZXing::Result result = ZXing::ReadBarcode(
      ZXing::ImageView(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum),
      hints);
  if (!result.isValid()) return "<not decoded>";
  const ZXing::ByteArray& bytes = result.bytes();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace kv::test
