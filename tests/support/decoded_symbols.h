// Every symbol ZXing reads in a picture (Code 128 and QR Code unless told
// otherwise), for the tests that decode printed and previewed labels (their
// binaries link ZXing).
#pragma once

#include <QImage>

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kv::test {

// The symbols' bytes, sorted.
inline std::vector<std::string> DecodedSymbols(
    const QImage& picture,
    ZXing::BarcodeFormats formats = ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::QRCode) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  ZXing::DecodeHints hints;
  hints.setFormats(formats);
  hints.setTryHarder(true);
  std::vector<std::string> texts;
  for (const ZXing::Result& r : ZXing::ReadBarcodes(
           ZXing::ImageView(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                            int(grey.bytesPerLine())),
           hints))
    texts.push_back(std::string(r.bytes().begin(), r.bytes().end()));
  std::sort(texts.begin(), texts.end());
  return texts;
}

}  // namespace kv::test
