// The printer's barcode renderer: the print engine's adapter of the linear
// barcode layout. It draws one linear barcode object at a time on a printer
// in printer units (hundredths of a millimetre under the standard driver,
// device dots under the pixel driver). Layout, measures, bars and texts all
// come from the shared barcode service; this class gives it the printer's
// units (no view zoom, whole dots under the pixel driver, the bar-to-text gap
// in printer units) and a target on the printer device.
#pragma once

#include <string>

#include "barcode/render/barcode_engine.h"

namespace kv {

namespace gdi {
class PrinterDevice;
}

// A length in hundredths of a millimetre in printer units: truncated under
// the standard driver, round(v / 100 x dpi / 25.4) dots under the pixel
// driver, dpi being the printer's resolution.
std::int32_t Length_ToPrinterUnits(double hundredthMm, bool pixelDriver, int printerDpi);
// A narrow module in mil as whole printer dots under the design resolution:
// round(mil / dot pitch); 0 when the resolution gives no dots.
std::int32_t PrintUnits_SnapToDots(float mil, int designDpi);

// The barcode target on a printer device.
class PrinterBarcodeTarget : public BarcodeTarget {
 public:
  explicit PrinterBarcodeTarget(gdi::PrinterDevice& device) : device_(device) {}
  void Fill(Colour colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
  void FillRects(Colour colour, const std::vector<IntRect>& rects) override;
  void Write(std::int32_t x, std::int32_t y, const Text& text) override;
  void SetTextColour(Colour colour) override;
  void SetFont(const Text& face, int size, bool bold, bool italic) override;
  void SetTextAngle(int tenthsOfDegree) override;
  int Width(const std::string& text) override;
  int Height(const std::string& text) override;
  int FontSize() override;
  void SetFontSize(int points) override;

 private:
  gdi::PrinterDevice& device_;
};

class PrinterBarcode : private BarcodeEngine {
 public:
  // The printer's units: the driver of the print settings, the printer's
  // resolution and the label's design resolution (0: the printer's). With
  // standardInDots the units are the dots of a standard-driver label drawn
  // in whole dots, whose lengths of its own (the digits' gap) stay those of
  // hundredths of a millimetre.
  PrinterBarcode(bool pixelDriver, int printerDpi, int designDpi = 0, bool standardInDots = false);

  // Draws the object in its box (printer units); the box's edge along the
  // bars is replaced by the measured width. The gap between bars and text
  // is the settings' millimetres in printer units.
  using BarcodeEngine::Draw;
  // The engine with the printer's units, for the linear barcode drawer.
  BarcodeEngine& Engine() { return *this; }

  using BarcodeEngine::AddOnWidth;
  using BarcodeEngine::DrawSpreadText;
  using BarcodeEngine::ElementsWidth;
  using BarcodeEngine::PatternWidth;
  float SetModuleWidths(int code, double ratio, float narrowMil) override;
  float TextGapOf(float textGapMm) const override;
  float DigitGapUnit() const override;

  using BarcodeEngine::barHeight;
  using BarcodeEngine::bearerBar;
  using BarcodeEngine::elementWidths;
  using BarcodeEngine::patternWidth;
  using BarcodeEngine::sizeOptions;
  using BarcodeEngine::symbology;
  using BarcodeEngine::textAbove;
  using BarcodeEngine::textGap;
  using BarcodeEngine::textHeight;

  bool pixelDriver() const { return pixelDriver_; }

 protected:
  double Scale() const override { return 1.0; }
  bool DrawsUnknownAddOnStyle() const override { return true; }

 private:
  bool pixelDriver_ = false;
  int printerDpi_ = 0;
  int designDpi_ = 0;
  bool standardInDots_ = false;
};

}  // namespace kv
