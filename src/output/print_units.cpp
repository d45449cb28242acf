#include "output/print_units.h"

#include <algorithm>
#include <cmath>

#include "model/global_state.h"

namespace kv {

int PrintUnits_Dpi() {
  const GlobalState& s = state();
  return s.printEngine.printerDpi > 0 ? s.printEngine.printerDpi : s.printerResolution;
}

bool PrintUnits_PixelDriver() { return state().printSettings.pixelDriver; }

std::int32_t PrintUnits_ToDevice(double hundredthMm) {
  // Lengths from a damaged file are held to 10 km before any conversion to an integer.
  constexpr double kLimit = 1e9;
  const double v = std::isnan(hundredthMm) ? 0.0 : std::clamp(hundredthMm, -kLimit, kLimit);
  return Length_ToPrinterUnits(v, PrintUnits_PixelDriver(), std::clamp(PrintUnits_Dpi(), 0, 100000));
}

float PrintUnits_FromDevice(float units, bool pixelDriver, int dpi) {
  if (!pixelDriver) return units;
  if (dpi <= 0) return 0;
  return float(std::round(double(units) / (dpi / 25.4) * 100));
}

float PrintUnits_FromDevice(float units) {
  return PrintUnits_FromDevice(units, PrintUnits_PixelDriver(), PrintUnits_Dpi());
}

std::int32_t PrintUnits_SnapToDots(float mil) {
  if (!PrintUnits_PixelDriver()) return std::int32_t(std::trunc(mil));
  const int design = state().printSettings.designResolution > 0 ? state().printSettings.designResolution
                                                                : PrintUnits_Dpi();
  return PrintUnits_SnapToDots(mil, design);
}

namespace PrintEngine {

namespace {

template <typename Out>
void Convert(const List<LabelPoint>& points, float dx, float dy, Out&& out) {
  for (const LabelPoint& p : points.Items())
    out(PrintUnits_ToDevice(double(p.x) + dx), PrintUnits_ToDevice(double(p.y) + dy));
}

}  // namespace

void PointsToDeviceA(List<LabelPoint>& points, float dx, float dy) {
  List<LabelPoint> converted;
  Convert(points, dx, dy, [&](std::int32_t x, std::int32_t y) { converted.Append(LabelPoint{float(x), float(y)}); });
  points = std::move(converted);
}

int PointsToDeviceB(const List<LabelPoint>& points, std::vector<std::int32_t>& out, float dx, float dy) {
  out.clear();
  Convert(points, dx, dy, [&](std::int32_t x, std::int32_t y) {
    out.push_back(x);
    out.push_back(y);
  });
  return 1;
}

int PointsToIntegers(const List<LabelPoint>& points, std::vector<std::int32_t>& out) {
  out.clear();
  for (const LabelPoint& p : points.Items()) {
    out.push_back(std::int32_t(std::trunc(p.x)));
    out.push_back(std::int32_t(std::trunc(p.y)));
  }
  return 1;
}

}  // namespace PrintEngine

}  // namespace kv
