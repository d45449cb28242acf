// The label's print settings: printer kind, paper, layout of the labels on
// it, quantity and copies, extras (border, cut marks, page numbers, page
// header) and position corrections. Lengths are millimetres. Members are in
// record order; the label file writes the two gap corrections right after
// the position corrections, ahead of the design resolution.
#pragma once

#include <cstdint>

#include "model/common_records.h"

namespace kv {

struct PageNumberSettings {
  std::int32_t position = 0;     // 0 page bottom, 1 top, 2 left edge, 3 right edge
  std::int32_t alignment = 0;    // 0 left, 1 centre, 2 right, 3 custom
  std::int32_t numberStyle = 0;  // 0 "1, 2, 3", 1 "- 1 -", 2 "a, b", 3 "A, B", 4 "一, 二", 5 "壹, 贰"
  std::int32_t startNumber = 0;  // number shown on the first page
  FontSpec font;
  Colour textColour = 0;
  Text prefixText;
  Text suffixText;
  float edgeMargin = 0;  // from the page edge the number stands on
  float sideMargin = 0;  // along that edge
  bool markOn = false;   // production-line marker before the number
  std::int32_t markObject = 0;  // position of the marker object in the object list, 0 none
  Text markConnector;           // between the marker's first and last label values
  bool hideNumber = false;      // with the marker on, the number itself is left out
  std::int32_t pageFilter = 0;  // 0 all pages, -1 odd, -2 even, n every n-th page
  bool operator==(const PageNumberSettings&) const = default;
};

enum PageHeaderSource : std::int32_t {
  kHeaderFromText = 0,
  kHeaderFromObject = 1,
  kHeaderFromLabelFile = 2,
};

struct PageHeaderSettings {
  std::int32_t position = 0;   // 0 page top, 1 page bottom
  std::int32_t alignment = 0;  // 0 left, 1 centre, 2 right, 3 custom
  float verticalMargin = 0;
  float horizontalMargin = 0;
  std::int32_t source = 0;  // PageHeaderSource
  Text headerText;
  FontSpec font;
  Colour textColour = 0;
  Text objectName;  // caption of the header object
  std::int32_t printOnLabel = 0;  // 1 when the header object is not skipped on the label
  Text headerFilePath;
  bool operator==(const PageHeaderSettings&) const = default;
};

struct CopiesSettings {
  std::uint8_t fromField = 0;  // 0 copiesPerRecord each, 1 copies from a numeric field
  std::int32_t copiesPerRecord = 0;  // at least 1 once set or read
  Text sourceName{};  // caption of the data source object
  Text fieldName{};
  std::int32_t fieldIndex = 0;  // as a DataLink holds it
  bool operator==(const CopiesSettings&) const = default;
};

struct PrintSettings {
  std::int32_t printerKind = 0;  // 0 ordinary printer (sheets), 1 label printer (strip)
  std::int32_t paperIndex = 0;   // 0 "Letter" .. 9 custom size
  float paperWidth = 0;
  float paperHeight = 0;
  float horizontalGap = 0;  // between two labels of a row
  float verticalGap = 0;    // between two rows
  float topMargin = 0;
  float leftMargin = 0;  // right margin when mirrored
  std::int32_t startPosition = 0;    // 1-based cell of the first page that takes the first label
  std::int32_t arrangement = 0;      // 0 along the rows, 1 down the columns
  std::int32_t autoRowsColumns = 0;  // 1: columns and rows computed from the paper
  std::int32_t pageNumbersOn = 0;
  bool printBorder = false;
  std::int32_t quantity = 0;  // labels, or records when data sources are bound
  bool printCutLines = false;
  bool printCutPoints = false;
  std::int32_t orientation = 0;  // 0 portrait, 1 landscape
  bool mirror = false;           // cells placed from the right edge leftwards
  std::int32_t labelPrinterColumns = 0;  // labels across the strip of a label printer
  PageNumberSettings pageNumbers;
  std::int32_t columns = 0;  // labels per row, ordinary printer
  std::int32_t rows = 0;     // rows per page, ordinary printer
  std::int32_t pageHeaderOn = 0;
  PageHeaderSettings pageHeader;
  float horizontalCorrection = 0;  // row r moves right by (r + 1) times this
  float verticalCorrection = 0;    // column c moves down by (c + 1) times this
  std::int32_t designResolution = 0;  // dpi the pixel driver designs for; 0 none
  bool pixelDriver = false;           // false: the Windows standard driver
  CopiesSettings copies;
  float horizontalGapCorrection = 0;  // column c moves right by c(c + 1)/2 times this
  float verticalGapCorrection = 0;    // row r moves down by r(r + 1)/2 times this
  bool operator==(const PrintSettings&) const = default;
};

}  // namespace kv
