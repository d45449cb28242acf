// The drawing style of an output target: set for the printer (pen widths in
// its units) or for a canvas, by the label engine and by each kind drawer.
#pragma once

#include "output/output_target.h"
#include "output/print_units.h"
#include "render/canvas_style.h"

namespace kv {

namespace PrintEngine {

// Style setters: every item not given takes its default; a given pen width
// is in design pixels (converted to hundredths of a millimetre, and on the
// printer to its units).
void SetPrinterDrawStyle(OutputTarget& printer, const PrintUnits& units, const CanvasStyle& style = {});
void SetCanvasDrawStyle(OutputTarget& canvas, const CanvasStyle& style = {});
// The style either setter writes: printer units when printer is given.
OutputStyle ResolveDrawStyle(const CanvasStyle& style, const PrintUnits* printer);

}  // namespace PrintEngine

}  // namespace kv
