// The frame a kind drawer is given: the target it draws on and the scale of
// the design's lengths and points on it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "model/common_records.h"
#include "render/draw_target.h"

namespace kv {

struct CanvasStyle;

// Where a kind drawer draws and at what scale: the target, the zoom of the
// design's lengths (pen widths, rounded corners), how a length in hundredths
// of a millimetre becomes target units (null: the target draws in them), the
// outline width of an arrow head (target units), and where a point of the
// object's point lists lands on the target, and how a length in target
// units becomes hundredths of a millimetre (null: as it is).
struct DrawFrame {
  DrawTarget& target;
  double zoom = 1.0;
  std::function<std::int32_t(double hundredthMm)> toTarget{};
  int arrowPen = 0;
  std::function<std::array<double, 2>(const LabelPoint&)> place{};
  std::function<float(float targetUnits)> fromTarget{};

  std::int32_t ToTarget(double hundredthMm) const;
  float FromTarget(float targetUnits) const;
  // Sets the target's whole style: absent members take their defaults, the
  // pen width converted to target units.
  void SetStyle(const CanvasStyle& style) const;
};

}  // namespace kv
