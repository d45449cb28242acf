#include "interaction/ruler_markers.h"

#include "model/global_state.h"

namespace kv {

namespace {

RulerMarkerHost* g_host = nullptr;

constexpr double kMargin = 1e-7;

}  // namespace

void RulerMarkers_SetHost(RulerMarkerHost* host) { g_host = host; }

RulerMarkerHost& RulerMarkers_Host() {
  static RulerMarkerHost headless;
  return g_host ? *g_host : headless;
}

void RulerMarkers_Follow(float x, float y) {
  RulerMarkerHost& host = RulerMarkers_Host();
  CanvasInteractionState& st = state().canvas;
  host.WatchMouseLeave();
  const MarkerBox h = host.HorizontalRuler();
  const MarkerBox v = host.VerticalRuler();
  if (x < -kMargin || x > h.width + kMargin) return;
  const MarkerBox top{h.left + int(x), h.top, 1, h.height};
  const MarkerBox left{v.left, v.top + int(y), v.width, 1};
  if (st.markersShown) {
    host.PlaceMarker(true, top);
    host.RefreshRuler(true);
    if (y >= -kMargin && y <= v.height + kMargin) {
      host.PlaceMarker(false, left);
      host.RefreshRuler(false);
      st.markersShown = true;
    }
    return;
  }
  st.markersShown = true;
  host.PlaceMarker(true, top);
  host.PlaceMarker(false, left);
  host.ShowMarkers(true);
}

void Canvas_OnLostFocus() {
  state().canvas.markersShown = false;
  RulerMarkers_Host().ShowMarkers(false);
}

}  // namespace kv
