/*
 * Follows the mouse on the design canvas while objects are drawn, resized or moved, and turns the
 * result into document changes on release. Shape previews are composed on the work canvas from the
 * clean one and copied to the main canvas; frames and outlines go straight onto the main canvas
 * with an inverting pen, and outlineCache remembers them so that drawing them again takes them
 * off. BeginDrag has to run before TrackMove, which places outlines by the offsets recorded there,
 * and FinishDrag consumes the cached outlines. LabelEditor::Bounds() is a shared scratch box that
 * most steps overwrite, so its value has to be read before the next step that sets it.
 */
#include "interaction/tracking.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "interaction/barcode_fit.h"
#include "interaction/coordinates.h"
#include "interaction/edit_step.h"
#include "interaction/point_lists.h"
#include "interaction/selection.h"
#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "label_draw/object_drawers.h"
#include "model/app_services.h"
#include "model/caption_links.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "render/barcode2d_cache.h"
#include "render/canvas_style.h"
#include "render/gdi_text_measure.h"
#include "variable/text_layout.h"
#include "model/design_view.h"

// Styles are written with designated initialisers; members left out keep
// their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kv {

namespace {

CanvasInteractionState& St() { return state().canvas; }
gdi::Canvas& Main() { return Design_Canvases().main; }
gdi::Canvas& Work() { return Design_Canvases().Work(); }
gdi::Canvas& Clean() { return Design_Canvases().Clean(); }
void CopyWhole(gdi::Canvas& to, const gdi::Canvas& from) {
  to.CopyFrom(from, 0, 0, from.PixelWidth(), from.PixelHeight(), 0, 0);
}

// Only the two fields change: nothing is redrawn and the host is not told.
void ClearSelectionQuietly(LabelDocument& doc) {
  doc.currentObjectIndex = 0;
  doc.selectedObjects.Clear();
}

// The corners are not sorted. After a drag to the left the third value is smaller than the first,
// and the Shift rules rely on that sign.
std::array<float, 4> BoxOf(const LabelPoint& press, const LabelPoint& mouse) {
  return {LabelEditor::MouseToCanvasX(press.x), LabelEditor::MouseToCanvasY(press.y),
          LabelEditor::MouseToCanvasX(mouse.x), LabelEditor::MouseToCanvasY(mouse.y)};
}

TrackedOutline OutlineOfBox(const std::array<float, 4>& b, int kind = 0) {
  TrackedOutline o;
  o.x1 = b[0], o.y1 = b[1], o.x2 = b[2], o.y2 = b[3];
  o.kind = kind;
  return o;
}

// Takes the cached outlines off the design canvas (drawn again with the
// inverting pen) and empties the cache.
void EraseCache(bool asLines) {
  // The caller sets the tracking pen first, and asLines has to match how the outlines were drawn:
  // a line inverted over a rectangle would leave both on the canvas.
  gdi::Canvas& c = Main();
  for (const TrackedOutline& o : St().outlineCache) {
    if (asLines) c.Line(Trunc(o.x1), Trunc(o.y1), Trunc(o.x2), Trunc(o.y2));
    else c.Rectangle(Trunc(o.x1), Trunc(o.y1), Trunc(o.x2), Trunc(o.y2));
  }
  St().outlineCache.Clear();
}

enum class Preview { kLine, kCurve, kRectangle, kGradient, kEllipse, kDiamond };

void TrackPreview(LabelDocument& doc, Preview kind, const LabelPoint& press, const LabelPoint& mouse, int keyState) {
  GlobalState& s = state();
  CanvasInteractionState& st = St();
  ClearSelectionQuietly(doc);
  std::array<float, 4>& b = LabelEditor::Bounds();
  b = BoxOf(press, mouse);
  gdi::Canvas& work = Work();
  const bool shape = kind != Preview::kLine && kind != Preview::kCurve;
  if (!shape) {
    // A line or curve may have touched pixels anywhere, so the whole clean picture is brought
    // back; closed shapes restore only the area of the last preview.
    CopyWhole(work, Clean());
  } else {
    // Only the last shape's box, widened by a margin, is restored. This depends on
    // lastShapeOutline matching what is on the work canvas, which is why it is updated at the end
    // of each shape preview.
    const TrackedOutline& last = st.lastShapeOutline;
    const int left = work.ToPixels(Trunc(last.x1 - kRestoreMargin));
    const int top = work.ToPixels(Trunc(last.y1 - kRestoreMargin));
    const int w = work.ToPixels(Trunc(std::fabs(double(last.x2) - last.x1) + 2 * kRestoreMargin));
    const int h = work.ToPixels(Trunc(std::fabs(double(last.y2) - last.y1) + 2 * kRestoreMargin));
    work.CopyFrom(Clean(), left, top, w, h, left, top);
  }
  if (ShiftOnly(keyState)) {
    if (kind == Preview::kLine || kind == Preview::kCurve) Shift_LineRule(b);
    else Shift_SquareRule(b);
  }
  const int x1 = Trunc(b[0]), y1 = Trunc(b[1]), x2 = Trunc(b[2]), y2 = Trunc(b[3]);
  switch (kind) {
    case Preview::kLine: work.Line(x1, y1, x2, y2); break;
    case Preview::kCurve: {
      List<LabelPoint>& points = s.curveDraft.points;
      // The mouse position joins the draft just long enough to draw the curve through it and is
      // removed below, so the draft keeps only its own points.
      points.Append(mouse);
      List<LabelPoint> canvasPoints;
      LabelEditor::MousePointsToCanvas(points, canvasPoints);
      LabelEditor::DrawCurvePoints(work, canvasPoints, s.curveDraft.roughness);
      points.Remove(points.Count());
      break;
    }
    case Preview::kRectangle: {
      int corner = 0;
      if (Interaction_Host().RoundedCorners(corner)) {
        const int r = Trunc(Units_Convert(corner, 3) * View_Mapping(doc).zoom);
        work.RoundRect(x1, y1, x2, y2, r, r);
      } else {
        work.Rectangle(x1, y1, x2, y2);
      }
      break;
    }
    case Preview::kGradient: {
      const GradientFill& g = s.newObjectDefaults.gradient;
      // A gradient without a first colour starts from 0, and one without a second uses the first
      // for both ends.
      const Colour first = g.colours.At(1) ? *g.colours.At(1) : 0;
      const Colour second = g.colours.At(2) ? *g.colours.At(2) : first;
      const int w = std::abs(x2 - x1), h = std::abs(y2 - y1);
      // Direction 0 is a plain fill with the first colour; the second is not used. Both branches
      // start from the smaller coordinates because the width and height are absolute values.
      if (g.direction == 0) {
        work.SetFillColour(first);
        work.SetBrushStyle(1);
        work.SetPenStyle(0);
        work.FillRect(std::min(x1, x2), std::min(y1, y2), std::min(x1, x2) + w, std::min(y1, y2) + h);
      } else {
        Canvas_GradientRect(work, std::min(x1, x2), std::min(y1, y2), w, h, g.direction, first, second);
      }
      break;
    }
    case Preview::kEllipse: work.Ellipse(x1, y1, x2, y2); break;
    case Preview::kDiamond: {
      const std::array<std::int32_t, 8> v = LabelEditor::DiamondVertices(b[0], b[1], b[2], b[3]);
      work.Polygon({{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}});
      break;
    }
  }
  // b refers to Bounds(), which this call can change. The drawing above used corners cut
  // beforehand, while the size boxes and lastShapeOutline below use the box as it stands after the
  // call.
  if (shape) LabelEditor::BoundsFromTrackedBox(doc, b[0], b[1], b[2], b[3], true, false);
  LabelEditor::ShowBoundsSize(doc, s.currentTool);
  CopyWhole(Main(), work);
  if (shape) {
    st.lastShapeOutline.x1 = b[0], st.lastShapeOutline.y1 = b[1];
    st.lastShapeOutline.x2 = b[2], st.lastShapeOutline.y2 = b[3];
  }
  Interaction_Host().CanvasChanged();
}

// A frame (or the polygon's rubber line) drawn with the inverting pen.
void TrackFrame(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState, bool clearSelection, bool shiftRule,
                int showKind, bool asLine) {
  if (clearSelection) ClearSelectionQuietly(doc);
  std::array<float, 4>& b = LabelEditor::Bounds();
  b = BoxOf(press, mouse);
  if (shiftRule && ShiftOnly(keyState)) Shift_SquareRule(b);
  gdi::Canvas& c = Main();
  // The pen has to be in place before EraseCache as well, since taking the old frame off and
  // putting the new one on use the same inversion.
  Canvas_ApplyTrackingPen(c);
  EraseCache(asLine);
  // A negative showKind leaves the size boxes alone.
  if (showKind >= 0) LabelEditor::ShowBoundsSize(doc, showKind);
  if (asLine) c.Line(Trunc(b[0]), Trunc(b[1]), Trunc(b[2]), Trunc(b[3]));
  else c.Rectangle(Trunc(b[0]), Trunc(b[1]), Trunc(b[2]), Trunc(b[3]));
  St().outlineCache.Append(OutlineOfBox(b));
  Interaction_Host().CanvasChanged();
}

// Canvas extents are hundredths of a millimetre times the zoom: 5000 at zoom 2 becomes "25.00".
std::string Mm(double canvasExtent, double zoom) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", canvasExtent / 100.0 / zoom);
  return buf;
}

