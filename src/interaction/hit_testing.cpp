/*
 * Finds what lies under the mouse, in two coordinate spaces. For whole objects the mouse becomes a
 * label point, and a measure per kind returns a small number or kHitMiss, which HitTestObject
 * compares with kObjectHitLimit. HandleAt works on the current object in canvas units against the
 * marked frame, and uses label units just for a line's body and the inside of an ellipse. Where
 * spots overlap, the order of its tests decides. On a line's end it also records in
 * lineStartGrabbed which end was taken.
 */
#include "interaction/hit_testing.h"

#include <cmath>
#include <cstdlib>

#include "interaction/coordinates.h"
#include "interaction/point_lists.h"
#include "label_draw/label_redraw.h"
#include "model/global_state.h"

namespace kv {

namespace {

constexpr double kCurveTolerance = 150;
constexpr double kLineBodyTolerance = 150;
constexpr double kHandleHalf = 150;
// Handles of framed objects are centred this far outside the frame, so with kHandleHalf of 150
// they reach from 90 to 390 units beyond the edge. A line's handles sit on its end points instead.
constexpr double kHandleOffset = 240;
constexpr double kCentreHalf = 250;

// Even-odd test of an integer point against integer vertices.
bool InsideEvenOdd(int x, int y, const std::vector<gdi::Point>& v) {
  bool inside = false;
  const std::size_t n = v.size();
  if (n < 3) return false;
  // j trails i by one vertex and starts at the last, so the closing edge is tested as well.
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = v[i].x, yi = v[i].y, xj = v[j].x, yj = v[j].y;
    // A vertex at exactly y counts as not above, so a crossing at a shared vertex is not counted
    // twice. Horizontal edges drop out here, which keeps yj - yi from being zero. In a square from
    // 0 to 10, the point (5, 5) passes left of the edge at x = 10 only: one toggle, inside.
    if ((yi > y) != (yj > y)) {
      const double cross = (xj - xi) * (double(y) - yi) / (yj - yi) + xi;
      if (x < cross) inside = !inside;
    }
  }
  return inside;
}

bool Near(double cx, double cy, double hx, double hy) {
  return Le(std::fabs(cx - hx), kHandleHalf) && Le(std::fabs(cy - hy), kHandleHalf);
}

}  // namespace

