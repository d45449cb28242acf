// The drawers of the two barcode kinds over a drawing target
// (render/draw_target.h), one for each kind and every output: the design
// canvas's redraw and the template preview (label_draw/object_drawers.h),
// the label output engine (printer, preview, label picture) and the barcode
// picture export call them. What only one output does around them (the
// design canvas's 2-D rendering cache and marks of variable data; the job
// told of a symbol its data does not give) is the caller's.
#pragma once

#include <string>
#include <vector>

#include "barcode/render/barcode_engine.h"
#include "platform/gdi/canvas.h"
#include "render/draw_frame.h"

namespace kv {

// A linear barcode object's symbol with data as its text in the box (target
// units; the edge along the bars is replaced by the measured length), laid
// out by the engine of the target's units: a BarcodeEngine at the frame's
// zoom on a canvas, a PrinterBarcode's on a printer. Every symbol starts and
// leaves the target's text upright. False when data gives no bars.
bool Barcode_Draw(const DrawFrame& frame, BarcodeEngine& engine, const BarcodeSettings& settings, const Text& data,
                  const Box& box);

// One module of a 2-D symbol in target units: the module width in mil
// (clamped) times 2.54 hundredths of a millimetre, times the zoom (a zoom
// that is not positive counts as 1, one above 100 as 100).
float Barcode2D_ModuleSize(float moduleMil, double zoom);

// A 2-D object's symbol from its module rows in the box (target units):
// runs (PDF417, MicroPDF417, QR Code, Data Matrix; a PDF417 row is its row
// height ratio of modules high) or hexagons and rings (MaxiCode) in the
// module colour, over the background colour where both are set; a module
// colour of none draws no modules. module: one module in target units
// (Barcode2D_ModuleSize, or whole dots on a pixel-driver printer). Other
// symbologies draw nothing. Leaves the brush in the module colour, hollow
// after a MaxiCode.
void Barcode2D_Draw(const DrawFrame& f, const Barcode2DSettings& bc, const std::vector<std::string>& rows,
                    const Box& b, float module);

// The design canvas's frame of a symbol that could not be encoded, drawn
// instead of it: red crossed box and "不能生成条码" centred near the top.
void Barcode_DrawFailureFrame(gdi::Canvas& canvas, const Box& box);

}  // namespace kv