double Round2(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

namespace {

// Whether an outline can change a pixel of the canvas: the pixels of its
// corners (and points) grown by a few for the rounding and the pen. A
// curve's smoothed path may leave its points' box: it always can.
bool Outline_MayShow(const gdi::Canvas& c, const TrackedOutline& o) {
  if (o.kind == kKindCurve) return true;
  float left = std::min(o.x1, o.x2), right = std::max(o.x1, o.x2);
  float top = std::min(o.y1, o.y2), bottom = std::max(o.y1, o.y2);
  for (const LabelPoint& p : o.points) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  if (!(left <= right && top <= bottom)) return true;  // not a number
  constexpr int kSlack = 4;
  // The slack is added after the conversion to pixels, so it stays four pixels whatever the canvas
  // unit.
  const QRect reach(QPoint(c.ToPixels(Trunc(left)) - kSlack, c.ToPixels(Trunc(top)) - kSlack),
                    QPoint(c.ToPixels(Trunc(right)) + kSlack, c.ToPixels(Trunc(bottom)) + kSlack));
  return reach.intersects(QRect(0, 0, c.PixelWidth(), c.PixelHeight()));
}

}  // namespace

// With the tracking pen set, a second call with the same outline and canvas takes the first one
// off again, so outlines must be cached exactly as drawn. Kinds without a shape of their own, such
// as pictures or text, appear as their rectangle.
void Outline_Draw(gdi::Canvas& canvas, const TrackedOutline& outline) {
  // An outline off the canvas is neither drawn nor taken off again (its
  // dotted pen starts anew on every line): a drag of every object of a large
  // label moves mostly those.
  if (!Outline_MayShow(canvas, outline)) return;
  const int x1 = Trunc(outline.x1), y1 = Trunc(outline.y1), x2 = Trunc(outline.x2), y2 = Trunc(outline.y2);
  switch (outline.kind) {
    case kKindLine: canvas.Line(x1, y1, x2, y2); break;
    case kKindEllipse: canvas.Ellipse(x1, y1, x2, y2); break;
    case kKindDiamond: {
      const std::array<std::int32_t, 8> v =
          LabelEditor::DiamondVertices(outline.x1, outline.y1, outline.x2, outline.y2);
      canvas.Polygon({{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}});
      break;
    }
    case kKindPolygon: canvas.Polygon(LabelEditor::PointsToIntArray(outline.points)); break;
    case kKindCurve: LabelEditor::DrawCurvePoints(canvas, outline.points, outline.roughness); break;
    default: canvas.Rectangle(x1, y1, x2, y2); break;
  }
}

void Shift_LineRule(std::array<float, 4>& box) {
  // d tells how much taller than wide the box is: 300 across and 100 down gives -200. Only the
  // second point is moved, so the line keeps its starting point.
  const double dx = double(box[2]) - box[0], dy = double(box[3]) - box[1];
  const double d = std::fabs(dy) - std::fabs(dx);
  // Always level or upright; at the threshold itself upright.
  if (Lt(d, kShiftThreshold)) box[3] = box[1];
  else box[2] = box[0];
}

// The shorter extent becomes the side and each direction keeps its sign: a drag from 0,0 to
// -300,200 becomes -200,200. The press corner stays fixed.
void Shift_SquareRule(std::array<float, 4>& box) {
  const double dx = double(box[2]) - box[0], dy = double(box[3]) - box[1];
  const double side = std::min(std::fabs(dx), std::fabs(dy));
  box[2] = float(box[0] + (dx < 0 ? -side : side));
  box[3] = float(box[1] + (dy < 0 ? -side : side));
}

namespace LabelEditor {

void ShowBoundsSize(LabelDocument& doc, int kind) {
  const std::array<float, 4>& b = Bounds();
  const double zoom = View_Mapping(doc).zoom;
  const std::string w = Mm(std::fabs(double(b[2]) - b[0]), zoom), h = Mm(std::fabs(double(b[3]) - b[1]), zoom);
  InteractionHost& host = Interaction_Host();
  // The texts are compared, so anything that rounds to 0.00 both ways, such as a click without a
  // drag, leaves the boxes as they were. A level line still shows, because only one of its extents
  // is zero.
  if (!(w == "0.00" && h == "0.00")) host.ShowBoundsSize(kind, w, h);
  host.FocusCanvas();
}

void TrackLine(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState) {
  TrackPreview(doc, Preview::kLine, press, mouse, keyState);
}
void TrackCurve(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState) {
  TrackPreview(doc, Preview::kCurve, press, mouse, keyState);
}
void TrackRectangle(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState) {
  TrackPreview(doc, Preview::kRectangle, press, mouse, keyState);
}
void TrackGradientRectangle(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState) {
  TrackPreview(doc, Preview::kGradient, press, mouse, keyState);
}
void TrackEllipse(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState) {
  TrackPreview(doc, Preview::kEllipse, press, mouse, keyState);
}
void TrackDiamond(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState) {
  TrackPreview(doc, Preview::kDiamond, press, mouse, keyState);
}

void TrackPictureFrame(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState) {
  TrackFrame(doc, press, mouse, keyState, true, true, kKindPicture, false);
}
void TrackTextFrame(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState) {
  TrackFrame(doc, press, mouse, keyState, true, true, state().currentTool, false);
}
// Unlike the other frame trackers, this one keeps the current object and the selection.
void TrackBarcodeFrame(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState) {
  TrackFrame(doc, press, mouse, keyState, false, true, state().currentTool, false);
}
void TrackDataSourceFrame(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState) {
  TrackFrame(doc, press, mouse, keyState, true, true, -1, false);
}
void TrackZoomFrame(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState) {
  TrackFrame(doc, press, mouse, keyState, true, true, -1, false);
}
// The key state is ignored, so Shift does not straighten the rubber line. It is cached as a box
// whose corners are the line's ends, and EraseTrackedLines is the matching eraser.
void TrackPolygon(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int) {
  TrackFrame(doc, press, mouse, 0, true, false, state().currentTool, true);
}

void DrawPolygonSegment(const LabelPoint& from, const LabelPoint& to) {
  std::array<float, 4>& b = Bounds();
  b = BoxOf(from, to);
  // The segment goes onto the work canvas so that it lasts. The copy that follows replaces
  // everything on the main canvas, so a rubber line has to be erased and out of the cache
  // beforehand, or the next erase would draw it back.
  Work().Line(Trunc(b[0]), Trunc(b[1]), Trunc(b[2]), Trunc(b[3]));
  CopyWhole(Main(), Work());
  Interaction_Host().CanvasChanged();
}

void EraseTrackedLines() {
  // With nothing cached the pen is left alone and the host is not asked to show the canvas again.
  if (St().outlineCache.Empty()) return;
  Canvas_ApplyTrackingPen(Main());
  EraseCache(true);
  Interaction_Host().CanvasChanged();
}

void EraseTrackedFrames() {
  if (St().outlineCache.Empty()) return;
  Canvas_ApplyTrackingPen(Main());
  EraseCache(false);
  Interaction_Host().CanvasChanged();
}

void ResetDrafts() {
  GlobalState& s = state();
  // The outlines are forgotten, not taken off the canvas. Each draft restarts with one default
  // point, not with an empty list.
  St().outlineCache.Clear();
  s.polygonDraft.vertices = List<LabelPoint>{LabelPoint{}};
  s.curveDraft.points = List<LabelPoint>{LabelPoint{}};
}

// ---------------------------------------------------------------- resize

void ScaleFactors(float mouseX, float mouseY, float anchorX, float anchorY, float width, float height, float& scaleX,
                  float& scaleY) {
  // An axis without extent keeps its size: factor 1, never a division by 0.
  scaleX = width == 0 ? 1.0f : float(Round2(std::fabs(double(anchorX) - mouseX) / width));
  // Rounding to two decimals makes the outline grow in steps of one percent: a distance of 151
  // over a height of 400 is 0.3775 and is used as 0.38.
  scaleY = height == 0 ? 1.0f : float(Round2(std::fabs(double(anchorY) - mouseY) / height));
}

// Handles as the cases below use them: 1, 2 and 3 are the upper left corner, upper edge and upper
// right corner, 4 and 6 the left and right edges, 5, 7 and 8 the lower left corner, lower right
// corner and lower edge. The document is not changed here; the new box ends up in Bounds() and in
// the cached outline.
void TrackResize(LabelDocument& doc, int handleCode, int mouseX, int mouseY, int keyState) {
  CanvasInteractionState& st = St();
  LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (doc.currentObjectIndex == 0 || !o) return;
  // A hidden or locked object ends the resize gesture, not just this step.
  if (o->hidden || o->locked) {
    st.gesture.resizing = false;
    return;
  }
  const ViewMapping m = View_Mapping(doc);
  const float mx = MouseToCanvasX(float(mouseX)), my = MouseToCanvasY(float(mouseY));
  // Each step starts from the object's stored corners, not from the previous outline, so rounding
  // does not add up over a long drag.
  const LabelPoint A = LabelToCanvas(*o->body.points.At(1), m), B = LabelToCanvas(*o->body.points.At(2), m);
  const float x1 = A.x, y1 = A.y, x2 = B.x, y2 = B.y;
  Bounds() = {x1, y1, x2, y2};
  const int kind = o->body.kind;
  const double height = std::fabs(double(y2) - y1);
  const float aspect = height == 0 ? 1.0f : float(std::fabs(double(x2) - x1) / height);
  const bool shift = ShiftOnly(keyState);
  const bool corner = handleCode == 1 || handleCode == 3 || handleCode == 5 || handleCode == 7;

  float ax = 0, ay = 0, sx = 1, sy = 1;
  const bool listKind = kind == kKindPolygon || kind == kKindCurve;
  // Polygons and curves are scaled about the corner or edge opposite the handle. A corner handle
  // dragged past that anchor returns early and leaves the last outline standing, still cached so
  // it can be erased; an edge handle stops at the minimum extent instead.
  if (listKind) {
    float tx = mx, ty = my;
    switch (handleCode) {
      case 1: ax = x2, ay = y2; if (!(Lt(tx, x2) && Lt(ty, y2))) return; break;
      case 2: ax = x2, ay = y2; if (Gt(ty, y2 - kMinResizeExtent)) ty = float(Trunc(y2 - kMinResizeExtent)); break;
      case 3: ax = x1, ay = y2; if (!(Gt(tx, x1) && Lt(ty, y2))) return; break;
      case 4: ax = x2, ay = y2; if (Gt(tx, x2 - kMinResizeExtent)) tx = float(Trunc(x2 - kMinResizeExtent)); break;
      case 5: ax = x2, ay = y1; if (!(Lt(tx, x2) && Gt(ty, y1))) return; break;
      case 6: ax = x1, ay = y1; if (Lt(tx, x1 + kMinResizeExtent)) tx = float(Trunc(x1 + kMinResizeExtent)); break;
      case 7: ax = x1, ay = y1; if (!(Gt(tx, x1) && Gt(ty, y1))) return; break;
      case 8: ax = x1, ay = y1; if (Lt(ty, y1 + kMinResizeExtent)) ty = float(Trunc(y1 + kMinResizeExtent)); break;
      default: return;
    }
    // Shift derives the width from the height. A 400 by 200 box has aspect 2, so a mouse 150 from
    // the anchor vertically gives 300 across, and both factors come out as 0.75. For handles 3 and
    // 5 the result lies on the far side of the anchor, which does no harm because ScaleFactors
    // takes the absolute distance.
    if (corner && shift) tx = float(Trunc(ax + (double(ty) - ay) * aspect));
    ScaleFactors(tx, ty, ax, ay, x2 - x1, y2 - y1, sx, sy);
    // An edge handle changes one axis only. The factor for the other came from where the mouse
    // happens to be and is put back to 1.
    if (handleCode == 2 || handleCode == 8) sx = 1;
    if (handleCode == 4 || handleCode == 6) sy = 1;
  }

  float nx1 = x1, ny1 = y1, nx2 = x2, ny2 = y2;
  const float e = kMinResizeExtent;
  // A line is edited by its ends, not as a box: without Shift the end that was grabbed follows the
  // mouse freely, even past the other one. With Shift the edge handles move a single coordinate
  // and keep the minimum extent.
  if (kind == kKindLine) {
    if (handleCode == 4 && shift) nx1 = Le(mx, x2 - e) ? mx : x2 - e;
    else if (handleCode == 2 && shift) ny1 = Le(my, y2 - e) ? my : y2 - e;
    else if (handleCode == 8 && shift) ny2 = Ge(my, y1 + e) ? my : y1 + e;
    else if (handleCode == 6 && shift) nx2 = Ge(mx, x1 + e) ? mx : x1 + e;
    else if (st.lineStartGrabbed == 1) nx1 = mx, ny1 = my;
    else nx2 = mx, ny2 = my;
  } else {
    // A box without width has aspect 0, and the Shift cases divide by this value.
    const float ratio = aspect == 0 ? 1.0f : aspect;
    switch (handleCode) {
      case 4: nx1 = Le(mx, x2 - e) ? mx : x2 - e; break;
      case 2: ny1 = Le(my, y2 - e) ? my : y2 - e; break;
      case 8: ny2 = Ge(my, y1 + e) ? my : y1 + e; break;
      case 6: nx2 = Ge(mx, x1 + e) ? mx : x1 + e; break;
      case 1:
        // The four corner cases share one pattern. Without Shift, a mouse past the opposite corner
        // gives a box of the minimum extent at that corner; with Shift the step is dropped and the
        // previous outline stays.
        if (!shift) {
          nx1 = mx, ny1 = my;
          if (nx2 <= nx1 || ny2 <= ny1) nx1 = x2 - e, ny1 = y2 - e;
        } else {
          // The mouse's x sets the width and the ratio gives the height: with x2 500, y2 300,
          // ratio 2 and the mouse at 100, the width is 400, the height 200 and the upper edge 100.
          nx1 = mx, ny1 = float(y2 - std::fabs(double(x2) - nx1) / ratio);
          if (nx2 <= nx1 || ny2 <= ny1) return;
        }
        break;
      case 3:
        if (!shift) {
          nx2 = mx, ny1 = my;
          if (nx2 <= nx1 || ny2 <= ny1) nx2 = x1 + e, ny1 = y2 - e;
        } else {
          nx2 = mx, ny1 = float(y2 - std::fabs(double(nx2) - x1) / ratio);
          if (nx2 <= nx1 || ny2 <= ny1) return;
        }
        break;
      case 5:
        if (!shift) {
          nx1 = mx, ny2 = my;
          if (nx2 <= nx1 || ny2 <= ny1) nx1 = x2 - e, ny2 = y1 + e;
        } else {
          nx1 = mx, ny2 = float(y1 + std::fabs(double(x2) - nx1) / ratio);
          if (nx2 <= nx1 || ny2 <= ny1) return;
        }
        break;
      case 7:
        if (!shift) {
          nx2 = mx, ny2 = my;
          if (nx2 <= nx1 || ny2 <= ny1) nx2 = x1 + e, ny2 = y1 + e;
        } else {
          nx2 = mx, ny2 = float(y1 + std::fabs(double(nx2) - x1) / ratio);
          if (nx2 <= nx1 || ny2 <= ny1) return;
        }
        break;
      default: return;
    }
  }
  // This has to come before ShowBoundsSize below, which reads the extents from Bounds().
  Bounds() = {nx1, ny1, nx2, ny2};

  gdi::Canvas& c = Main();
  Canvas_ApplyTrackingPen(c);
  for (const TrackedOutline& old : st.outlineCache) Outline_Draw(c, old);
  st.outlineCache.Clear();
  TrackedOutline outline = OutlineOfBox({nx1, ny1, nx2, ny2}, kind);
  if (st.gesture.resizing) ShowBoundsSize(doc, kind);
  if (listKind) {
    const List<LabelPoint>& list = kind == kKindPolygon ? o->body.polygon().vertices : o->body.curve().points;
    outline.points.Clear();
    for (const LabelPoint& p : list) {
      const LabelPoint cp = LabelToCanvas(p, m);
      // The stored points are scaled about the anchor in canvas units: with the anchor at 100 and
      // factor 0.5, a point at 300 moves to 200.
      outline.points.Append({float(ax + (double(cp.x) - ax) * sx), float(ay + (double(cp.y) - ay) * sy)});
    }
    if (kind == kKindCurve) outline.roughness = o->body.curve().roughness;
  }
  Outline_Draw(c, outline);
  st.outlineCache.Append(std::move(outline));
  Interaction_Host().CanvasChanged();
}

int FinishResize(LabelDocument& doc) { return FinishDrag(doc, 0, 1); }

// ---------------------------------------------------------------- move

void BeginDrag(LabelDocument& doc, int x, int y) {
  CanvasInteractionState& st = St();
  const LabelObject* current = Objects_At(doc, doc.currentObjectIndex);
  if (current && (current->hidden || current->locked)) {
    st.gesture.dragging = false;
    return;
  }
  // One hidden or locked object in the selection stops the drag for all of them.
  for (std::int32_t i : doc.selectedObjects) {
    const LabelObject* o = Objects_At(doc, i);
    if (o && (o->hidden || o->locked)) {
      st.gesture.dragging = false;
      return;
    }
  }
  const float px = MouseToCanvasX(float(x)), py = MouseToCanvasY(float(y));
  st.dragPressPoint = {float(x), float(y)};
  const ViewMapping m = View_Mapping(doc);
  st.dragOffsets.Clear();
  // Records how far each point lies from the press position, in canvas units. TrackMove subtracts
  // this from the mouse: a press at 500 on an object starting at 450 records 50, and a mouse at
  // 620 then puts the start at 570.
  auto record = [&](const LabelObject& o) {
    TrackedOutline r;
    const int kind = o.body.kind;
    if (kind == kKindPolygon || kind == kKindCurve) {
      const List<LabelPoint>& list = kind == kKindPolygon ? o.body.polygon().vertices : o.body.curve().points;
      r.points.Clear();
      for (const LabelPoint& p : list)
        r.points.Append({float(px - (double(p.x) + m.offsetX) * m.zoom), float(py - (double(p.y) + m.offsetY) * m.zoom)});
      if (kind == kKindCurve) r.roughness = o.body.curve().roughness;
    } else {
      const LabelPoint a = *o.body.points.At(1), b = *o.body.points.At(2);
      r.x1 = float(px - (double(a.x) + m.offsetX) * m.zoom);
      r.y1 = float(py - (double(a.y) + m.offsetY) * m.zoom);
      r.x2 = float(px - (double(b.x) + m.offsetX) * m.zoom);
      r.y2 = float(py - (double(b.y) + m.offsetY) * m.zoom);
    }
    st.dragOffsets.Append(std::move(r));
  };
  // The order is part of the contract: the current object first, then the selected ones as listed.
  // TrackMove pairs offsets with objects by position alone.
  if (current) record(*current);
  for (std::int32_t i : doc.selectedObjects)
    if (const LabelObject* o = Objects_At(doc, i)) record(*o);
}

void TrackMove(LabelDocument& doc, int x, int y, int keyState) {
  CanvasInteractionState& st = St();
  const float mx = MouseToCanvasX(float(x)), my = MouseToCanvasY(float(y));
  gdi::Canvas& c = Main();
  Canvas_ApplyTrackingPen(c);
  for (const TrackedOutline& old : st.outlineCache) Outline_Draw(c, old);
  st.outlineCache.Clear();
  const ViewMapping m = View_Mapping(doc);
  // keep: 0 free, 1 keep the x coordinates (vertical move), 2 keep the y.
  int keep = 0;
  if (ShiftOnly(keyState)) {
    // Measured from the press point in mouse units, with a bias of 5 towards a level move. 20
    // across and 8 down gives -17, so level; 3 across and 8 down gives exactly 0, and the axis
    // chosen earlier stays in force.
    const double v = (std::fabs(double(y) - st.dragPressPoint.y) - std::fabs(double(x) - st.dragPressPoint.x)) - 5;
    if (v > 1e-7) st.shiftMoveAxis = 1;
    else if (v < -1e-7) st.shiftMoveAxis = 0;
    keep = st.shiftMoveAxis == 1 ? 1 : 2;
  }
  // Subtracts the recorded offset from the mouse. Under Shift the locked coordinate is taken from
  // the object's stored position, so it matches the original whatever the mouse did before.
  auto moved = [&](float ox, float oy, const LabelPoint& unmoved) {
    LabelPoint p{mx - ox, my - oy};
    const LabelPoint u = LabelToCanvas(unmoved, m);
    if (keep == 1) p.x = u.x;
    if (keep == 2) p.y = u.y;
    return p;
  };
  auto build = [&](const LabelObject& o, const TrackedOutline& off) {
    TrackedOutline out;
    out.kind = o.body.kind;
    const LabelPoint a = moved(off.x1, off.y1, *o.body.points.At(1));
    const LabelPoint b = moved(off.x2, off.y2, *o.body.points.At(2));
    out.x1 = a.x, out.y1 = a.y, out.x2 = b.x, out.y2 = b.y;
    if (out.kind == kKindPolygon || out.kind == kKindCurve) {
      const List<LabelPoint>& list = out.kind == kKindPolygon ? o.body.polygon().vertices : o.body.curve().points;
      out.points.Clear();
      // Bounded by both lists, because the offsets were recorded at the press while the points are
      // read now.
      for (int i = 1; i <= list.Count() && i <= off.points.Count(); ++i)
        out.points.Append(moved(off.points.At(i)->x, off.points.At(i)->y, *list.At(i)));
      out.roughness = off.roughness;
    }
    Outline_Draw(c, out);
    st.outlineCache.Append(std::move(out));
  };
  int k = 1;
  if (const LabelObject* current = Objects_At(doc, doc.currentObjectIndex)) {
    if (const TrackedOutline* off = st.dragOffsets.At(k++)) build(*current, *off);
  }
  for (std::int32_t i : doc.selectedObjects) {
    const LabelObject* o = Objects_At(doc, i);
    const TrackedOutline* off = st.dragOffsets.At(k++);
    if (o && off) build(*o, *off);
  }
  Interaction_Host().CanvasChanged();
}

// ---------------------------------------------------------------- finishing

namespace {

// Takes one outline into the bounds (label units) and, unless copying, the
// points of a polygon or curve into the object.
void OutlineRule(LabelDocument& doc, TrackedOutline& o, int objectIndex, bool copy, bool member) {
  // The result is left in Bounds(), and the callers copy it at once. Curve points are converted to
  // label units in place, so an outline may pass through here only once: a second pass would
  // convert them again.
  LabelObject* m = Objects_At(doc, objectIndex);
  switch (o.kind) {
    case kKindLine: LabelEditor::BoundsFromDraggedBox(doc, o.x1, o.y1, o.x2, o.y2, true); break;
    case kKindCurve: {
      LabelEditor::CanvasPointsToLabel(doc, o.points);
      if (!copy && m) m->body.curve().points = o.points;
      // Fewer than three points: the box of the points themselves.
      if (!LabelEditor::SmoothCurve(o.points, o.roughness)) LabelEditor::PointListBounds(o.points);
      break;
    }
    case kKindPolygon:
      if (member) LabelEditor::BoundsFromDraggedBox(doc, o.x1, o.y1, o.x2, o.y2, false);
      if (!copy && m) {
        LabelEditor::CanvasPointsToPolygon(doc, objectIndex, o.points, nullptr);
        LabelEditor::PointListBounds(m->body.polygon().vertices);
      }
      break;
    default: LabelEditor::BoundsFromDraggedBox(doc, o.x1, o.y1, o.x2, o.y2, false); break;
  }
}

// Compares the extent along the writing direction, x at rotation 0 or 180 and y otherwise, between
// the stored corners and Bounds(). It therefore has to run after OutlineRule and before the new
// corners are stored. Rounding to two decimals keeps float noise from counting as a change.
bool LengthChanged(const LabelObject& m) {
  const int r = m.body.kind == kKindBarcode ? m.body.barcode().rotation : m.body.text().rotation;
  const LabelPoint a = *m.body.points.At(1), b = *m.body.points.At(2);
  const std::array<float, 4>& n = LabelEditor::Bounds();
  double before, after;
  if (r == 0 || r == 180) {
    before = double(b.x) - a.x, after = double(n[2]) - n[0];
  } else {
    before = double(b.y) - a.y, after = double(n[3]) - n[1];
  }
  auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
  return std::fabs(round2(before) - round2(after)) > 1e-7;
}

int Refit2D(LabelDocument& doc, LabelObject& m) { return Barcode2D_FitBox(doc, m.body.barcode2D(), *m.body.points.At(1), *m.body.points.At(2)); }

void RefitLinear(LabelDocument& doc, LabelObject& m) { BarcodeFit_Compute(doc, m.body.barcode(), *m.body.points.At(1), *m.body.points.At(2), true); }

void ShowCurrentPosition(LabelDocument& doc);

}  // namespace

// Returns 1, except when a two-dimensional barcode cannot be fitted to its resized box; its old
// corners are then put back and the result is 0. A current object takes precedence, and the
// selection is handled only when the first branch does not apply.
int FinishDrag(LabelDocument& doc, int copy, int resize) {
  GlobalState& s = state();
  CanvasInteractionState& st = St();
  const bool copying = copy == 1;
  const bool resizing = resize != 0;
  int result = 1;
  const LabelObject* current = Objects_At(doc, doc.currentObjectIndex);
  // A copy made before any corner is overwritten, needed to undo a resize that does not fit.
  const List<LabelPoint> boxBefore = current ? current->body.points : List<LabelPoint>();
  // A move or resize repaints what the objects and their marks cover before
  // and after it, and the outlines tracked on the canvas; a copy adds
  // objects and redraws all.
  ObjectsDamage damage;
  std::vector<QRect> outlines;
  if (!copying && !st.outlineCache.Empty()) {
    std::vector<int> changed;
    if (current) changed.push_back(doc.currentObjectIndex);
    else changed.assign(doc.selectedObjects.begin(), doc.selectedObjects.end());
    // Has to be taken while the objects still have their old corners, since the area they leave
    // must be repainted too.
    damage = LabelEditor::DamageOf(DesignView_Of(doc), changed);
    gdi::Canvas& c = Main();
    outlines = c.InkOf([&] {
      Canvas_ApplyTrackingPen(c);
      for (const TrackedOutline& o : st.outlineCache) Outline_Draw(c, o);
    });
  }
  if (doc.currentObjectIndex != 0 && !st.outlineCache.Empty()) {
    const int index = doc.currentObjectIndex;
    for (TrackedOutline& o : st.outlineCache) {
      LabelObject* m = Objects_At(doc, index);
      if (!m) break;
      OutlineRule(doc, o, index, copying, false);
      const std::array<float, 4> b = Bounds();
      if (copying) {
        const std::array<std::int32_t, 4> box{Trunc(b[0]), Trunc(b[1]), Trunc(b[2]), Trunc(b[3])};
        const int made = EditStep_Command(doc, [&] {
          // Tells DuplicateCurrentObject to rebuild a polygon from the cached outline, so the
          // cache must stay filled until the command has run.
          st.copyDragPending = true;
          const int copied = DuplicateCurrentObject(doc, &box);
          st.copyDragPending = false;
          return copied != 0;
        });
        if (made) ShowCurrentPosition(doc);
        break;
      }
      // A data source takes new corners from a move only; after a resize its stored box stays.
      if (o.kind == kKindDataSource && !st.gesture.dragging) continue;
      bool changed = false;
      if (m->body.kind == kKindBarcode || m->body.kind == kKindText) changed = LengthChanged(*m);
      *m->body.points.At(1) = {b[0], b[1]};
      *m->body.points.At(2) = {b[2], b[3]};
      // When the length along the writing direction changed, the text is laid out again. Otherwise
      // the box's thickness becomes the character height: at rotation 0, a box from y 100 to y 450
      // gives 350.
      if (o.kind == kKindText && st.gesture.resizing) {
        if (changed) {
          GdiTextMeasure measure;
          TextObject_Layout(doc, index, false, measure);
        } else {
          const int r = m->body.text().rotation;
          m->body.text().charHeight = (r == 0 || r == 180) ? Trunc(double(b[3]) - b[1]) : Trunc(double(b[2]) - b[0]);
        }
      }
      if (m->body.kind == kKindBarcode && resizing && changed) RefitLinear(doc, *m);
    }
    st.outlineCache.Clear();
  } else if (!doc.selectedObjects.Empty()) {
    // The step is cleared so that it is worked out from this drag and not from an earlier
    // duplication.
    LabelEditor::ResetDuplicateOffset();
    if (st.outlineCache.Empty()) return result;
    std::array<std::int32_t, 2>& step = s.editor.duplicateOffset;
    const int n = doc.selectedObjects.Count();
    // Outline k belongs to selected object k. The second bound covers a cache shorter than the
    // selection.
    for (int k = 1; k <= n && k <= st.outlineCache.Count(); ++k) {
      const int index = *doc.selectedObjects.At(k);
      LabelObject* m = Objects_At(doc, index);
      TrackedOutline& o = *st.outlineCache.At(k);
      if (!m) continue;
      OutlineRule(doc, o, index, copying, true);
      const std::array<float, 4> b = Bounds();
      if (!copying) {
        *m->body.points.At(1) = {b[0], b[1]};
        *m->body.points.At(2) = {b[2], b[3]};
        continue;
      }
      // For a copy the sources stay where they are and only the step is derived, from the first
      // polygon or otherwise from the last object: an outline at 1400 for an object at 1000 gives
      // 400. A polygon is measured by its rebuilt vertices, kept in a scratch list.
      if (step[0] == 0 && step[1] == 0 && o.kind == kKindPolygon) {
        List<LabelPoint> scratch;
        CanvasPointsToPolygon(doc, index, o.points, &scratch);
        PointListBounds(scratch);
        step = {Trunc(double(Bounds()[0]) - m->body.points.At(1)->x), Trunc(double(Bounds()[1]) - m->body.points.At(1)->y)};
      } else if (step[0] == 0 && step[1] == 0 && k == n) {
        step = {Trunc(double(b[0]) - m->body.points.At(1)->x), Trunc(double(b[1]) - m->body.points.At(1)->y)};
      }
    }
    // Runs after the loop because it reads the step found there; a step still at 0,0 is replaced
    // by the default one.
    if (copying) EditStep_Command(doc, [&doc] { return DuplicateSelectedObjects(doc) != 0; });
  }
  if (!copying && resizing && doc.currentObjectIndex > 0) {
    if (LabelObject* m = Objects_At(doc, doc.currentObjectIndex)) {
      if (m->body.kind == kKindParagraph) {
        const LabelPoint a = *m->body.points.At(1), b = *m->body.points.At(2);
        // The text of a resized paragraph is broken for the old width, so the host is given the
        // new box to lay it out again.
        Interaction_Host().ParagraphResized(doc.currentObjectIndex, {a.x, a.y, b.x, b.y});
      } else if (m->body.kind == kKindBarcode2D && !Refit2D(doc, *m)) {
        m->body.points = boxBefore;
        result = 0;
      }
    }
  }
  // Both lists describe outlines of the finished drag. Left filled, they would make the next
  // tracking step invert outlines that are no longer on the canvas.
  st.dragOffsets.Clear();
  st.outlineCache.Clear();
  LabelEditor::RepaintChanged(DesignView_Of(doc), damage, outlines);
  Interaction_Host().CanvasChanged();
  return result;
}

namespace {

void ShowCurrentPosition(LabelDocument& doc) {
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (!o) return;
  char x[64], y[64];
  // Label units are hundredths of a millimetre: 1250 shows as "12.50 mm".
  std::snprintf(x, sizeof x, "%.2f mm", o->body.points.At(1)->x / 100.0);
  std::snprintf(y, sizeof y, "%.2f mm", o->body.points.At(1)->y / 100.0);
  Interaction_Host().ShowPosition(x, true, y, true);
}

}  // namespace

// ---------------------------------------------------------------- duplicates

namespace {

// Curves and polygons hold their points apart from the two corners, so both sets must move
// together or the box would part from the shape.
void Shift(LabelObject& o, double dx, double dy) {
  for (LabelPoint& p : o.body.points) p = {float(p.x + dx), float(p.y + dy)};
  if (o.body.kind == kKindCurve)
    for (LabelPoint& p : o.body.curve().points) p = {float(p.x + dx), float(p.y + dy)};
  if (o.body.kind == kKindPolygon)
    for (LabelPoint& p : o.body.polygon().vertices) p = {float(p.x + dx), float(p.y + dy)};
}

// In label units, so a copy lands 3.13 mm to the right and down.
constexpr std::int32_t kDefaultDuplicateStep = 313;

}  // namespace

int DuplicateCurrentObject(LabelDocument& doc, const std::array<std::int32_t, 4>* box) {
  GlobalState& s = state();
  // A copy-drag asks for a polygon rebuilt from its dragged outline.
  const bool fromDrag = s.canvas.copyDragPending;
  // Cleared before the first return, so a refused copy does not leave the flag set for the next
  // command.
  s.canvas.copyDragPending = false;
  const LabelObject* current = Objects_At(doc, doc.currentObjectIndex);
  if (doc.currentObjectIndex == 0 || !current) return 0;
  if (Paragraph_BeingTyped(*current)) return 0;
  if (current->locked || current->hidden) return 0;
  LabelObject copy = *current;
  copy.locked = false;
  copy.hidden = false;
  std::array<std::int32_t, 2>& step = s.editor.duplicateOffset;
  LabelPoint& first = *copy.body.points.At(1);
  LabelPoint& second = *copy.body.points.At(2);
  // The step is kept after the call. A copy dragged from 1000 to 1400 leaves 400, and since the
  // copy becomes the current object, a following duplicate without a box lands at 1800.
  if (box) {
    // The box places the copy; the move of its first point is the offset.
    step = {Trunc((*box)[0] - double(first.x)), Trunc((*box)[1] - double(first.y))};
    first = {float((*box)[0]), float((*box)[1])};
    second = {float((*box)[2]), float((*box)[3])};
  } else {
    if (step[0] == 0 && step[1] == 0) step = {kDefaultDuplicateStep, kDefaultDuplicateStep};
    for (LabelPoint* p : {&first, &second}) *p = {float(p->x + double(step[0])), float(p->y + double(step[1]))};
  }
  auto shiftList = [&](List<LabelPoint>& points) {
    for (LabelPoint& p : points) p = {float(p.x + double(step[0])), float(p.y + double(step[1]))};
  };
  // Curve points can be moved on the loose copy; a polygon waits until it is in the list, because
  // CanvasPointsToPolygon finds its object by index.
  if (copy.body.kind == kKindCurve) shiftList(copy.body.curve().points);
  copy.caption = MakeObjectCaption(doc, copy.body.kind);
  // The entry is made before the object is appended, so Count() + 1 is the index the copy is about
  // to get.
  InsertLayerComboEntry(doc, Caption_EntryText(copy.caption, copy.body.alias), doc.labelObjects.Count() + 1);
  // The append can move the list's storage and empties copy, so current, first and second must not
  // be used after it; the new object is fetched again by index.
  doc.labelObjects.Append(std::move(copy));
  doc.currentObjectIndex = doc.labelObjects.Count();
  LabelObject& made = *Objects_At(doc, doc.currentObjectIndex);
  if (made.body.kind == kKindPolygon) {
    if (fromDrag && !s.canvas.outlineCache.Empty()) {
      // These points are still in canvas units, because OutlineRule leaves a polygon's outline
      // unconverted when copying.
      CanvasPointsToPolygon(doc, doc.currentObjectIndex, s.canvas.outlineCache.At(1)->points, nullptr);
      PointListBounds(made.body.polygon().vertices);
      // From the box the drag passed to the top-left of the rebuilt vertices.
      step = {Trunc(double(Bounds()[0]) - made.body.points.At(1)->x),
              Trunc(double(Bounds()[1]) - made.body.points.At(1)->y)};
    } else {
      shiftList(made.body.polygon().vertices);
      if (!made.body.polygon().vertices.Empty()) PointListBounds(made.body.polygon().vertices);
    }
    if (!made.body.polygon().vertices.Empty()) {
      const std::array<float, 4>& b = Bounds();
      *made.body.points.At(1) = {b[0], b[1]};
      *made.body.points.At(2) = {b[2], b[3]};
    }
  }
  Interaction_RedrawCanvas(doc);
  return 1;
}

int DuplicateSelectedObjects(LabelDocument& doc) {
  GlobalState& s = state();
  std::array<std::int32_t, 2>& step = s.editor.duplicateOffset;
  if (step[0] == 0 && step[1] == 0) step = {kDefaultDuplicateStep, kDefaultDuplicateStep};
  std::vector<std::int32_t> sources(doc.selectedObjects.begin(), doc.selectedObjects.end());
  // The merge below walks the objects once, which works only with ascending indices. Repeated
  // indices are kept.
  std::sort(sources.begin(), sources.end());
  List<std::int32_t> copies;
  // One pass: each object, then the copies of it (one per time the
  // selection names it), shifted by the step.
  auto& items = doc.labelObjects.Items();
  std::vector<LabelObject> merged;
  merged.reserve(items.size() + sources.size());
  auto next = sources.begin();
  for (std::size_t i = 0; i < items.size(); ++i) {
    merged.push_back(std::move(items[i]));
    for (; next != sources.end() && *next <= std::int32_t(i + 1); ++next) {
      // Skips indices that match no position, such as 0.
      if (*next != std::int32_t(i + 1)) continue;
      // The last element is the source for the first copy. If the selection names an object twice,
      // the second copy is made from the first and so lies two steps away.
      LabelObject copy = merged.back();
      Shift(copy, step[0], step[1]);
      // A polygon without vertices keeps its moved defining points.
      if (copy.body.kind == kKindPolygon && !copy.body.polygon().vertices.Empty()) {
        PointListBounds(copy.body.polygon().vertices);
        const std::array<float, 4>& b = Bounds();
        *copy.body.points.At(1) = {b[0], b[1]};
        *copy.body.points.At(2) = {b[2], b[3]};
      }
      merged.push_back(std::move(copy));
    }
  }
  // Pointers to objects taken before this are no longer usable. With sources 2 and 5 the copies
  // now stand at 3 and 7, which is what the formula below gives: 2 + 0 + 1 and 5 + 1 + 1.
  items.swap(merged);
  // The copies stand right after their sources: source k (ascending) moved by k - 1.
  for (std::size_t k = 0; k < sources.size(); ++k) copies.Append(sources[k] + std::int32_t(k) + 1);
  // The copies become the selection, so repeating the command continues from them with the same
  // step.
  doc.selectedObjects = std::move(copies);
  s.layerList.selected = 0;
  Interaction_RedrawCanvas(doc);
  RenumberCaptionsKeepingLinks(doc);
  return 1;
}

}  // namespace LabelEditor

}  // namespace kv
