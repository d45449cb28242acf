#include "barcode/render/printer_barcode.h"

#include <cmath>

#include "platform/gdi/printer_device.h"
#include "platform/saturate.h"

namespace kv {

std::int32_t Length_ToPrinterUnits(double hundredthMm, bool pixelDriver, int printerDpi) {
  if (!pixelDriver) return Saturate32(hundredthMm);
  return Round32(hundredthMm / 100 * printerDpi / 25.4);
}

std::int32_t PrintUnits_SnapToDots(float mil, int designDpi) {
  const double pitch = DotPitch_Mil(designDpi);
  if (pitch <= 0) return 0;
  return Round32(double(mil) / pitch);
}

// ---- printer target

void PrinterBarcodeTarget::Fill(Colour colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  device_.SetFillColour(colour);
  device_.FillRect(x1, y1, x2, y2);
}
void PrinterBarcodeTarget::FillRects(Colour colour, const std::vector<IntRect>& rects) {
  std::vector<gdi::Rect> device;
  device.reserve(rects.size());
  for (const IntRect& r : rects) device.push_back({r.x1, r.y1, r.x2, r.y2});
  device_.SetFillColour(colour);
  device_.FillRects(device);
}
void PrinterBarcodeTarget::Write(std::int32_t x, std::int32_t y, const Text& text) { device_.TextOut(x, y, text); }
void PrinterBarcodeTarget::SetTextColour(Colour colour) { device_.SetTextColour(colour); }
void PrinterBarcodeTarget::SetFont(const Text& face, int size, bool bold, bool italic) {
  device_.SetFont(face, size, bold, italic);
}
void PrinterBarcodeTarget::SetTextAngle(int tenthsOfDegree) { device_.SetTextAngle(tenthsOfDegree); }
int PrinterBarcodeTarget::Width(const std::string& text) { return device_.TextWidth(text); }
int PrinterBarcodeTarget::Height(const std::string& text) { return device_.TextHeight(text); }
int PrinterBarcodeTarget::FontSize() { return device_.FontSize(); }
void PrinterBarcodeTarget::SetFontSize(int points) { device_.SetFontSize(points); }

// ---- renderer

PrinterBarcode::PrinterBarcode(bool pixelDriver, int printerDpi, int designDpi, bool standardInDots)
    : pixelDriver_(pixelDriver),
      printerDpi_(printerDpi),
      designDpi_(designDpi > 0 ? designDpi : printerDpi),
      standardInDots_(standardInDots) {}

float PrinterBarcode::DigitGapUnit() const { return standardInDots_ ? float(printerDpi_ / 2540.0) : 1.0f; }

float PrinterBarcode::TextGapOf(float textGapMm) const {
  return float(Length_ToPrinterUnits(float(double(textGapMm) * 100), pixelDriver_, printerDpi_));
}

float PrinterBarcode::SetModuleWidths(int code, double ratio, float narrowMil) {
  if (!pixelDriver_) return BarcodeEngine::SetModuleWidths(code, ratio, narrowMil);
  // Whole dots: the narrow module snapped to the design resolution (never
  // below one dot, so a bar never vanishes), the wider classes rounded from
  // the rounded class 2.
  std::int32_t dots = PrintUnits_SnapToDots(narrowMil, designDpi_);
  if (dots < 1 && narrowMil > 0) dots = 1;
  const double r = Barcode_LimitRatio(code, ratio);
  ElementWidths w;
  w.width[0] = float(dots);
  w.width[1] = float(std::round(dots * r));
  w.width[2] = float(std::round(double(w.width[1]) * 3 / 2));
  w.width[3] = float(std::round(double(w.width[1]) * 2));
  SetElementWidths(w);
  return w.width[3];
}

}  // namespace kv
