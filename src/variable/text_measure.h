// What the text object layout needs of the screen's measuring context: font
// metrics and text extents in hundredths of a millimetre, the screen's
// vertical resolution and the design canvas's pixel conversion. The drawing
// layer supplies the real one; tests use a fixed-metric one.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/common_records.h"

namespace kv {

// The LOGFONT members a measuring font is built from. A positive height asks
// for a cell height; width 0 asks for the face's own width.
struct MeasureFont {
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t escapement = 0;  // tenths of a degree
  std::int32_t orientation = 0;
  std::int32_t weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  Text face;  // GBK; empty: the system's default font
  bool operator==(const MeasureFont&) const = default;
};

// The font of a FontSpec's style (escapement, weight, italic, underline,
// strike-out) with an identity's device details and face (the bytes before
// its first NUL, at most the 31 a LOGFONT holds); no size.
MeasureFont MeasureFont_OfFontSpec(const FontSpec& spec, const FontDetails& identity);

struct FontMetrics {
  std::int32_t averageWidth = 0;  // tmAveCharWidth
  std::int32_t height = 0;        // tmHeight, the cell height
};

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual FontMetrics Metrics(const MeasureFont& font) = 0;
  // Width of a GBK text on one line (GetTextExtentPoint32).
  virtual std::int32_t Extent(const MeasureFont& font, std::string_view text) = 0;
  // LOGPIXELSY of the screen.
  virtual std::int32_t ScreenPixelsPerInchY() = 0;
  // Screen pixels across to canvas units (the design canvas's conversion).
  virtual std::int32_t PixelsToUnits(std::int32_t pixels) = 0;
};

}  // namespace kv
