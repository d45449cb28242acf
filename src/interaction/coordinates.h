// The three coordinate spaces of the design canvas (mouse pixels, canvas
// units, label units) and the editor's working box. Canvas to label:
// c / zoom - (labelOrigin + scroll origin) x 100; label to canvas:
// l x zoom + (labelOrigin + scroll origin) x zoom x 100. Floats become
// integers by truncation toward zero.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "label_draw/label_redraw.h"
#include "platform/gdi/gdi.h"

namespace kv {

// The zoom and the label's offset (label units) as read for one operation.
struct ViewMapping {
  double zoom = 1.0;
  double offsetX = 0;  // (labelOrigin.x + scroll origin x) x 100
  double offsetY = 0;
  float CanvasOffsetX() const { return float(offsetX * zoom); }
  float CanvasOffsetY() const { return float(offsetY * zoom); }
};
// Reads viewZoom, labelOrigin and the page view's scroll origin afresh.
ViewMapping View_Mapping(LabelDocument& doc);

// Truncation toward zero into a range no canvas arithmetic overflows.
inline std::int32_t Trunc(double value) { return Coord_Truncate(value); }
// Tolerant float comparisons (1e-7).
inline bool Lt(double a, double b) { return a - b < -1e-7; }
inline bool Gt(double a, double b) { return a - b > 1e-7; }
inline bool Le(double a, double b) { return a - b <= 1e-7; }
inline bool Ge(double a, double b) { return a - b >= -1e-7; }

// Shift is a key state of exactly 2.
inline bool ShiftOnly(int keyState) { return keyState == 2; }

namespace LabelEditor {

std::array<float, 4>& Bounds();

// Mouse pixels to canvas units (whole numbers).
float MouseToCanvasX(float x);
float MouseToCanvasY(float y);
LabelPoint CanvasToLabel(const LabelPoint& c, const ViewMapping& m);
LabelPoint LabelToCanvas(const LabelPoint& l, const ViewMapping& m);
LabelPoint MouseToLabel(const LabelPoint& mouse, const ViewMapping& m);

void MousePointsToCanvas(const List<LabelPoint>& in, List<LabelPoint>& out);
void MousePointsToLabel(LabelDocument& doc, List<LabelPoint>& points);
void CanvasPointsToLabel(LabelDocument& doc, List<LabelPoint>& points);
// x1, y1, x2, y2 ... of the points truncated, no conversion.
std::vector<gdi::Point> PointsToIntArray(const List<LabelPoint>& points);
// The canvas points in label units: into out when given, else as the vertex
// list of the polygon object at the index.
void CanvasPointsToPolygon(LabelDocument& doc, int index, const List<LabelPoint>& points, List<LabelPoint>* out);
// Smallest x, smallest y, largest x, largest y of a list that is not empty
// (the list's own units).
std::array<float, 4> PointList_Box(const List<LabelPoint>& points);
// bounds := the box of the points; an empty list leaves the bounds as they are.
void PointListBounds(const List<LabelPoint>& points);
// The same of a mouse-unit list, each value then in canvas units.
void DraftBoundsOnCanvas(const List<LabelPoint>& points);

// Two corners into the bounds: the line rule (first corner the upper end, or
// the left end of a level line) with the line tool or keepLineDirection,
// else normalised; then label units unless keepCanvasUnits.
void BoundsFromTrackedBox(LabelDocument& doc, float x1, float y1, float x2, float y2, bool keepCanvasUnits, bool keepLineDirection);
// The same without normalising (only the line rule when asked), always
// converted to label units.
void BoundsFromDraggedBox(LabelDocument& doc, float x1, float y1, float x2, float y2, bool keepLineDirection);

}  // namespace LabelEditor

}  // namespace kv