namespace LabelEditor {

LabelPoint MouseLabelPoint(LabelDocument& doc, int x, int y) {
  const LabelPoint l = MouseToLabel({float(x), float(y)}, View_Mapping(doc));
  return {float(Trunc(l.x)), float(Trunc(l.y))};
}

// Tests the ellipse equation around the centre of the box. For corners (0, 0) and (200, 100) the
// half axes are 100 and 50: the point (160, 80) gives 0.36 + 0.36 = 0.72, a hit, and (190, 90)
// gives 0.81 + 0.64 = 1.45, a miss. Swapped corners make a or b negative, which the squares
// cancel.
std::int32_t HitEllipse(int x, int y, const LabelPoint& f, const LabelPoint& g) {
  const double dx = Trunc(x - (f.x + (double(g.x) - f.x) / 2));
  const double dy = Trunc(y - (f.y + (double(g.y) - f.y) / 2));
  const double a = Trunc((double(g.x) - f.x) / 2);
  const double b = Trunc((double(g.y) - f.y) / 2);
  // A flat ellipse is the segment along its other axis; a point one is its centre.
  if (a == 0 || b == 0) {
    if (a == 0 && b == 0) return dx == 0 && dy == 0 ? 2 : kHitMiss;
    if (a == 0) return dx == 0 && dy * dy <= b * b ? 2 : kHitMiss;
    return dy == 0 && dx * dx <= a * a ? 2 : kHitMiss;
  }
  const double v = dx * dx / (a * a) + dy * dy / (b * b);
  return v - 1 > 1e-7 ? kHitMiss : 2;
}

std::int32_t HitRectangle(int x, int y, const LabelPoint& f, const LabelPoint& g) {
  // The corners may come in any order; points on the edges count as hits.
  const double lx = std::min(f.x, g.x), hx = std::max(f.x, g.x);
  const double ly = std::min(f.y, g.y), hy = std::max(f.y, g.y);
  return Ge(x, lx) && Le(x, hx) && Ge(y, ly) && Le(y, hy) ? 0 : kHitMiss;
}

std::int32_t HitDiamond(int x, int y, const LabelPoint& f, const LabelPoint& g) {
  const std::array<std::int32_t, 8> v = DiamondVertices(f.x, f.y, g.x, g.y);
  const std::vector<gdi::Point> pts = {{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}};
  return InsideEvenOdd(x, y, pts) ? 0 : kHitMiss;
}

std::int32_t HitPolygon(int x, int y, const List<LabelPoint>& vertices) {
  return InsideEvenOdd(x, y, PointsToIntArray(vertices)) ? 0 : kHitMiss;
}

std::int32_t DistanceToSegment(int x, int y, const LabelPoint& p, const LabelPoint& q) {
  const double len = std::sqrt((double(p.x) - q.x) * (double(p.x) - q.x) + (double(p.y) - q.y) * (double(p.y) - q.y));
  // A line without length has no direction to measure against, and len would divide by zero below,
  // so only its exact point hits.
  if (len == 0) return (x == p.x && y == p.y) ? 0 : kHitMiss;
  // n is twice the area of the triangle of p, q and the mouse point; divided by the length it is
  // the distance to the infinite line.
  const double n = std::fabs((double(q.x) - p.x) * (y - double(p.y)) + (double(p.y) - q.y) * (x - double(p.x)));
  const double d = Trunc(n / len);
  // Not negative while the point lies in the circle that has the segment as its diameter, so the
  // reach narrows towards the ends. On a segment from (0, 0) to (1000, 0), the point (500, 30)
  // returns 30, but (5, 90) gives 4975 - 8100 and misses.
  const double w = (x - double(p.x)) * (double(q.x) - x) + (y - double(p.y)) * (double(q.y) - y);
  if (w < -1e-7) return kHitMiss;
  return std::int32_t(std::fabs(d));
}

// Returns 0 or a miss instead of the distance, because kCurveTolerance is wider than
// kObjectHitLimit: a raw distance of 120 would be refused by HitTestObject.
std::int32_t DistanceToPolyline(int x, int y, const List<LabelPoint>& points, int roughness, bool useRoughness) {
  if (points.Count() <= 2) return kHitMiss;
  const List<LabelPoint> path = Curve_SmoothPath(points, useRoughness ? roughness : kDefaultRoughness);
  for (int k = 1; k < path.Count(); ++k)
    if (DistanceToSegment(x, y, *path.At(k), *path.At(k + 1)) < kCurveTolerance) return 0;
  return kHitMiss;
}

// Both defining points are read before the kind is known, so every object needs them. Only a line
// returns a true distance, for which kObjectHitLimit is the actual reach; the other measures
// return 0 or 2 for a hit.
std::int32_t ObjectMeasure(int x, int y, const LabelObject& object) {
  const LabelObjectBody& b = object.body;
  const LabelPoint& f = *b.points.At(1);
  const LabelPoint& g = *b.points.At(2);
  switch (b.kind) {
    case kKindLine: return DistanceToSegment(x, y, f, g);
    case kKindEllipse: return HitEllipse(x, y, f, g);
    case kKindDiamond: return HitDiamond(x, y, f, g);
    case kKindPolygon: return HitPolygon(x, y, b.polygon().vertices);
    case kKindCurve: return DistanceToPolyline(x, y, b.curve().points, b.curve().roughness, true);
    default: return HitRectangle(x, y, f, g);
  }
}

int HitTestObject(LabelDocument& doc, int mouseX, int mouseY, int index) {
  const LabelObject* o = Objects_At(doc, index);
  if (!o) return 0;
  const LabelPoint l = MouseLabelPoint(doc, mouseX, mouseY);
  return ObjectMeasure(int(l.x), int(l.y), *o) < kObjectHitLimit ? 1 : 0;
}

int HandleAt(LabelDocument& doc, int mouseX, int mouseY) {
  GlobalState& s = state();
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (doc.currentObjectIndex == 0 || !o) return kHandleNone;
  // Both frame points are dereferenced unchecked, so the marked frame must be filled whenever
  // there is a current object.
  const List<LabelPoint>& frame = s.canvas.markedFrame;
  const double x1 = frame.At(1)->x, y1 = frame.At(1)->y, x2 = frame.At(2)->x, y2 = frame.At(2)->y;
  const double cx = MouseToCanvasX(float(mouseX)), cy = MouseToCanvasY(float(mouseY));
  const LabelPoint l = CanvasToLabel({float(cx), float(cy)}, View_Mapping(doc));
  // J and M are the top left handle's centre, P and R the distances to the far handles. A frame
  // from (1000, 1000) to (3000, 2000) gives J = M = 760, P = 2480 and R = 1480, which puts the
  // bottom right handle at (3240, 2240).
  const int J = Trunc(x1 - kHandleOffset), M = Trunc(y1 - kHandleOffset);
  const int P = Trunc((x2 + kHandleOffset) - (x1 - kHandleOffset));
  const int R = Trunc((y2 + kHandleOffset) - (y1 - kHandleOffset));
  std::int32_t& grabbed = s.canvas.lineStartGrabbed;

  if (o->body.kind == kKindLine) {
    // The body is tested before the ends and wins where both match.
    if (DistanceToSegment(Trunc(l.x), Trunc(l.y), *o->body.points.At(1), *o->body.points.At(2)) < kLineBodyTolerance)
      return kHandleLineBody;
    const bool nearFirst = Near(cx, cy, x1, y1), nearSecond = Near(cx, cy, x2, y2);
    // On this slope the first point reports top left and the second bottom right, even if the line
    // runs up and to the left. Both codes share a cursor, and grabbed tells which point is held: 1
    // for the first, 0 for the second.
    if ((x2 > x1 && y2 > y1) || (x2 < x1 && y2 < y1)) {
      if (nearFirst) return grabbed = 1, kHandleTopLeft;
      if (nearSecond) return grabbed = 0, kHandleBottomRight;
      return kHandleNone;
    }
    if ((x2 < x1 && y2 > y1) || (x2 > x1 && y2 < y1)) {
      if (nearFirst) return grabbed = 1, kHandleTopRight;
      if (nearSecond) return grabbed = 0, kHandleBottomLeft;
      return kHandleNone;
    }
    if (x1 == x2) {
      if (nearFirst) return grabbed = (y2 > y1) ? 1 : 0, kHandleTop;
      if (nearSecond) return grabbed = (y2 <= y1) ? 1 : 0, kHandleBottom;
      return kHandleNone;
    }
    if (y1 == y2) {
      if (nearFirst) return grabbed = (x2 > x1) ? 1 : 0, kHandleLeft;
      if (nearSecond) return grabbed = (x2 <= x1) ? 1 : 0, kHandleRight;
    }
    return kHandleNone;
  }

  const struct {
    int code;
    double hx, hy;
  } handles[] = {
      {kHandleTopLeft, double(J), double(M)},
      {kHandleTop, double(J + P / 2), double(M)},
      {kHandleTopRight, double(J + P), double(M)},
      {kHandleLeft, double(J), double(M + R / 2)},
      {kHandleBottomLeft, double(J), double(M + R)},
      {kHandleRight, double(J + P), double(M + R / 2)},
      {kHandleBottomRight, double(J + P), double(M + R)},
      {kHandleBottom, double(J + P / 2), double(M + R)},
  };
  // On small frames the handle squares overlap and the earlier entry wins. A frame of zero width
  // has P = 480, so neighbouring handle centres are 240 apart while each square is 300 wide.
  for (const auto& h : handles)
    if (Near(cx, cy, h.hx, h.hy)) return h.code;
  if (Le(std::fabs(cx - (x1 + (x2 - x1) / 2)), kCentreHalf) && Le(std::fabs(cy - (y1 + (y2 - y1) / 2)), kCentreHalf))
    return kHandleCentre;
  if (o->body.kind != kKindEllipse) {
    // The inside reaches out to the handle centres, so the margin around the frame grabs the
    // object too.
    if (Ge(cx, J) && Le(cx, J + P) && Ge(cy, M) && Le(cy, M + R)) return kHandleInside;
  } else if (HitEllipse(Trunc(l.x), Trunc(l.y), *o->body.points.At(1), *o->body.points.At(2)) < kObjectHitLimit) {
    return kHandleInside;
  }
  return kHandleNone;
}

}  // namespace LabelEditor

// Opposite handles share a cursor because they pull along the same direction. kHandleInside is
// negative and gets 0, although Handle_IsMove accepts it.
int Handle_CursorCode(int code) {
  switch (code) {
    case 1: case 7: return 11;
    case 2: case 8: return 10;
    case 3: case 5: return 9;
    case 4: case 6: return 12;
    case 9: case 10: case 11: case 12: return 8;
    default: return 0;
  }
}

}  // namespace kv
