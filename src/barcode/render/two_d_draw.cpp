#include "barcode/render/two_d_draw.h"

#include "barcode/render/barcode_drawers.h"
#include "barcode/render/two_d_layout.h"
#include "platform/gdi/canvas.h"
#include "render/canvas_target.h"

namespace kv {

namespace {

Barcode2DSettings SymbolOf(int code, float moduleWidth, int rotation, Colour bar, Colour background) {
  Barcode2DSettings bc;
  bc.symbology = code;
  bc.moduleWidth = moduleWidth;
  bc.rotation = rotation;
  bc.moduleColour = bar;
  bc.backgroundColour = background;
  return bc;
}

void DrawOnCanvas(gdi::Canvas& canvas, const Barcode2DSettings& bc, const std::vector<std::string>& rows, float left,
                  float top, float right, float bottom, double zoom) {
  CanvasTarget target(canvas);
  const DrawFrame frame{target, zoom, nullptr, 0, nullptr};
  Barcode2D_Draw(frame, bc, rows, {left, top, right, bottom}, Barcode2D_ModuleSize(bc.moduleWidth, zoom));
}

}  // namespace

void Barcode2D_DrawPdf417Rows(gdi::Canvas& canvas, const std::vector<std::string>& rows, float moduleWidth,
                              int rowHeightRatio, int rotation, float left, float top, float right, float bottom,
                              Colour barColour, Colour backgroundColour, double zoom) {
  Barcode2DSettings bc = SymbolOf(kSymbologyPdf417, moduleWidth, rotation, barColour, backgroundColour);
  bc.pdf417.rowHeight = rowHeightRatio;
  DrawOnCanvas(canvas, bc, rows, left, top, right, bottom, zoom);
}

void Barcode2D_DrawQrCodeModules(gdi::Canvas& canvas, const std::vector<std::string>& rows, float moduleWidth,
                                 int rotation, float left, float top, float right, float bottom, Colour barColour,
                                 Colour backgroundColour, double zoom) {
  DrawOnCanvas(canvas, SymbolOf(kSymbologyQrCode, moduleWidth, rotation, barColour, backgroundColour), rows, left,
               top, right, bottom, zoom);
}

void Barcode2D_DrawDataMatrixModules(gdi::Canvas& canvas, const std::vector<std::string>& rows, float moduleWidth,
                                     int rotation, float left, float top, float right, float bottom,
                                     Colour barColour, Colour backgroundColour, double zoom) {
  DrawOnCanvas(canvas, SymbolOf(kSymbologyDataMatrix, moduleWidth, rotation, barColour, backgroundColour), rows,
               left, top, right, bottom, zoom);
}

void Barcode2D_DrawHexagon(gdi::Canvas& canvas, float x, float y, float halfWidth, float halfHeight, int rotation) {
  const auto corners = MaxiCode_Hexagon(x, y, halfWidth, halfHeight, rotation);
  std::vector<gdi::Point> points;
  for (const IntPoint& p : corners) points.push_back({p.x, p.y});
  canvas.Polygon(points);
}

void Barcode2D_DrawMaxiCode(gdi::Canvas& canvas, const std::vector<std::string>& rows, float hexagonWidth,
                            int rotation, float left, float top, float right, float bottom, Colour barColour,
                            Colour backgroundColour, double zoom) {
  DrawOnCanvas(canvas, SymbolOf(kSymbologyMaxiCode, hexagonWidth, rotation, barColour, backgroundColour), rows, left,
               top, right, bottom, zoom);
}

void Barcode2D_DrawFailureFrame(gdi::Canvas& canvas, float left, float top, float right, float bottom) {
  Barcode_DrawFailureFrame(canvas, {left, top, right, bottom});
}

}  // namespace kv
