#include <cmath>

#include "label_draw/label_redraw.h"
#include "model/app_services.h"
#include "output/label_engine.h"
#include "output/print_units.h"

namespace kv {

namespace PrintEngine {

int TestPointInRectangle(int x, int y, const LabelPoint& p1, const LabelPoint& p2) {
  const double left = std::min(p1.x, p2.x) - 1e-7, right = std::max(p1.x, p2.x) + 1e-7;
  const double top = std::min(p1.y, p2.y) - 1e-7, bottom = std::max(p1.y, p2.y) + 1e-7;
  return (x >= left && x <= right && y >= top && y <= bottom) ? 0 : 0xFFFF;
}

int TestPointInEllipse(int x, int y, const LabelPoint& p1, const LabelPoint& p2) {
  const double dx = std::trunc(x - (double(p1.x) + (double(p2.x) - p1.x) / 2));
  const double dy = std::trunc(y - (double(p1.y) + (double(p2.y) - p1.y) / 2));
  const double a = std::trunc((double(p2.x) - p1.x) / 2), b = std::trunc((double(p2.y) - p1.y) / 2);
  // A flat ellipse holds no point off its axis (and no division by zero).
  if (a == 0 || b == 0) return (dx == 0 && a == 0 && std::fabs(dy) <= std::fabs(b)) ||
                                        (dy == 0 && b == 0 && std::fabs(dx) <= std::fabs(a))
                                    ? 2
                                    : 0xFFFF;
  return dx * dx / (a * a) + dy * dy / (b * b) - 1 <= 1e-7 ? 2 : 0xFFFF;
}

namespace {

// Corners of object index off the label: -1 when the object counts as on the
// label whatever its corners (data sources, diamond labels), else 0..4.
int CornersOff(int shape, const LabelPage& page, const LabelObject* object) {
  if (!object || object->body.kind == kKindDataSource) return -1;
  if (shape != 0 && shape != 1 && shape != 2) return -1;
  const LabelPoint origin{0, 0}, far{page.width * 100, page.height * 100};
  const LabelPoint& a = *object->body.points.At(1);
  const LabelPoint& b = *object->body.points.At(2);
  const int xs[2] = {int(std::trunc(a.x)), int(std::trunc(b.x))};
  const int ys[2] = {int(std::trunc(a.y)), int(std::trunc(b.y))};
  int off = 0;
  for (int x : xs)
    for (int y : ys) {
      if (shape == 1) off += TestPointInEllipse(x, y, origin, far) > 2;
      else off += TestPointInRectangle(x, y, origin, far) > 0;
    }
  return off;
}

}  // namespace

int IsObjectInsideLabel(int shape, const LabelPage& page, const LabelObject* object) {
  const int off = CornersOff(shape, page, object);
  return off <= 0 ? 1 : 0;
}

int IsObjectTouchingLabel(int shape, const LabelPage& page, const LabelObject* object) {
  const int off = CornersOff(shape, page, object);
  return off == 4 ? 0 : 1;
}

void ClipToShape(OutputTarget& target, int shape, int x1, int y1, int x2, int y2, int cornerWidth,
                 int cornerHeight) {
  target.ClipToShape(shape, x1, y1, x2, y2, cornerWidth, cornerHeight);
}

void DeleteClipRegion(OutputTarget& target) { target.ClipToPage(); }

void ClipPrinterToPage(OutputTarget& printer) {
  // The paper is the device's own page: removing the label's clip leaves
  // drawing clipped to it.
  printer.ClipToPage();
}

}  // namespace PrintEngine

}  // namespace kv
