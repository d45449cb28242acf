#include "label_draw/preview_renderer.h"

#include <algorithm>
#include <cmath>

#include "label_draw/label_redraw.h"
#include "label_draw/object_drawers.h"
#include "model/app_services.h"
#include "render/canvas_style.h"

namespace kv {

namespace {

// A label size from a damaged file must not ask for an absurd canvas.
constexpr std::int64_t kMaxPreviewPixels = std::int64_t(1) << 25;

void DrawOutline(gdi::Canvas& canvas, const LabelPage& page, double w, double h, double zoom) {
  CanvasStyle style;
  style.penStyle = 1;
  style.penWidth = 0;
  style.brushStyle = page.hatchStyle;
  style.fillColour = page.hatchStyle == 1 ? page.backgroundColour : page.hatchColour;
  style.textBackColour = page.backgroundColour;
  if (page.shape >= 1 && page.shape <= 3) style.penColour = page.backgroundColour;
  Canvas_ApplyStyle(&canvas, style);
  const std::int32_t W = Coord_Truncate(w), H = Coord_Truncate(h);
  switch (page.shape) {
    case 0: {
      // Filled without a border.
      canvas.SetPenStyle(0);
      canvas.Rectangle(0, 0, W, H);
      break;
    }
    case 1: canvas.Ellipse(0, 0, W, H); break;
    case 2: {
      const int corner = Coord_Truncate(Units_Convert(page.cornerAngle, 3) * zoom);
      canvas.RoundRect(0, 0, W, H, corner, corner);
      break;
    }
    case 3: {
      const std::array<std::int32_t, 8> v = LabelEditor::DiamondVertices(0, 0, float(w), float(h));
      canvas.Polygon({{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}});
      break;
    }
    default: break;  // another shape leaves the background
  }
}

}  // namespace

Bytes Preview_RenderLabel(const DesignView& view, gdi::Canvas& canvas, int shownWidth, int shownHeight) {
  const LabelPage& page = view.page;
  const double w = std::isfinite(page.width) ? std::max(0.0, double(page.width) * 100.0) : 0.0;
  const double h = std::isfinite(page.height) ? std::max(0.0, double(page.height) * 100.0) : 0.0;
  canvas.SetUnit(gdi::kUnitHundredthMm);
  // A label larger than it is shown is drawn scaled down into that size (never
  // up): the preview shows the whole label, and a larger one, an absurd page
  // included, costs no more than the size shown.
  const double maxWidth = std::clamp(shownWidth, 1, kMaxPreviewSide);
  const double maxHeight = std::clamp(shownHeight, 1, kMaxPreviewSide);
  const double fullWidth = std::max(1.0, w * 96.0 / 2540.0), fullHeight = std::max(1.0, h * 96.0 / 2540.0);
  const double fit = std::min({1.0, maxWidth / fullWidth, maxHeight / fullHeight});
  std::int64_t pw = std::clamp<std::int64_t>(std::llround(fullWidth * fit), 1, std::int64_t(maxWidth));
  std::int64_t ph = std::clamp<std::int64_t>(std::llround(fullHeight * fit), 1, std::int64_t(maxHeight));
  if (pw * ph > kMaxPreviewPixels) ph = std::max<std::int64_t>(1, kMaxPreviewPixels / pw);
  // Made in the background colour: a large label's picture is filled once.
  if (!canvas.Resize(int(pw), int(ph), kPreviewBackground)) canvas.Clear(kPreviewBackground);
  DrawOutline(canvas, page, w * fit, h * fit, fit);

  DesignCanvases& scratch = Design_Canvases();
  DrawContext context;
  context.view = &view;
  context.target = &canvas;
  context.paragraph = &scratch.paragraph;
  context.textArt = &scratch.textArt;
  context.zoom = fit;
  context.preview = true;
  context.paragraphEditorShown = Redraw_Services().ParagraphEditorVisible();
  context.paragraphLineHeight = nullptr;

  const int count = view.objects.Count();
  for (int i = 1; i <= count; ++i) {
    const LabelObject* object = view.objects.At(i);
    // As printed: no data source icons.
    if (!object || object->hidden || object->body.kind == kKindDataSource) continue;
    const std::array<float, 2> a = Mapping_Apply(context, *object->body.points.At(1));
    const std::array<float, 2> b = Mapping_Apply(context, *object->body.points.At(2));
    Object_Draw(context, object->body, i, {a[0], a[1], b[0], b[1]});
  }
  return canvas.PictureBmp();
}

}  // namespace kv
