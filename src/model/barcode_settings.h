// The linear barcode record of an object body (used by kind 8 objects) and
// its option sub-records. Members are in the order the label file and the
// undo snapshots store them; an empty record is all zero with the usual
// 9-point "宋体" font.
#pragma once

#include <cstdint>

#include "model/common_records.h"

namespace kv {

// Where a barcode's encoded text comes from; shared by linear and
// two-dimensional barcodes.
enum BarcodeDataKind : std::int32_t {
  kBarcodeFixed = 0,
  kBarcodeField = 1,       // a data source field (the DataLink)
  kBarcodeSerial = 2,      // a serial counter (the SerialSpec)
  kBarcodePrintInput = 3,  // typed at print time (the PrintInputSpec)
};

// Placement of the human-readable text under (or above) the bars.
enum BarcodeTextAlignment : std::int32_t {
  kBarcodeTextCentre = 0,
  kBarcodeTextLeft = 1,
  kBarcodeTextRight = 2,
  kBarcodeTextSpread = 3,  // spread evenly over the symbol width
};

enum BearerBarType : std::int32_t {
  kBearerRectangle = 0,
  kBearerRectangleWithText = 1,
  kBearerTopBottom = 2,
  kBearerTopBottomWithText = 3,
};

// EAN-13, EAN-8, UPC-A and UPC-E magnification and add-on.
struct BarcodeSizeOptions {
  float magnificationStep = 0;  // 0 free narrow module, 1..14 the list "0.80" .. "2.00"
  bool quietZoneMarks = false;
  bool truncatedBars = false;
  bool addOn = false;
  std::int32_t addOnLength = 0;     // 0 two digits, anything else five
  std::int32_t addOnTextStyle = 0;  // 0, 1 or 2: the add-on window's three styles
  float addOnGap = 0;               // in narrow modules (index of "0 X" .. "20 X")
  bool operator==(const BarcodeSizeOptions&) const = default;
};

struct BarcodeOptions {
  bool checkDigit = false;
  float ratio = 0;  // wide/narrow, 2.00 .. 3.00
  bool startStop = false;  // human-readable text shown between "*" start/stop characters
  float narrowModule = 0;  // mil (thousandths of an inch)
  float reserved = 0;      // nothing sets or uses it; saved and read back
  bool textAbove = false;
  BarcodeSizeOptions sizeOptions;
  bool code128PreferA = false;  // automatic Code 128 prefers set A
  bool operator==(const BarcodeOptions&) const = default;
};

// ITF-14 and SCC-14 (ITF) bearer bars.
struct BearerBarSettings {
  bool shown = false;
  std::int32_t type = 0;            // BearerBarType
  std::int32_t quietZoneWidth = 0;  // index into "1 X" .. "20 X": index 9 is 10 narrow modules
  std::int32_t barWidth = 0;        // index into "1 X" .. "20 X"
  bool operator==(const BearerBarSettings&) const = default;
};

// Option values of the earliest label files' EAN/UPC codes 0..3. Only the
// reader fills them, on its way to BarcodeOptions; nothing reads them later.
struct EarlyEanUpcOptions {
  float magnificationStep = 0;
  bool quietZoneMarks = false;
  bool truncatedBars = false;
  bool addOn = false;
  std::int32_t addOnLength = 0;
  std::int32_t addOnTextStyle = 0;
  float addOnGap = 0;
  bool operator==(const EarlyEanUpcOptions&) const = default;
};

// Early Codabar (code 4) options: read and dropped.
struct EarlyCodabarOptions {
  float value = 0;
  bool flag = false;
  bool operator==(const EarlyCodabarOptions&) const = default;
};

// Early Code 39 (code 5) options: read and dropped, except the narrow
// module, which also goes to BarcodeOptions.
struct EarlyCode39Options {
  bool flagA = false;
  float valueA = 0;
  bool flagB = false;
  float narrowModule = 0;  // mil
  float valueB = 0;
  bool flagC = false;
  bool operator==(const EarlyCode39Options&) const = default;
};

struct BarcodeSettings {
  std::int32_t symbology = 0;  // symbology code, 10..48 in use (0..5 only in the earliest files)
  Text data;                   // the encoded text when dataKind is kBarcodeFixed
  std::int32_t rotation = 0;   // 0, 90, 180 or 270 degrees
  Colour barColour = 0;        // bars and human-readable text
  Colour backgroundColour = 0;  // kNoColour: no background
  bool showText = false;       // human-readable text drawn
  std::int32_t dataKind = 0;   // BarcodeDataKind
  FontSpec font;               // face, size, bold and italic are used
  EarlyEanUpcOptions earlyEanUpc;  // never saved
  EarlyCodabarOptions earlyCodabar;  // never saved
  EarlyCode39Options earlyCode39;  // never saved
  BarcodeOptions options;
  DataLink link;  // barcodes never set its segmentation members
  SerialSpec serial;
  PrintInputSpec printInput;
  std::int32_t textAlignment = 0;  // BarcodeTextAlignment
  bool segmented = false;          // human-readable text split into groups
  Text groupSeparator;             // empty means one blank
  Text groupRule;                  // group sizes, such as "4,1,7,9,1"
  bool addCharacters = false;      // prefix and suffix added before encoding
  Text prefix;
  Text suffix;
  float characterSpacing = 0;  // millimetres; new objects 0.2
  BearerBarSettings bearerBar;
  // GS1-128 multiple (code 43): comma-separated "AI length-data length"
  // items, or a single number of characters shown without brackets.
  Text gs1Layout;
  bool hideAiBrackets = false;
  std::int32_t barWidthAdjustment = 0;  // printer dots, -25..25
  bool operator==(const BarcodeSettings&) const = default;
};

}  // namespace kv
