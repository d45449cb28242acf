// Guide lines: pulled from the rulers, found under the mouse, dragged,
// moved by a release or the arrow keys, deleted; drawn across the canvas.
#pragma once

#include "model/label_document.h"


namespace kv {

inline constexpr float kGuideGrabTolerance = 50;

namespace LabelEditor {

// The line under the mouse while pulled or dragged (bounds: its ends).
void TrackNewGuideLine(const LabelPoint& mouse);
void TrackMovedGuideLine(const LabelPoint& mouse);
// The grabbed line to the release point (pixels), then a redraw.
void MoveGuideLine(LabelDocument& doc, int x, int y);
// 1-based index of the first line within the tolerance of the mouse, 0 none.
int GuideLineAt(LabelDocument& doc, int x, int y);
// Appends the pulled line at the bounds' second corner (label units) and grabs it.
void AddPulledGuideLine(LabelDocument& doc);
// Removes the grabbed line; 1 when one was removed (an edit of the label).
int DeleteGrabbedGuideLine(LabelDocument& doc);

}  // namespace LabelEditor

}  // namespace kv
