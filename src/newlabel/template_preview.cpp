#include "newlabel/template_preview.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <new>

#include "model/app_services.h"
#include "model/ui_service.h"
#include "model/job_label.h"
#include "output/drawing_surface.h"
#include "output/label_context.h"
#include "output/label_engine.h"
#include "platform/gdi/gdi.h"
#include "platform/paths.h"
#include "storage/stored_label.h"
#include "storage/label_store.h"

namespace kv {

namespace {

// The highest resolution a preview is drawn at (before it is scaled down).
constexpr int kMaxPreviewDpi = 1800;
constexpr int kOversample = 3;

// Paints what lies outside the label's shape in the preview background, so a
// round or diamond label shows its outline as the paper would.
void MaskShape(QImage& image, const LabelPage& page, int dpi) {
  if (page.shape == kShapeRectangle) return;
  const QRectF box(0, 0, image.width(), image.height());
  QPainterPath shape;
  switch (page.shape) {
    case kShapeEllipse: shape.addEllipse(box); break;
    case kShapeRoundedRectangle: {
      const double corner = Units_Convert(page.cornerAngle, 3) / 100.0 * dpi / 25.4 / 2;
      shape.addRoundedRect(box, corner, corner);
      break;
    }
    case kShapeDiamond: {
      const QPointF v[] = {{box.center().x(), 0}, {box.right(), box.center().y()}, {box.center().x(), box.bottom()},
                           {0, box.center().y()}};
      shape.addPolygon(QPolygonF({v[0], v[1], v[2], v[3], v[0]}));
      break;
    }
    default: return;
  }
  QPainterPath outside;
  outside.addRect(box);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(outside.subtracted(shape), QColor::fromRgb(gdi::Colour_ToRgb(kPreviewBackground)));
}

}  // namespace

TemplatePreview Template_Preview(LabelDocument& doc, std::string path, int shownWidth, int shownHeight) {
  TemplatePreview out;
  StoredLabel stored;
  std::int32_t protectedFlag = 0;
  if (!LabelStore().ReadDocument(doc, path, stored, protectedFlag, 1)) return out;
  out.loaded = true;
  if (protectedFlag) {
    out.isProtected = true;
    return out;
  }
  out.page = stored.page;
  out.settings = stored.printSettings;
  if (shownWidth <= 0 || shownHeight <= 0) return out;
  // The label as it prints, at the resolution that fits it whole into the
  // shown canvas: the print engine's drawing on a picture of that size.
  const double width = double(stored.page.width), height = double(stored.page.height);
  if (!(width > 0) || !(height > 0)) return out;
  // It is drawn at three times that resolution and scaled down smoothly: a
  // printer's hard-edged small characters at a screen's resolution would
  // run together.
  const double fit = std::min(shownWidth * 25.4 / width, shownHeight * 25.4 / height);
  const int dpi = int(std::clamp(std::floor(fit * kOversample), 1.0, double(kMaxPreviewDpi)));
  const int w = std::clamp(Picture_MmToDots(width * 100, dpi), 1, shownWidth * kOversample);
  const int h = std::clamp(Picture_MmToDots(height * 100, dpi), 1, shownHeight * kOversample);
  const QSize shown(std::clamp(int(std::lround(double(w) / kOversample)), 1, shownWidth),
                    std::clamp(int(std::lround(double(h) / kOversample)), 1, shownHeight));
  try {
    DrawingSurface target(w, h, dpi, stored.printSettings.pixelDriver);
    if (!target.IsOpen()) return out;
    JobLabel job{stored.objects, stored.page, stored.printSettings};
    // A linked picture's relative path resolves against the template's
    // folder, as it does once the template is opened.
    job.folder = Paths_Directory(path);
    job.printerDpi = dpi;
    bool pictureErrorShown = true;  // a preview tells of no missing picture
    job.pictureErrorShown = &pictureErrorShown;
    job.messageTitle = Ui_AppTitle();
    LabelContext label;
    label.job = &job;
    label.target = &target;
    label.design = true;
    target.Clear(stored.page.backgroundColour);
    PrintEngine::PrintLabel(label);
    QImage drawn = target.Image().copy();
    MaskShape(drawn, stored.page, dpi);
    out.picture = drawn.size() == shown ? drawn : drawn.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  } catch (const std::bad_alloc&) {
    out.picture = QImage();  // too large to draw: no picture
  }
  return out;
}

}  // namespace kv
