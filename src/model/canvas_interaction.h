// The state of the design canvas's mouse and key handling, and the working
// members the label editor keeps for it: the outlines on the canvas, the
// offsets of a move, the frame of the last marked object. Plain values,
// made empty with the rest of the shared state.
#pragma once

#include <array>
#include <cstdint>

#include "model/common_records.h"

namespace kv {

// One outline drawn on the design canvas (canvas units), or the offsets of
// one moving object from the press point.
struct TrackedOutline {
  float x1 = 0;
  float y1 = 0;
  float x2 = 0;
  float y2 = 0;
  std::int32_t kind = 0;                  // ObjectKind, 0 unset
  List<LabelPoint> points{LabelPoint{}};  // polygon vertices or curve control points
  std::int32_t roughness = 0;             // curves only
  bool operator==(const TrackedOutline&) const = default;
};

struct AspectItem {
  float ratio = 0;  // width / height of the defining points, signed
  std::int32_t kind = 0;
  bool operator==(const AspectItem&) const = default;
};

// Mouse modes.
inline constexpr std::int32_t kModeDraw = 1;
inline constexpr std::int32_t kModeSelect = 2;

// One left-button gesture: a press on the canvas (or on a ruler) opens it
// with every field cleared, its release closes it, Esc cancels it. Nothing
// here outlives the gesture that set it.
struct CanvasGesture {
  bool buttonDown = false;  // a select-mode gesture or a zoom rectangle
  bool resizing = false;
  bool rubberBand = false;
  bool dragging = false;       // the selection or a guide line is moved
  bool cancelled = false;      // Esc ended it: its release records no snapshot
  bool rightCopyDone = false;  // the right button dropped copies: the release does nothing
  bool textCommitted = false;  // the press stored the in-place text in its paragraph
  bool operator==(const CanvasGesture&) const = default;
};

struct CanvasInteractionState {
  // The gesture under way (all 0 at start but pendingMode).
  std::int32_t pendingTool = 0;
  std::int32_t pendingMode = kModeSelect;
  std::int32_t mouseMode = 0;
  CanvasGesture gesture;
  bool creating = false;  // drawing; polygons and curves keep it across gestures
  std::int32_t hitCode = 0;
  bool hitInSelection = false;
  bool zoomBoxMode = false;
  bool guidePullPending = false;
  std::int32_t modeBeforeRuler = 0;
  std::int32_t toolBeforeRuler = 0;
  bool polygonInProgress = false;
  bool polygonCloseSnap = false;
  bool curveInProgress = false;
  std::int32_t hoverCursor = 0;
  bool textEditFocus = false;
  bool ignoreTextChange = false;
  std::int32_t lastToolButton = 0;
  bool markersShown = false;
  std::string pictureFile;  // the file the picture tool's dialog gave last

  // The editor's working members.
  List<TrackedOutline> outlineCache;     // outlines now on the design canvas (inverting pen)
  List<TrackedOutline> dragOffsets;      // per moving object, offsets from the press point
  List<TrackedOutline> previewOutlines;  // the drag preview
  List<AspectItem> aspectItems;
  TrackedOutline lastShapeOutline;       // box of the last rectangle/ellipse/diamond preview
  LabelPoint dragPressPoint;             // pixels
  List<LabelPoint> markedFrame{LabelPoint{}, LabelPoint{}};  // canvas units
  float textLineHeight = 0;
  bool copyDragPending = false;
  std::int32_t lineStartGrabbed = 0;
  std::int32_t shiftMoveAxis = 0;  // 1 the last Shift move was vertical
  float lineExtentX = 0;           // millimetres, second minus first point
  float lineExtentY = 0;

  // Settings the main window loads.
  Colour assistanceLineColour = 0xFFFF00;  // [Color] assistance_line
  std::int32_t assistanceLineStyle = 1;    // [Ssistance] yangshi
  bool operator==(const CanvasInteractionState&) const = default;
};

}  // namespace kv
