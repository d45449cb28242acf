/*
 * Converts points and boxes between mouse pixels, canvas units and label units, and keeps the
 * working box in the shared editor state. Mouse values are truncated and converted to canvas units
 * first; a ViewMapping then takes them to label units. Two-corner boxes have their corners ordered
 * as asked before StoreBounds writes them, and with the line tool that also refreshes the line
 * extents.
 */
#include "interaction/coordinates.h"

#include <algorithm>
#include <cmath>

#include "label_draw/label_redraw.h"
#include "model/app_services.h"
#include "model/global_state.h"

namespace kv {

ViewMapping View_Mapping(LabelDocument& doc) {
  const GlobalState& s = state();
  ViewMapping m;
  // A zoom of zero or less counts as 1, so CanvasToLabel never divides by zero.
  m.zoom = doc.viewZoom > 0 ? doc.viewZoom : 1.0;
  const std::array<float, 2> scroll = Redraw_Services().GetScrollOrigin();
  m.offsetX = (double(s.labelOrigin[0]) + scroll[0]) * 100.0;
  m.offsetY = (double(s.labelOrigin[1]) + scroll[1]) * 100.0;
  return m;
}

namespace LabelEditor {

std::array<float, 4>& Bounds() { return state().editor.bounds; }

float MouseToCanvasX(float x) { return float(Units_Convert(Trunc(x), 3)); }
float MouseToCanvasY(float y) { return float(Units_Convert(Trunc(y), 4)); }

// With zoom 2 and offset 250, canvas 700 gives 700 / 2 - 250 = 100; LabelToCanvas takes it back as
// 100 x 2 + 500 = 700.
LabelPoint CanvasToLabel(const LabelPoint& c, const ViewMapping& m) {
  return {float(c.x / m.zoom - m.offsetX), float(c.y / m.zoom - m.offsetY)};
}

LabelPoint LabelToCanvas(const LabelPoint& l, const ViewMapping& m) {
  return {float(double(l.x) * m.zoom + m.CanvasOffsetX()), float(double(l.y) * m.zoom + m.CanvasOffsetY())};
}

LabelPoint MouseToLabel(const LabelPoint& mouse, const ViewMapping& m) {
  return CanvasToLabel({MouseToCanvasX(mouse.x), MouseToCanvasY(mouse.y)}, m);
}

void MousePointsToCanvas(const List<LabelPoint>& in, List<LabelPoint>& out) {
  // Filled apart from out, so the same list may be passed as both arguments.
  List<LabelPoint> converted;
  for (const LabelPoint& p : in) converted.Append({MouseToCanvasX(p.x), MouseToCanvasY(p.y)});
  out = std::move(converted);
}

void MousePointsToLabel(LabelDocument& doc, List<LabelPoint>& points) {
  // Read once, so that all points share one zoom and scroll position.
  const ViewMapping m = View_Mapping(doc);
  for (LabelPoint& p : points) p = MouseToLabel(p, m);
}

void CanvasPointsToLabel(LabelDocument& doc, List<LabelPoint>& points) {
  const ViewMapping m = View_Mapping(doc);
  for (LabelPoint& p : points) p = CanvasToLabel(p, m);
}

std::vector<gdi::Point> PointsToIntArray(const List<LabelPoint>& points) {
  std::vector<gdi::Point> out;
  out.reserve(std::size_t(points.Count()));
  for (const LabelPoint& p : points) out.push_back({Trunc(p.x), Trunc(p.y)});
  return out;
}

void CanvasPointsToPolygon(LabelDocument& doc, int index, const List<LabelPoint>& points, List<LabelPoint>* out) {
  List<LabelPoint> copy = points;
  CanvasPointsToLabel(doc, copy);
  if (out) {
    *out = std::move(copy);
  } else if (LabelObject* o = Objects_At(doc, index)) {
    o->body.polygon().vertices = std::move(copy);
  }
}

std::array<float, 4> PointList_Box(const List<LabelPoint>& points) {
  // Starts from the first point, not from zero, which would stretch the box to the origin. The
  // list must hold a point.
  float x1 = points.At(1)->x, y1 = points.At(1)->y, x2 = x1, y2 = y1;
  for (const LabelPoint& p : points) {
    x1 = std::min(x1, p.x);
    y1 = std::min(y1, p.y);
    x2 = std::max(x2, p.x);
    y2 = std::max(y2, p.y);
  }
  return {x1, y1, x2, y2};
}

void PointListBounds(const List<LabelPoint>& points) {
  if (!points.Empty()) Bounds() = PointList_Box(points);
}

void DraftBoundsOnCanvas(const List<LabelPoint>& points) {
  // Without this return an empty list would have the old bounds converted again.
  if (points.Empty()) return;
  PointListBounds(points);
  std::array<float, 4>& b = Bounds();
  b = {MouseToCanvasX(b[0]), MouseToCanvasY(b[1]), MouseToCanvasX(b[2]), MouseToCanvasY(b[3])};
}

namespace {

void StoreBounds(LabelDocument& doc, float x1, float y1, float x2, float y2, bool toLabel) {
  if (toLabel) {
    const ViewMapping m = View_Mapping(doc);
    const LabelPoint a = CanvasToLabel({x1, y1}, m);
    const LabelPoint b = CanvasToLabel({x2, y2}, m);
    Bounds() = {a.x, a.y, b.x, b.y};
  } else {
    Bounds() = {x1, y1, x2, y2};
  }
  // Measured on the bounds just stored, so in their units: a difference of 1234.56 gives 12.35.
  // The x extent is negative for a line running down to the left.
  if (state().currentTool == kKindLine) {
    const std::array<float, 4>& b = Bounds();
    auto round2 = [](double v) { return float(std::round(v * 100.0) / 100.0); };
    state().canvas.lineExtentX = round2((double(b[2]) - b[0]) / 100.0);
    state().canvas.lineExtentY = round2((double(b[3]) - b[1]) / 100.0);
  }
}

void LineRule(float& x1, float& y1, float& x2, float& y2) {
  // Both coordinates swap together, which keeps the slope: (50,80)-(10,20) becomes
  // (10,20)-(50,80).
  if (y2 < y1 || (y2 == y1 && x2 <= x1)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
}

}  // namespace

void BoundsFromTrackedBox(LabelDocument& doc, float x1, float y1, float x2, float y2, bool keepCanvasUnits, bool keepLineDirection) {
  if (state().currentTool == kKindLine || keepLineDirection) {
    LineRule(x1, y1, x2, y2);
  } else {
    // Each axis is sorted by itself, so (50,20)-(10,80) becomes (10,20)-(50,80). That suits a box
    // but would flip a line onto the other diagonal.
    const float lx = std::min(x1, x2), hx = std::max(x1, x2);
    const float ly = std::min(y1, y2), hy = std::max(y1, y2);
    x1 = lx, y1 = ly, x2 = hx, y2 = hy;
  }
  StoreBounds(doc, x1, y1, x2, y2, !keepCanvasUnits);
}

void BoundsFromDraggedBox(LabelDocument& doc, float x1, float y1, float x2, float y2, bool keepLineDirection) {
  // The line tool alone does not bring in the rule here; without the flag x2 may stay below x1.
  if (keepLineDirection) LineRule(x1, y1, x2, y2);
  StoreBounds(doc, x1, y1, x2, y2, true);
}

}  // namespace LabelEditor

}  // namespace kv
