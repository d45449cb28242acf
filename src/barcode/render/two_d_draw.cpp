#include "barcode/render/two_d_draw.h"

#include <cmath>

#include "barcode/render/two_d_layout.h"
#include "model/translation.h"
#include "platform/gdi/canvas.h"
#include "platform/saturate.h"
#include "platform/text.h"
#include "render/canvas_style.h"

namespace kv {

namespace {

// Largest zoom the drawers scale by; a damaged value is clamped.
constexpr double kMaxZoom = 100.0;

float ModuleSize(float moduleWidth, double zoom) {
  if (!(zoom > 0)) zoom = 1.0;
  if (zoom > kMaxZoom) zoom = kMaxZoom;
  return float(double(TwoD_ClampModule(moduleWidth)) * 2.54 * zoom);
}

void FillBackground(gdi::Canvas& canvas, float left, float top, float right, float bottom, Colour bar,
                    Colour background) {
  if (background == kNoColour) return;
  canvas.SetFillColour(background);
  canvas.FillRect(Saturate32(left), Saturate32(top), Saturate32(right), Saturate32(bottom));
  canvas.SetFillColour(bar);
}

void DrawRuns(gdi::Canvas& canvas, const std::vector<std::string>& rows, float m, float h, int rotation, float left,
              float top, float right, float bottom, Colour bar, Colour background) {
  FillBackground(canvas, left, top, right, bottom, bar, background);
  for (const IntRect& r : TwoD_RunRects(rows, m, h, rotation, left, top, right, bottom))
    canvas.FillRect(r.x1, r.y1, r.x2, r.y2);
}

}  // namespace

void Barcode2D_DrawPdf417Rows(gdi::Canvas& canvas, const std::vector<std::string>& rows, float moduleWidth,
                              int rowHeightRatio, int rotation, float left, float top, float right, float bottom,
                              Colour barColour, Colour backgroundColour, double zoom) {
  const float m = ModuleSize(moduleWidth, zoom);
  const int ratio = rowHeightRatio < 1 ? 1 : rowHeightRatio > 10 ? 10 : rowHeightRatio;
  DrawRuns(canvas, rows, m, m * float(ratio), rotation, left, top, right, bottom, barColour, backgroundColour);
}

void Barcode2D_DrawQrCodeModules(gdi::Canvas& canvas, const std::vector<std::string>& rows, float moduleWidth,
                                 int rotation, float left, float top, float right, float bottom, Colour barColour,
                                 Colour backgroundColour, double zoom) {
  const float m = ModuleSize(moduleWidth, zoom);
  DrawRuns(canvas, rows, m, m, rotation, left, top, right, bottom, barColour, backgroundColour);
}

void Barcode2D_DrawDataMatrixModules(gdi::Canvas& canvas, const std::vector<std::string>& rows, float moduleWidth,
                                     int rotation, float left, float top, float right, float bottom,
                                     Colour barColour, Colour backgroundColour, double zoom) {
  Barcode2D_DrawQrCodeModules(canvas, rows, moduleWidth, rotation, left, top, right, bottom, barColour,
                              backgroundColour, zoom);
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
  const float w = ModuleSize(hexagonWidth, zoom);
  canvas.SetPenColour(barColour);
  canvas.SetPenWidth(0);
  canvas.SetPenStyle(0);
  FillBackground(canvas, left, top, right, bottom, barColour, backgroundColour);
  const MaxiCodeLayout layout = MaxiCode_Layout(rows, w, rotation, left, top, right, bottom);
  for (const auto& hexagon : layout.hexagons) {
    std::vector<gdi::Point> points;
    for (const IntPoint& p : hexagon) points.push_back({p.x, p.y});
    canvas.Polygon(points);
  }
  canvas.SetPenStyle(1);
  canvas.SetPenWidth(layout.ringPenWidth);
  canvas.SetBrushStyle(0);
  for (const IntRect& r : layout.rings) canvas.Ellipse(r.x1, r.y1, r.x2, r.y2);
}

void Barcode2D_DrawFailureFrame(gdi::Canvas& canvas, float left, float top, float right, float bottom) {
  CanvasStyle style;
  style.brushStyle = 0;
  style.textColour = 0x0000FF;
  Canvas_ApplyStyle(&canvas, style);
  const int l = Saturate32(left), t = Saturate32(top), r = Saturate32(right), b = Saturate32(bottom);
  canvas.Rectangle(l, t, r, b);
  canvas.Line(l, t, r, b);
  canvas.Line(l, b, r, t);
  const Text text = Lang_Translate(Text_Utf8ToGbk("不能生成条码"));
  const int w = canvas.TextWidth(text), h = canvas.TextHeight(text);
  canvas.Text(Saturate32(left + (double(right) - left - w) / 2), Saturate32(top + h / 2.0), text);
}

}  // namespace kv
