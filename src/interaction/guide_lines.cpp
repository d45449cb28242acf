/*
 * While a guide is pulled or dragged, each mouse move only previews it: the line is drawn on the
 * work canvas and copied to the main one. Its ends travel in the shared Bounds(). On release, a
 * pulled line is appended at the bounds' second corner, while a grabbed line takes the release
 * point in label units. doc.grabbedGuide is 1-based, with 0 for none, and tells the move and the
 * delete which line they act on.
 */
#include "interaction/guide_lines.h"

#include <cmath>

#include "interaction/coordinates.h"
#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "model/app_services.h"
#include "render/canvas_style.h"
#include "model/design_view.h"
#include "model/global_state.h"

// Styles are written with designated initialisers; members left out keep
// their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kv {

namespace LabelEditor {

namespace {

void TrackGuide(const LabelPoint& mouse) {
  GlobalState& s = state();
  std::array<float, 4>& b = Bounds();
  b[2] = MouseToCanvasX(mouse.x);
  b[3] = MouseToCanvasY(mouse.y);
  DesignCanvases& canvases = Design_Canvases();
  gdi::Canvas& work = canvases.Work();
  const gdi::Canvas& clean = canvases.Clean();
  // Restoring the clean picture first wipes the line of the previous mouse move, which would
  // otherwise stay as a trail.
  work.CopyFrom(clean, 0, 0, clean.PixelWidth(), clean.PixelHeight(), 0, 0);
  Canvas_ApplyStyle(&work, CanvasStyle{.penStyle = state().pageGuideStyle, .penColour = kGrabbedGuideColour});
  // A nonzero orientation is a vertical line: the mouse x goes to both ends and y spans the
  // canvas. The second corner thus keeps the coordinate that matters, b[2] here and b[3] for a
  // horizontal line.
  if (s.guideLineInProgress.orientation != 0) {
    b[0] = b[2];
    b[1] = 0;
    b[3] = float(work.FromPixels(work.PixelHeight()));
  } else {
    b[0] = 0;
    b[1] = b[3];
    b[2] = float(work.FromPixels(work.PixelWidth()));
  }
  work.Line(Trunc(b[0]), Trunc(b[1]), Trunc(b[2]), Trunc(b[3]));
  canvases.main.CopyFrom(work, 0, 0, work.PixelWidth(), work.PixelHeight(), 0, 0);
  Interaction_Host().CanvasChanged();
}

}  // namespace

void TrackNewGuideLine(const LabelPoint& mouse) { TrackGuide(mouse); }
void TrackMovedGuideLine(const LabelPoint& mouse) { TrackGuide(mouse); }

void MoveGuideLine(LabelDocument& doc, int x, int y) {
  GuideLine* g = doc.guideLines.At(doc.grabbedGuide);
  if (!g) return;
  const LabelPoint l = MouseToLabel({float(x), float(y)}, View_Mapping(doc));
  Bounds()[0] = l.x;
  Bounds()[1] = l.y;
  g->position = g->orientation != 0 ? l.x : l.y;
  Interaction_RedrawCanvas(doc);
}

int GuideLineAt(LabelDocument& doc, int x, int y) {
  const LabelPoint l = MouseToLabel({float(x), float(y)}, View_Mapping(doc));
  for (int i = 1; i <= doc.guideLines.Count(); ++i) {
    const GuideLine& g = *doc.guideLines.At(i);
    const double d = g.orientation == 1 ? double(l.x) - g.position : double(l.y) - g.position;
    // The tolerance itself is outside: a distance of 49 hits, one of exactly 50 does not.
    if (std::fabs(d) - kGuideGrabTolerance < -1e-7) return i;
  }
  return 0;
}

void AddPulledGuideLine(LabelDocument& doc) {
  GlobalState& s = state();
  std::array<float, 4>& b = Bounds();
  BoundsFromTrackedBox(doc, b[0], b[1], b[2], b[3], false, false);
  GuideLine g = s.guideLineInProgress;
  g.position = g.orientation != 0 ? b[2] : b[3];
  s.guideLineInProgress.position = g.position;
  doc.guideLines.Append(g);
  doc.grabbedGuide = doc.guideLines.Count();
}

int DeleteGrabbedGuideLine(LabelDocument& doc) {
  if (!doc.guideLines.Valid(doc.grabbedGuide)) return 0;
  doc.guideLines.Remove(doc.grabbedGuide);
  // Left as it was, the index would name the line that moved into the gap, or none.
  doc.grabbedGuide = 0;
  Redraw(DesignView_Of(doc));
  Canvas_SetCursor(1);
  Interaction_Host().CanvasChanged();
  return 1;
}

}  // namespace LabelEditor

}  // namespace kv
