// Polygon vertex lists and curve control points: the curve smoothing (the
// drawn path), the box of a curve, and keeping a list in step with a moved
// or resized box.
#pragma once

#include "platform/gdi/canvas.h"
#include "render/curve_path.h"
#include "model/label_document.h"

namespace kv {

inline constexpr int kDefaultRoughness = 4;


namespace LabelEditor {

// The box of the smoothed path into first/second (when given) or the
// bounds; two points or fewer change nothing. false when nothing changed.
bool SmoothCurve(const List<LabelPoint>& points, int roughness = kDefaultRoughness, LabelPoint* first = nullptr,
                 LabelPoint* second = nullptr);
// Draws canvas points with the canvas's pen: one line for two points, the
// smoothed path for more.
void DrawCurvePoints(gdi::Canvas& canvas, const List<LabelPoint>& points, int roughness = kDefaultRoughness);

// Scale the object's list from its box to the new one (an axis of zero
// extent keeps factor 1), then store the new box.
void ScalePolygonPoints(LabelDocument& doc, int index, float x1, float y1, float x2, float y2);
void ScaleCurvePoints(LabelDocument& doc, int index, float x1, float y1, float x2, float y2);
// Shift the list by the move of the first corner, then store the new box.
void MovePolygonPoints(LabelDocument& doc, int index, float x1, float y1, float x2, float y2);
void MoveCurvePoints(LabelDocument& doc, int index, float x1, float y1, float x2, float y2);

// Sets both defining points, through the move operations for polygons and
// curves.
void MoveObjectBox(LabelDocument& doc, int index, float x1, float y1, float x2, float y2);
// Sets both defining points, through the scale operations for polygons and
// curves.
void ResizeObjectBox(LabelDocument& doc, int index, float x1, float y1, float x2, float y2);

}  // namespace LabelEditor

}  // namespace kv
