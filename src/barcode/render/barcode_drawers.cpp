/*
 * Puts linear and two-dimensional symbols on a drawing target, resolving each style through the
 * frame's transform before anything is drawn. Linear symbols are left to the engine, while module
 * rows become either merged rectangles or, for MaxiCode, hexagons and rings. The 2-D path sets the
 * brush first, and the later fills and the MaxiCode branch depend on that style.
 */
#include "barcode/render/barcode_drawers.h"

#include <algorithm>

#include "barcode/render/two_d_layout.h"
#include "model/translation.h"
#include "platform/saturate.h"
#include "platform/text.h"
#include "render/canvas_style.h"
#include "render/canvas_target.h"

// Styles are written with designated initialisers; members left out keep
// their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kv {

namespace {

// Largest zoom a 2-D module is scaled by; a damaged value is clamped.
constexpr double kMaxModuleZoom = 100.0;

void ApplyFrameStyle(const DrawFrame& f, const CanvasStyle& style) {
  f.target.SetStyle(CanvasStyle_Resolve(style, f.toTarget));
}

// Expects the style Barcode2D_Draw has just applied: its brush decides whether hexagons are
// filled, and its other members carry over into both styles set here.
void DrawMaxiCode(DrawTarget& t, const Barcode2DSettings& bc, const std::vector<std::string>& rows, const Box& b,
                  float module) {
  const bool filled = t.Style().brushType != 0;
  OutputStyle cells = t.Style();
  // Without a pen the hexagons keep their exact size; an outline would widen them into the gaps
  // between modules.
  cells.penType = 0;
  cells.penColour = bc.moduleColour;
  t.SetStyle(cells);
  const MaxiCodeLayout layout = MaxiCode_Layout(rows, module, bc.rotation, b[0], b[1], b[2], b[3]);
  if (filled)
    for (const auto& hexagon : layout.hexagons) {
      std::vector<gdi::Point> points;
      points.reserve(hexagon.size());
      for (const IntPoint& p : hexagon) points.push_back({p.x, p.y});
      t.Polygon(points);
    }
  OutputStyle rings = cells;
  rings.penType = bc.moduleColour != kNoColour ? 1 : 0;
  rings.penWidth = layout.ringPenWidth;
  // The rings are stroked with a hollow brush, since a filled outer ring would cover the ones
  // inside it.
  rings.brushType = 0;
  t.SetStyle(rings);
  for (const IntRect& r : layout.rings) t.Ellipse(r.x1, r.y1, r.x2, r.y2);
}

}  // namespace

bool Barcode_Draw(const DrawFrame& frame, BarcodeEngine& engine, const BarcodeSettings& settings, const Text& data,
                  const Box& box) {
  ApplyFrameStyle(frame, CanvasStyle{});
  BarcodeTarget& bars = frame.target.Barcodes();
  // A device keeps the text angle of the barcode before otherwise.
  bars.SetTextAngle(0);
  // The result is held so that the angle is reset even when the engine draws nothing.
  const bool drawn = engine.Draw(bars, settings, data, box[0], box[1], box[2], box[3]);
  bars.SetTextAngle(0);
  return drawn;
}

float Barcode2D_ModuleSize(float moduleMil, double zoom) {
  // Written as a negated test so that NaN also becomes 1. A module of 10 mil that the clamp leaves
  // alone gives 50.8 at zoom 2.
  if (!(zoom > 0)) zoom = 1.0;
  zoom = std::min(zoom, kMaxModuleZoom);
  return float(double(TwoD_ClampModule(moduleMil)) * 2.54 * zoom);
}

void Barcode2D_Draw(const DrawFrame& f, const Barcode2DSettings& bc, const std::vector<std::string>& rows,
                    const Box& b, float module) {
  const bool hasModules = bc.moduleColour != kNoColour;
  ApplyFrameStyle(f, CanvasStyle{.brushStyle = hasModules ? 1 : 0, .fillColour = bc.moduleColour});
  const int code = bc.symbology;
  // The range test relies on the 2-D symbology codes being consecutive. The style is already
  // applied by now, even for a code that draws nothing.
  if (code < kSymbologyPdf417 || code > kSymbologyMicroPdf417) return;
  DrawTarget& t = f.target;
  const bool ground = bc.backgroundColour != kNoColour && hasModules;
  const IntRect box{Saturate32(b[0]), Saturate32(b[1]), Saturate32(b[2]), Saturate32(b[3])};
  if (code == kSymbologyMaxiCode) {
    // Only the ground is filled here, with an empty rectangle list, because the hexagons are
    // polygons drawn afterwards.
    if (ground) t.FillRectsOnGround(box, bc.backgroundColour, {}, bc.moduleColour);
    DrawMaxiCode(t, bc, rows, b, module);
    return;
  }
  if (!hasModules) return;
  int ratio = 1;
  if (code == kSymbologyPdf417) ratio = bc.pdf417.rowHeight;
  if (code == kSymbologyMicroPdf417) ratio = bc.microPdf417.rowHeight;
  // Only the PDF417 kinds have rows taller than one module. A stored height of 0 counts as 1 and
  // 25 as 10, so a row never collapses or grows without bound.
  ratio = std::clamp(ratio, 1, 10);
  // The runs are built in storage the target lends, and their identity is passed on with the
  // rectangles to the fill.
  const TwoDKeptRuns& runs =
      TwoD_KeptRunRects(rows, module, module * float(ratio), bc.rotation, b[0], b[1], b[2], b[3], t.SymbolRuns());
  if (ground) t.FillKeptRectsOnGround(box, bc.backgroundColour, runs.rects, bc.moduleColour, runs.identity);
  else t.FillKeptRects(runs.rects, runs.identity);
}

void Barcode_DrawFailureFrame(gdi::Canvas& canvas, const Box& box) {
  Canvas_ApplyStyle(&canvas, CanvasStyle{.brushStyle = 0, .textColour = kMarkRed});
  CanvasTarget target(canvas);
  // The literal is converted from UTF-8 to GBK before the translation lookup.
  Draw_Placeholder(target, box, Lang_Translate(Text_Utf8ToGbk("不能生成条码")), NotePlace::kNearTop);
}

}  // namespace kv
