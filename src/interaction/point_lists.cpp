/*
 * Changes an object's point list together with its two-corner box, and takes the box and the
 * drawing of a curve from its smoothed path instead of its control points. MoveObjectBox and
 * ResizeObjectBox choose by kind: polygons and curves go through the list operations, other kinds
 * just get new corners. The list operations work from the old corners, so they store the new ones
 * last. An index without an object changes nothing.
 */
#include "interaction/point_lists.h"

#include <algorithm>
#include <cmath>

#include "interaction/coordinates.h"

namespace kv {

namespace LabelEditor {

bool SmoothCurve(const List<LabelPoint>& points, int roughness, LabelPoint* first, LabelPoint* second) {
  if (points.Count() <= 2) return false;
  const List<LabelPoint> path = Curve_SmoothPath(points, roughness);
  const std::array<float, 4> box = PointList_Box(path);
  // Both pointers are needed; with one of them null the box goes to the shared Bounds().
  if (first && second) {
    *first = {box[0], box[1]};
    *second = {box[2], box[3]};
  } else {
    Bounds() = box;
  }
  return true;
}

void DrawCurvePoints(gdi::Canvas& canvas, const List<LabelPoint>& points, int roughness) {
  if (points.Count() < 2) return;
  const List<LabelPoint> path = points.Count() == 2 ? points : Curve_SmoothPath(points, roughness);
  // The list is 1-based and k + 1 is read, so the loop stops before the last point: n points give
  // n - 1 lines.
  for (int k = 1; k < path.Count(); ++k) {
    const LabelPoint& a = *path.At(k);
    const LabelPoint& b = *path.At(k + 1);
    canvas.Line(Trunc(a.x), Trunc(a.y), Trunc(b.x), Trunc(b.y));
  }
}

namespace {

// The factor from an extent to another; an axis without extent keeps 1, so
// nothing divides by zero and no NaN reaches the label.
float ScaleFactor(double to, double from) {
  if (from == 0) return 1.0f;
  return float(to / from);
}

void ScaleList(LabelObject& o, List<LabelPoint>& list, float x1, float y1, float x2, float y2) {
  // Copies, because both factors and every point need the old corners.
  const LabelPoint a = *o.body.points.At(1);
  const LabelPoint b = *o.body.points.At(2);
  // The extents carry their sign: 200 to 400 gives 2, while 200 to -200 gives -1 and mirrors the
  // points.
  const float sx = ScaleFactor(double(x2) - x1, double(b.x) - a.x);
  const float sy = ScaleFactor(double(y2) - y1, double(b.y) - a.y);
  List<LabelPoint> scaled;
  for (const LabelPoint& p : list)
    scaled.Append({float(a.x + double(sx) * (double(p.x) - a.x)), float(a.y + double(sy) * (double(p.y) - a.y))});
  list = std::move(scaled);
  *o.body.points.At(1) = {x1, y1};
  *o.body.points.At(2) = {x2, y2};
}

// The shift comes from the first corner alone: from (100, 100) to (130, 80) each point moves by 30
// and -20. The second corner is stored without a check, so the new box must have the old size for
// the points to keep their place in it.
void MoveList(LabelObject& o, List<LabelPoint>& list, float x1, float y1, float x2, float y2) {
  const LabelPoint a = *o.body.points.At(1);
  const float dx = float(double(x1) - a.x), dy = float(double(y1) - a.y);
  for (LabelPoint& p : list) p = {float(double(p.x) + dx), float(double(p.y) + dy)};
  *o.body.points.At(1) = {x1, y1};
  *o.body.points.At(2) = {x2, y2};
}

}  // namespace

// Like the three functions below, this does not check the kind; the caller must pass an object
// that holds such a list.
void ScalePolygonPoints(LabelDocument& doc, int index, float x1, float y1, float x2, float y2) {
  if (LabelObject* o = Objects_At(doc, index)) ScaleList(*o, o->body.polygon().vertices, x1, y1, x2, y2);
}
void ScaleCurvePoints(LabelDocument& doc, int index, float x1, float y1, float x2, float y2) {
  if (LabelObject* o = Objects_At(doc, index)) ScaleList(*o, o->body.curve().points, x1, y1, x2, y2);
}
void MovePolygonPoints(LabelDocument& doc, int index, float x1, float y1, float x2, float y2) {
  if (LabelObject* o = Objects_At(doc, index)) MoveList(*o, o->body.polygon().vertices, x1, y1, x2, y2);
}
void MoveCurvePoints(LabelDocument& doc, int index, float x1, float y1, float x2, float y2) {
  if (LabelObject* o = Objects_At(doc, index)) MoveList(*o, o->body.curve().points, x1, y1, x2, y2);
}

void MoveObjectBox(LabelDocument& doc, int index, float x1, float y1, float x2, float y2) {
  LabelObject* o = Objects_At(doc, index);
  if (!o) return;
  // The plain assignment below would move the corners and leave the points of these kinds behind.
  if (o->body.kind == kKindPolygon) return MovePolygonPoints(doc, index, x1, y1, x2, y2);
  if (o->body.kind == kKindCurve) return MoveCurvePoints(doc, index, x1, y1, x2, y2);
  *o->body.points.At(1) = {x1, y1};
  *o->body.points.At(2) = {x2, y2};
}

void ResizeObjectBox(LabelDocument& doc, int index, float x1, float y1, float x2, float y2) {
  LabelObject* o = Objects_At(doc, index);
  if (!o) return;
  // For kinds other than these two, only the corners change; a barcode's module width, for one, is
  // not worked out again here.
  if (o->body.kind == kKindPolygon) return ScalePolygonPoints(doc, index, x1, y1, x2, y2);
  if (o->body.kind == kKindCurve) return ScaleCurvePoints(doc, index, x1, y1, x2, y2);
  *o->body.points.At(1) = {x1, y1};
  *o->body.points.At(2) = {x2, y2};
}

}  // namespace LabelEditor

}  // namespace kv
