/*
 * Converts lengths between hundredths of a millimetre and printer units. The standard driver's
 * units are already hundredths, so only the pixel driver needs a resolution, and its rounding
 * means a round trip may not return the exact start value.
 */
#include "output/print_units.h"

#include <algorithm>
#include <cmath>

namespace kv {

PrintUnits PrintUnits_Of(const JobLabel& job) {
  return {job.settings.pixelDriver, job.printerDpi, job.settings.designResolution};
}

std::int32_t PrintUnits::ToDevice(double hundredthMm) const {
  // Lengths from a damaged file are held to 10 km before any conversion to an integer.
  constexpr double kLimit = 1e9;
  // NaN is replaced first because clamp would let it through, and converting it to an integer is
  // undefined.
  const double v = std::isnan(hundredthMm) ? 0.0 : std::clamp(hundredthMm, -kLimit, kLimit);
  return Length_ToPrinterUnits(v, pixelDriver, std::clamp(dpi, 0, 100000));
}

float PrintUnits_FromDevice(float units, bool pixelDriver, int dpi) {
  if (!pixelDriver) return units;
  // Without a resolution there is nothing to divide by, so the length becomes 0.
  if (dpi <= 0) return 0;
  // At 254 dpi a millimetre holds 10 dots, so 50 dots give 50 / 10 x 100 = 500.
  return float(std::round(double(units) / (dpi / 25.4) * 100));
}

float PrintUnits::FromDevice(float units) const { return PrintUnits_FromDevice(units, pixelDriver, dpi); }

std::int32_t PrintUnits::SnapToDots(float mil) const {
  if (!pixelDriver) return std::int32_t(std::trunc(mil));
  return PrintUnits_SnapToDots(mil, designDpi > 0 ? designDpi : dpi);
}

namespace PrintEngine {

namespace {

template <typename Out>
void Convert(const PrintUnits& units, const List<LabelPoint>& points, float dx, float dy, Out&& out) {
  for (const LabelPoint& p : points.Items()) out(units.ToDevice(double(p.x) + dx), units.ToDevice(double(p.y) + dy));
}

}  // namespace

}  // namespace PrintEngine

}  // namespace kv
