// Two-dimensional symbols on a canvas: module rows (an object's stored
// encoding) drawn into the object's box at a zoom (canvas units per
// hundredth of a millimetre) by the one 2-D drawer (barcode_drawers.h),
// which styles the canvas itself: a solid brush in the bar colour, hollow
// when the bar colour is none.
#pragma once

#include <string>
#include <vector>

#include "model/common_records.h"

namespace kv {

namespace gdi {
class Canvas;
}

void Barcode2D_DrawPdf417Rows(gdi::Canvas& canvas, const std::vector<std::string>& rows, float moduleWidth,
                              int rowHeightRatio, int rotation, float left, float top, float right, float bottom,
                              Colour barColour, Colour backgroundColour, double zoom);
void Barcode2D_DrawQrCodeModules(gdi::Canvas& canvas, const std::vector<std::string>& rows, float moduleWidth,
                                 int rotation, float left, float top, float right, float bottom, Colour barColour,
                                 Colour backgroundColour, double zoom);
void Barcode2D_DrawDataMatrixModules(gdi::Canvas& canvas, const std::vector<std::string>& rows, float moduleWidth,
                                     int rotation, float left, float top, float right, float bottom,
                                     Colour barColour, Colour backgroundColour, double zoom);
// Leaves a solid pen one hexagon wide and a hollow brush on the canvas.
void Barcode2D_DrawMaxiCode(gdi::Canvas& canvas, const std::vector<std::string>& rows, float hexagonWidth,
                            int rotation, float left, float top, float right, float bottom, Colour barColour,
                            Colour backgroundColour, double zoom);
void Barcode2D_DrawHexagon(gdi::Canvas& canvas, float x, float y, float halfWidth, float halfHeight, int rotation);

// The frame of a symbol that could not be encoded: red box, crossed
// diagonals and "不能生成条码" centred near the top. Drawn in place of any
// earlier symbol, for every two-dimensional code.
void Barcode2D_DrawFailureFrame(gdi::Canvas& canvas, float left, float top, float right, float bottom);

}  // namespace kv
