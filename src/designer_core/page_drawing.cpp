#include <memory>

#include "designer_core/page_drawing.h"

#include "designer_core/page_view.h"
#include "interaction/redraw_services.h"
#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "model/global_state.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/hatch_patterns.h"
#include "render/canvas_style.h"
#include "model/design_view.h"

namespace kv {

namespace {

// The hatch of a label-page code; codes past 7 name patterns the canvas
// draws with the nearest of its six hatches.
int HatchOf(int code) {
  switch (code) {
    case 2: return gdi::kHsBDiagonal;
    case 3: return gdi::kHsCross;
    case 4: return gdi::kHsDiagCross;
    case 5: return gdi::kHsFDiagonal;
    case 6: return gdi::kHsHorizontal;
    case 7: return gdi::kHsVertical;
    // Codes 10..55 have pattern cells of their own, drawn alike everywhere.
    default: return gdi::Hatch_HasPattern(code) ? code : gdi::kHsDiagCross;
  }
}

void DrawShape(gdi::Canvas& c, int shape, int x0, int y0, int x1, int y1, int corner) {
  switch (shape) {
    case kShapeRectangle: c.Rectangle(x0, y0, x1, y1); break;
    case kShapeEllipse: c.Ellipse(x0, y0, x1, y1); break;
    case kShapeRoundedRectangle: c.RoundRect(x0, y0, x1, y1, corner, corner); break;
    case kShapeDiamond:
      c.Polygon({{(x0 + x1) / 2, y0}, {x1, (y0 + y1) / 2}, {(x0 + x1) / 2, y1}, {x0, (y0 + y1) / 2}});
      break;
    default: break;
  }
}

// What the redraw asks of the page view.
class PageViewServices : public InteractionRedrawServices {
 public:
  explicit PageViewServices(LabelDocument& doc) : InteractionRedrawServices(doc) {}
  void DrawLabelOutline(gdi::Canvas& work, const DesignView&) override {
    work.Clear(state().pageView.canvasBackground);
    PageView_DrawLabelPage(doc_, work);
  }
  std::array<float, 2> GetScrollOrigin() override { return PageView::GetScrollOrigin(); }
};

}  // namespace

void PageView_DrawLabelPage(LabelDocument& doc, gdi::Canvas& canvas) {
  const GlobalState& s = state();
  if (!doc.labelOpen || doc.viewZoom <= 0) return;
  const LabelOutline o = Outline_Compute(doc);
  const int x0 = static_cast<int>(o.box[0]), y0 = static_cast<int>(o.box[1]);
  const int x1 = static_cast<int>(o.box[2]), y1 = static_cast<int>(o.box[3]);
  const int dx = static_cast<int>(o.shadow[0]), dy = static_cast<int>(o.shadow[1]);
  const int corner = static_cast<int>(o.corner);
  const LabelPage& page = doc.labelPage;
  canvas.SetUnit(gdi::kUnitHundredthMm);
  // From the default style: what the canvas last drew (an object's wide pen
  // or mix mode) does not reach the page.
  Canvas_ApplyStyle(&canvas, CanvasStyle{});
  // Shadow first, a fixed distance of screen at every zoom, without a border.
  canvas.SetPenStyle(0);
  canvas.SetBrushStyle(1);
  canvas.SetFillColour(s.pageView.shadowColour);
  DrawShape(canvas, page.shape, x0 + dx, y0 + dy, x1 + dx, y1 + dy, corner);
  // The page: a plain fill, or the hatch in its colour over the background;
  // its outline black with page lines on, else in the background colour.
  canvas.SetPenStyle(1);
  canvas.SetPenColour(o.pageLines ? 0x000000 : page.backgroundColour);
  canvas.SetFillColour(page.backgroundColour);
  if (page.hatchStyle != 1 && page.hatchColour != kNoColour) {
    DrawShape(canvas, page.shape, x0, y0, x1, y1, corner);
    canvas.Dc().SetBkColor(page.backgroundColour);
    canvas.Dc().SetBkMode(gdi::kOpaque);
    canvas.Dc().SelectBrush(gdi::Brush_Hatch(HatchOf(page.hatchStyle), page.hatchColour));
  }
  DrawShape(canvas, page.shape, x0, y0, x1, y1, corner);
  canvas.SetBrushStyle(1);
}

void PageView_InstallRedrawServices(LabelDocument& doc) {
  static std::unique_ptr<PageViewServices> services;
  services = std::make_unique<PageViewServices>(doc);
  Redraw_SetServices(services.get());
}

}  // namespace kv
