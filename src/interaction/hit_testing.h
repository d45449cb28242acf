// Whether a mouse position lies on an object (one measure per kind, in label
// units), and which handle, centre, line body or inside of the current
// object lies under the mouse (in canvas units, from the marked frame).
#pragma once

#include "model/label_document.h"

#include <cstdint>


namespace kv {

enum HandleCode : std::int32_t {
  kHandleNone = 0,
  kHandleTopLeft = 1,
  kHandleTop = 2,
  kHandleTopRight = 3,
  kHandleLeft = 4,
  kHandleBottomLeft = 5,
  kHandleRight = 6,
  kHandleBottomRight = 7,
  kHandleBottom = 8,
  kHandleCentre = 9,
  kHandleLineBody = 12,
  kHandleInside = -2,
};
inline constexpr std::int32_t kHitMiss = 65535;
inline constexpr std::int32_t kObjectHitLimit = 100;

inline bool Handle_IsResize(int code) { return code >= 1 && code <= 8; }
inline bool Handle_IsMove(int code) { return code == kHandleCentre || code == kHandleLineBody || code == kHandleInside; }

namespace LabelEditor {

// The label point of a mouse position, truncated to whole label units.
LabelPoint MouseLabelPoint(LabelDocument& doc, int x, int y);

std::int32_t HitEllipse(int x, int y, const LabelPoint& f, const LabelPoint& g);
std::int32_t HitRectangle(int x, int y, const LabelPoint& f, const LabelPoint& g);
std::int32_t HitDiamond(int x, int y, const LabelPoint& f, const LabelPoint& g);
std::int32_t HitPolygon(int x, int y, const List<LabelPoint>& vertices);
std::int32_t DistanceToSegment(int x, int y, const LabelPoint& p, const LabelPoint& q);
std::int32_t DistanceToPolyline(int x, int y, const List<LabelPoint>& points, int roughness, bool useRoughness);
// The kind's measure of a label point against an object.
std::int32_t ObjectMeasure(int x, int y, const LabelObject& object);
// 1 when the mouse (pixels) lies on the object at the index.
int HitTestObject(LabelDocument& doc, int mouseX, int mouseY, int index);
// The spot of the current object under the mouse (pixels).
int HandleAt(LabelDocument& doc, int mouseX, int mouseY);

}  // namespace LabelEditor

// The cursor code of a handle code above 0, 0 for none.
int Handle_CursorCode(int code);

}  // namespace kv
