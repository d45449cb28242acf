/*
 * Moves the two ruler markers with the mouse through the installed host, or through a do-nothing
 * one. The shared markersShown flag decides whether a move only shifts the boxes or also shows
 * them; losing focus clears it, so the next move within the horizontal ruler's width shows both
 * again.
 */
#include "interaction/ruler_markers.h"

#include "interaction/coordinates.h"
#include "model/global_state.h"

namespace kv {

RulerMarkerHooks& RulerMarkers_Hooks() { return HookTable<RulerMarkerHooks>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kRulerMarkerHooksListed = (RulerMarkers_Hooks(), true);

void RulerMarkers_SetHost(RulerMarkerHost* host) { RulerMarkers_Hooks().host = host; }

RulerMarkerHost& RulerMarkers_Host() {
  static RulerMarkerHost headless;
  RulerMarkerHost* host = RulerMarkers_Hooks().host;
  return host ? *host : headless;
}

void RulerMarkers_Follow(float x, float y) {
  RulerMarkerHost& host = RulerMarkers_Host();
  CanvasInteractionState& st = state().canvas;
  host.WatchMouseLeave();
  const MarkerBox h = host.HorizontalRuler();
  const MarkerBox v = host.VerticalRuler();
  if (Lt(x, 0) || Gt(x, h.width)) return;
  // One pixel wide and as tall as the ruler: x = 12.7 on a ruler starting at 40 gives left 52.
  const MarkerBox top{h.left + int(x), h.top, 1, h.height};
  const MarkerBox left{v.left, v.top + int(y), v.width, 1};
  if (st.markersShown) {
    host.PlaceMarker(true, top);
    host.RefreshRuler(true);
    // Above or below the vertical ruler, the left marker keeps its last place while the top one
    // still follows.
    if (!Lt(y, 0) && !Gt(y, v.height)) {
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
