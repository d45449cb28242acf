// The ruler cursor markers 光标上 (on the horizontal ruler) and 光标左 (on
// the vertical ruler): two thin boxes that show the mouse's position over the
// design canvas on the rulers. Headless; the window places the boxes.
#pragma once

#include <vector>

#include "platform/hook_tables.h"

namespace kv {

// A box in the main window's client coordinates (pixels).
struct MarkerBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const MarkerBox&) const = default;
};

class RulerMarkerHost {
 public:
  virtual ~RulerMarkerHost() = default;
  // The boxes of 横尺子画板 and 纵尺子画板.
  virtual MarkerBox HorizontalRuler() { return {0, 0, 800, 23}; }
  virtual MarkerBox VerticalRuler() { return {0, 0, 23, 600}; }
  // Moves 光标上 (horizontal true) or 光标左.
  virtual void PlaceMarker(bool /*horizontal*/, const MarkerBox& /*box*/) {}
  virtual void ShowMarkers(bool /*shown*/) {}
  virtual void RefreshRuler(bool /*horizontal*/) {}
  // Asks to be told when the mouse leaves the design canvas.
  virtual void WatchMouseLeave() {}
};

// The window side; none: the headless default.
struct RulerMarkerHooks {
  RulerMarkerHost* host = nullptr;

  std::vector<HookSeam> Seams() const { return {KV_SEAM(host)}; }
};
RulerMarkerHooks& RulerMarkers_Hooks();

// Installs the window side; nullptr puts the headless default back.
void RulerMarkers_SetHost(RulerMarkerHost* host);
RulerMarkerHost& RulerMarkers_Host();

// The mouse at (x, y), pixels of the design canvas: the markers follow it.
void RulerMarkers_Follow(float x, float y);
// The design canvas lost the keyboard focus: both markers hide until the
// next move places them again.
void Canvas_OnLostFocus();

}  // namespace kv
