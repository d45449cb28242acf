// A 2-D symbol drawn on a design canvas the way the redraw draws it: the one
// 2-D drawer on the canvas's target at a zoom, the module from the module
// width at that zoom.
#pragma once

#include <string>
#include <vector>

#include "barcode/render/barcode_drawers.h"
#include "platform/gdi/canvas.h"
#include "render/canvas_target.h"
#include "render/draw_target.h"

namespace kv::test {

inline void DrawSymbol(gdi::Canvas& canvas, int symbology, const std::vector<std::string>& rows, float moduleWidth,
                       int rotation, float left, float top, float right, float bottom, Colour bar,
                       Colour background, double zoom, int pdf417RowHeight = 0) {
  Barcode2DSettings bc;
  bc.symbology = symbology;
  bc.moduleWidth = moduleWidth;
  bc.rotation = rotation;
  bc.moduleColour = bar;
  bc.backgroundColour = background;
  if (pdf417RowHeight) bc.pdf417.rowHeight = pdf417RowHeight;
  CanvasTarget target(canvas);
  const DrawFrame frame{target, zoom, nullptr, 0, nullptr};
  Barcode2D_Draw(frame, bc, rows, {left, top, right, bottom}, Barcode2D_ModuleSize(bc.moduleWidth, zoom));
}

}  // namespace kv::test
