// Reading the label pictures back: the files of a folder, the BMP headers as stored, the picture,
// and the symbols decoded from parts of it.
#pragma once

#include <QImage>
#include <QTransform>

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"

namespace kv::test {

// The names in a folder, sorted.
inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct BmpHeader {
  bool valid = false;
  std::uint32_t fileSize = 0, offset = 0;
  std::int32_t width = 0, height = 0;
  int planes = 0, bits = 0;
  std::int32_t xPpm = 0, yPpm = 0;
  std::uint32_t coloursUsed = 0;
  std::size_t bytes = 0;  // the file's length
};

inline BmpHeader ReadBmpHeader(const std::string& path) {
  BmpHeader h;
  const auto bytes = File_ReadAll(path);
  if (!bytes || bytes->size() < 54 || bytes->compare(0, 2, "BM") != 0) return h;
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t((*bytes)[at + std::size_t(i)]);
    return v;
  };
  auto u16 = [&](std::size_t at) { return int(std::uint8_t((*bytes)[at])) | int(std::uint8_t((*bytes)[at + 1])) << 8; };
  h.valid = true;
  h.bytes = bytes->size();
  h.fileSize = u32(2);
  h.offset = u32(10);
  h.width = std::int32_t(u32(18));
  h.height = std::int32_t(u32(22));
  h.planes = u16(26);
  h.bits = u16(28);
  h.xPpm = std::int32_t(u32(38));
  h.yPpm = std::int32_t(u32(42));
  h.coloursUsed = u32(46);
  return h;
}

// A palette picture as stored: its colour table (0xRRGGBB each) and each
// pixel's entry, rows top first.
struct BmpEntries {
  int width = 0, height = 0;
  std::vector<std::uint32_t> table;
  std::vector<int> pixels;
  int At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  std::uint32_t ColourAt(int x, int y) const { return table[std::size_t(At(x, y))]; }
};

// Nothing for a file that is not a bottom-up BMP of 1, 4 or 8 bits.
inline BmpEntries ReadBmpEntries(const std::string& path) {
  BmpEntries e;
  const BmpHeader h = ReadBmpHeader(path);
  if (!h.valid || (h.bits != 1 && h.bits != 4 && h.bits != 8) || h.width <= 0 || h.height <= 0) return e;
  const auto bytes = File_ReadAll(path);
  const std::size_t entries = std::size_t(1) << h.bits;
  const std::size_t rowBytes = (std::size_t(h.width) * std::size_t(h.bits) + 31) / 32 * 4;
  if (bytes->size() < 54 + 4 * entries || bytes->size() < h.offset + rowBytes * std::size_t(h.height)) return e;
  auto byte = [&](std::size_t at) { return std::uint32_t(std::uint8_t((*bytes)[at])); };
  for (std::size_t i = 0; i < entries; ++i)
    e.table.push_back(byte(54 + 4 * i + 2) << 16 | byte(54 + 4 * i + 1) << 8 | byte(54 + 4 * i));
  e.width = h.width;
  e.height = h.height;
  for (int y = 0; y < h.height; ++y) {
    const std::size_t row = h.offset + rowBytes * std::size_t(h.height - 1 - y);
    for (int x = 0; x < h.width; ++x) {
      const std::size_t bit = std::size_t(x) * std::size_t(h.bits);
      const std::uint32_t b = byte(row + bit / 8);
      e.pixels.push_back(int((b >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1)));
    }
  }
  return e;
}

// The text of the symbol of the given format in the area (pixels) of a
// picture, with a quiet zone of 20 pixels around what is drawn there; a
// symbol the reader takes upright only (MaxiCode) is turned back first.
inline std::string ReadSymbol(const QImage& picture, const QRect& area, ZXing::BarcodeFormat format, int turnBack = 0) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8).copy(area);
  QRect drawn;
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* row = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x)
      if (row[x] < 128) drawn |= QRect(x, y, 1, 1);
  }
  if (drawn.isEmpty()) return "<blank>";
  QImage part(drawn.width() + 40, drawn.height() + 40, QImage::Format_Grayscale8);
  part.fill(255);
  for (int y = 0; y < drawn.height(); ++y)
    std::copy_n(grey.constScanLine(drawn.top() + y) + drawn.left(), drawn.width(), part.scanLine(y + 20) + 20);
  if (turnBack != 0) part = part.transformed(QTransform().rotate(-turnBack)).convertToFormat(QImage::Format_Grayscale8);
  ZXing::DecodeHints hints;
  hints.setFormats(format);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  hints.setIsPure(format == ZXing::BarcodeFormat::MaxiCode);
  const ZXing::Result r = ZXing::ReadBarcode(
      ZXing::ImageView(part.constBits(), part.width(), part.height(), ZXing::ImageFormat::Lum, int(part.bytesPerLine())),
      hints);
  if (!r.isValid()) return "<not decoded>";
  return std::string(r.bytes().begin(), r.bytes().end());
}

}  // namespace kv::test
