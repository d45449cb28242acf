// The two-dimensional barcode record of an object body (used by kind 14
// objects): symbology, data and appearance, one option record per
// symbology, the data kind with its settings, and the renderers' cache of
// the last encoding. Members are in record order; the label file stores
// only the option record of the current symbology and never the cache.
#pragma once

#include <cstdint>

#include "model/barcode_settings.h"
#include "model/common_records.h"

namespace kv {

enum Barcode2DSymbology : std::int32_t {
  kSymbologyPdf417 = 50,
  kSymbologyQrCode = 51,
  kSymbologyDataMatrix = 52,
  kSymbologyMaxiCode = 53,
  kSymbologyMicroPdf417 = 54,
};

// Data Matrix symbol sizes below 0; 0..29 are the fixed ECC 200 sizes, the
// 24 square ones from 10x10 and then the 6 rectangular ones.
inline constexpr std::int32_t kDataMatrixAutoRectangular = -2;
inline constexpr std::int32_t kDataMatrixAutoSquare = -1;

struct Pdf417Options {
  std::int32_t level = 0;      // error correction, -1 automatic or 0..8
  std::int32_t rows = 0;       // -1 automatic or 3..90
  std::int32_t columns = 0;    // -1 automatic or 1..30
  std::int32_t rowHeight = 0;  // row height in modules, 1..10
  bool truncated = false;
  bool operator==(const Pdf417Options&) const = default;
};

struct QrCodeOptions {
  std::int32_t level = 0;    // error correction: 0 L, 1 M, 2 Q, 3 H
  std::int32_t version = 0;  // 0 automatic or 1..40
  bool autoEnlarge = false;  // a larger version may be taken when the data does not fit
  std::int32_t mask = 0;     // -1 automatic or 0..7
  bool operator==(const QrCodeOptions&) const = default;
};

struct DataMatrixOptions {
  std::int32_t size = 0;        // kDataMatrixAutoRectangular, kDataMatrixAutoSquare or 0..29
  std::int32_t encodation = 0;  // 0 ASCII, 1 C40, 2 Text, 3 X12, 4 EDIFACT, 5 Base 256
  bool operator==(const DataMatrixOptions&) const = default;
};

// The MaxiCode encoder's input. Postal code, country code, service class,
// mode and secondary message are parsed from the data text; the primary
// and special messages are set only by a label file that holds them.
struct MaxiCodeMessage {
  Text postalCode;    // up to 9 characters (mode 2) or 6 (mode 3)
  Text countryCode;   // such as "156"
  Text serviceClass;  // such as "012"
  Text mode;          // "2" numeric or "3" alphanumeric postal code
  Text primaryMessage;
  Text secondaryMessage;  // the rest of the structured message
  Text specialMessage;
  bool fixedSize = false;
  bool operator==(const MaxiCodeMessage&) const = default;
};

// Shaped as the MicroPDF417 encoder's input; the settings use only the
// columns and rows, the data travels separately.
struct MicroPdf417Input {
  Text data;
  std::int32_t columns = 0;  // 0 automatic or 1..4
  std::int32_t rows = 0;     // 0 automatic or a row count allowed for the columns
  bool operator==(const MicroPdf417Input&) const = default;
};

struct MicroPdf417Options {
  MicroPdf417Input size;
  std::int32_t rowHeight = 0;  // row height in modules, 1..10
  bool operator==(const MicroPdf417Options&) const = default;
};

struct Barcode2DSettings {
  std::int32_t symbology = 0;   // Barcode2DSymbology
  Text data;                    // control characters written as "<NAME>"; MaxiCode: the whole message
  std::int32_t rotation = 0;    // 0, 90, 180 or 270 degrees
  Colour moduleColour = 0;
  Colour backgroundColour = 0;  // kNoColour: none
  float moduleWidth = 0;        // mil; MaxiCode: the hexagon width
  Pdf417Options pdf417;
  QrCodeOptions qrCode;
  DataMatrixOptions dataMatrix;
  MaxiCodeMessage maxiCode;
  MicroPdf417Options microPdf417;
  std::int32_t dataKind = 0;  // BarcodeDataKind
  DataLink link;              // segmentation members unused
  SerialSpec serial;
  PrintInputSpec printInput;
  // What the module rows were last made from; never saved.
  Pdf417Options cachedPdf417;
  QrCodeOptions cachedQrCode;
  DataMatrixOptions cachedDataMatrix;
  MaxiCodeMessage cachedMaxiCode;
  MicroPdf417Options cachedMicroPdf417;
  List<Text> moduleRows{Text()};  // the encoded symbol, one text per row; never saved
  Text cachedData;
  float cachedModuleWidth = 0;
  bool addCharacters = false;  // prefix and suffix added before encoding
  Text prefix;
  Text suffix;
  std::int32_t barWidthAdjustment = 0;  // -25..25; no output uses it
  bool operator==(const Barcode2DSettings&) const = default;
};

}  // namespace kv
