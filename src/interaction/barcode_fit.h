// The barcode service's sizing of a linear barcode, kept apart from the text
// layout (the two measuring interfaces share a name).
#pragma once

#include "model/global_state.h"

namespace kv {

// Fits the narrow module to the box's length along the bars (fit) and sets
// the second point from the pattern's length; a second point at 0 gets the
// standard bar height.
void BarcodeFit_Compute(BarcodeSettings& settings, LabelPoint& first, LabelPoint& second, bool fit);

// The printer-dot snap of a module width (unchanged under the standard driver).
float BarcodeFit_SnapToDots(float moduleWidth);

}  // namespace kv
