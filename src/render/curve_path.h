// The smoothed path of a curve object, one rule for the design canvas, the
// hit tests and the printed and previewed label.
#pragma once

#include "model/common_records.h"
#include "model/list.h"

namespace kv {

// The smoothed path of three or more points: interior points repeated four
// times, then floor(200 / roughness) averaging passes (none for a roughness
// of 0 or less). Fewer than three points come back unchanged.
List<LabelPoint> Curve_SmoothPath(const List<LabelPoint>& points, int roughness);

}  // namespace kv
