// The barcode service's sizing of a linear barcode, kept apart from the text
// layout (the two measuring interfaces share a name).
#pragma once

#include "barcode/render/barcode_engine.h"
#include "model/label_document.h"

namespace kv {

// Fits the narrow module to the box's length along the bars (fit) and sets
// the second point from the pattern's length; a second point at 0 gets the
// standard bar height.
void BarcodeFit_Compute(LabelDocument& doc, BarcodeSettings& settings, LabelPoint& first, LabelPoint& second, bool fit);

// The print settings' dots: driver, printer and design resolutions.
PrintResolution BarcodeFit_PrintResolution(LabelDocument& doc);
// The printer-dot snap of a module width (unchanged under the standard driver).
float BarcodeFit_SnapToDots(LabelDocument& doc, float moduleWidth);
// One printer dot in mil under the design resolution of the print settings.
float BarcodeFit_DotPitch(LabelDocument& doc);

// The smallest module width of a two-dimensional barcode: one printer dot
// under the pixel driver, else 5 mil (the module width spinner's floor).
float Barcode2D_MinModuleWidth(LabelDocument& doc);
// The module width of a two-dimensional barcode from a box: its extent along
// the rows over the modules per row (Barcode2D_RowModules), in mil to three
// decimals, snapped to printer dots and kept within the module bounds. 0 and
// nothing changed when the rows hold no module yet (never for MaxiCode).
int Barcode2D_ModuleFromBoxWidth(LabelDocument& doc, Barcode2DSettings& settings, float x1, float y1, float x2, float y2);
// Derives the module width from the box and refits the box to whole modules
// from its first corner; 0 and both unchanged when no width can be derived
// or the stored rows are not the symbol of the current data.
int Barcode2D_FitBox(LabelDocument& doc, Barcode2DSettings& settings, LabelPoint& first, LabelPoint& second);

}  // namespace kv
