/*
 * Converts lengths between the design's hundredths of a millimetre and target units, and resolves
 * a partial style before handing it to the target.
 */
#include "render/draw_frame.h"

#include "platform/saturate.h"
#include "render/canvas_style.h"

namespace kv {

std::int32_t DrawFrame::ToTarget(double hundredthMm) const {
  return toTarget ? toTarget(hundredthMm) : Coord_Truncate(hundredthMm);
}

float DrawFrame::FromTarget(float targetUnits) const { return fromTarget ? fromTarget(targetUnits) : targetUnits; }

void DrawFrame::SetStyle(const CanvasStyle& style) const { target.SetStyle(CanvasStyle_Resolve(style, toTarget)); }

}  // namespace kv
