/*
 * Turns mouse, ruler, toolbar and key events into drawing, selecting, dragging, resizing and guide
 * line work on the open label. A press decides which gesture starts, mouse moves track it, and a
 * release carries it out; polygons and curves stay open over several presses until a right
 * release, a double click or, for a polygon, a press on its first vertex. The handlers share
 * state().canvas and the drafts, so the hit code found while hovering steers the next press.
 * Finished gestures pass through EditStep_Command, whose callback returns true when the step is to
 * be recorded.
 */
#include "interaction/canvas_router.h"

#include <cmath>

#include "data/binding/binding_lists.h"
#include "interaction/arrange.h"
#include "interaction/coordinates.h"
#include "interaction/edit_step.h"
#include "interaction/guide_lines.h"
#include "interaction/hit_testing.h"
#include "interaction/object_creation.h"
#include "interaction/ruler_markers.h"
#include "interaction/selection.h"
#include "interaction/services.h"
#include "interaction/text_box.h"
#include "interaction/tracking.h"
#include "label_draw/label_redraw.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "model/design_view.h"

namespace kv {

namespace {

GlobalState& S() { return state(); }
CanvasInteractionState& St() { return state().canvas; }
InteractionHost& Host() { return Interaction_Host(); }

// A reset draft holds one default point, so an unused draft is recognised by its first point lying
// at 0, 0. A real first vertex cannot be mistaken for it, because Canvas_OnLeftPress ignores
// presses with x or y at 0.
bool PointSet(const List<LabelPoint>& points) {
  const LabelPoint* p = points.At(1);
  return p && (std::fabs(p->x) > 1e-7 || std::fabs(p->y) > 1e-7);
}

bool MovedAny(int x, int y) {
  const LabelPoint& p = S().pressPoint;
  return std::fabs(x - double(p.x)) > 1e-7 || std::fabs(y - double(p.y)) > 1e-7;
}

// Box shapes need an extent in both directions. From a press at 10, 10 a release at 10, 40 passes
// MovedAny, enough for a line, but not this test.
bool MovedBoth(int x, int y) {
  const LabelPoint& p = S().pressPoint;
  return std::fabs(x - double(p.x)) > 1e-7 && std::fabs(y - double(p.y)) > 1e-7;
}

bool EditorHasText() { return Host().ParagraphEditorVisible() && Host().ParagraphEditorHasText(); }

// A drawn object is current: the panel shows its page, its size and its settings.
void ShowCreatedObject(LabelDocument& doc) {
  if (const LabelObject* o = Objects_At(doc, doc.currentObjectIndex)) Host().ShowObjectProperties(o->body.kind);
}

// A finished polygon or curve: the object made from the draft and shown;
// recorded unless the label is being opened, a paragraph is still typed in
// place or the gesture was cancelled.
void CreateFromDraft(LabelDocument& doc, int keys) {
  CanvasInteractionState& st = St();
  EditStep_Command(doc, [&] {
    LabelEditor::CreateObject(doc, S().currentTool, keys, st.pictureFile);
    ShowCreatedObject(doc);
    if (S().labelOpening || (Host().ParagraphEditorVisible() && !st.gesture.textCommitted)) return false;
    // The flag is used up here; left set, the release that follows would record a second step for
    // the same text.
    st.gesture.textCommitted = false;
    return !st.gesture.cancelled;
  });
}

void FinishPolygon(LabelDocument& doc, int keys, bool testPoint, int x, int y) {
  GlobalState& s = S();
  CanvasInteractionState& st = St();
  List<LabelPoint>& v = s.polygonDraft.vertices;
  LabelEditor::EraseTrackedLines();
  // A double click may end away from the last vertex placed; that vertex is dropped when the
  // position differs in both x and y. A close snap ends on the first vertex and skips this.
  if (testPoint && v.Count() > 0) {
    const LabelPoint last = *v.At(v.Count());
    if (std::fabs(x - double(last.x)) > 1e-7 && std::fabs(y - double(last.y)) > 1e-7 && !st.polygonCloseSnap)
      v.Remove(v.Count());
  }
  // Vertices A, B, C, A become A, B, C: the closing point is not stored twice, and the segment
  // back to the first vertex is drawn separately below.
  if (v.Count() >= 2 && *v.At(1) == *v.At(v.Count())) v.Remove(v.Count());
  if (v.Count() >= 2) LabelEditor::DrawPolygonSegment(*v.At(1), *v.At(v.Count()));
  LabelEditor::DraftBoundsOnCanvas(v);
  // Rewrites the draft in place from mouse points to label coordinates. The bounds above are taken
  // from the mouse points, so the two calls cannot be swapped.
  LabelEditor::MousePointsToLabel(doc, v);
  st.creating = false;
  st.polygonInProgress = false;
  Host().CaptureMouse(false);
  st.mouseMode = kModeSelect;
  CreateFromDraft(doc, keys);
  // Emptied after the object is made, since the object comes from the draft. The single default
  // point is what PointSet reads as empty.
  v = List<LabelPoint>{LabelPoint{}};
}

void FinishCurve(LabelDocument& doc, int keys) {
  GlobalState& s = S();
  CanvasInteractionState& st = St();
  st.creating = false;
  st.curveInProgress = false;
  Host().CaptureMouse(false);
  st.mouseMode = kModeSelect;
  CreateFromDraft(doc, keys);
  LabelEditor::ShowPosition(doc);
  s.curveDraft.points = List<LabelPoint>{LabelPoint{}};
}

void SetHoverCursor(int code) {
  CanvasInteractionState& st = St();
  // Mouse moves come in great numbers, so the cursor is set on a change alone. A stored 0 means
  // that no handle cursor is in force.
  if (code != st.hoverCursor) {
    Canvas_SetCursor(code);
    st.hoverCursor = code;
  }
}

}  // namespace

int DrawToolbar_ButtonOfTool(int tool) {
  for (std::size_t b = 0; b < kToolOfButton.size(); ++b)
    if (kToolOfButton[b] == tool) return int(b);
  return -1;
}

int Canvas_ToolCursor() { return Host().PointerButtonDown() ? 1 : kCursorDrawing; }

void Canvas_OnLeftPress(LabelDocument& doc, int x, int y, int keys) {
  GlobalState& s = S();
  CanvasInteractionState& st = St();
  const gdi::Canvas& main = Design_Canvases().main;
  if (x == 0 || y == 0 || x == main.PixelWidth() || y == main.PixelHeight() || !doc.labelOpen) return;
  // Flags from an earlier gesture must not leak into this one; textCommitted, for one, decides
  // later whether the release records a step.
  st.gesture = CanvasGesture{};
  s.pressPoint = {float(x), float(y)};
  // A press on a sizing handle skips this block, so it resizes even in zoom-box mode and leaves
  // the tool alone.
  if (st.hitCode == 0 || Handle_IsMove(st.hitCode)) {
    if (st.zoomBoxMode) {
      st.gesture.buttonDown = true;
      Host().CaptureMouse(true);
      return;
    }
    // A toolbar choice waits in pendingTool and pendingMode until a press lands off the current
    // object's body and off the selection. A press on those may start a drag and keeps the old
    // tool.
    if (!(st.hitCode == kHandleCentre || st.hitCode == kHandleLineBody || st.hitInSelection)) {
      s.currentTool = st.pendingTool;
      st.mouseMode = st.pendingMode;
      // An unfinished polygon holds on to its tool: if another button was chosen meanwhile, the
      // polygon button is pressed again and the drawing goes on.
      if (PointSet(s.polygonDraft.vertices) && s.currentTool != kKindPolygon) {
        Host().PressToolButton(DrawToolbar_ButtonOfTool(kKindPolygon));
        s.currentTool = kKindPolygon;
        st.mouseMode = kModeDraw;
      }
      if (s.currentTool != 0) Host().ShowToolPage(s.currentTool);
    }
  }
  st.textEditFocus = false;
  // FinishRelease puts the mode back to select while the tool stays, so a tool still in force has
  // to switch to drawing here.
  if (st.mouseMode == kModeSelect && s.currentTool != 0 && st.hitCode == 0) st.mouseMode = kModeDraw;
  // A press elsewhere ends the typing of a paragraph left empty; the
  // paragraph stays until a drawing takes its place (CreateObject).
  if (s.currentTool != kKindParagraph && !st.polygonInProgress && Host().ParagraphEditorVisible() && !EditorHasText()) {
    const ObjectsDamage typed = LabelEditor::DamageOf(DesignView_Of(doc), {doc.currentObjectIndex});
    Host().HideParagraphEditor();
    // Drawn again without the editor over it: a bound one names its field.
    LabelEditor::RepaintChanged(DesignView_Of(doc), typed);
  }
  if (EditorHasText()) {
    Host().CommitParagraphEditor();
    st.gesture.textCommitted = true;
  }
  if (st.mouseMode == kModeDraw) {
    st.creating = true;
    if (EditorHasText() && st.hitCode == 0) {
      LabelEditor::ClearSelection(doc);
      Host().HideParagraphEditor();
    }
    if (doc.grabbedGuide != 0) {
      doc.grabbedGuide = 0;
      Interaction_RedrawCanvas(doc);
    }
    Host().CaptureMouse(true);
    const int tool = s.currentTool;
    Interaction_Panel().ResetDefaults(doc, tool);
    // These tools read the panel in FinishRelease, once the frame is complete; the rest are built
    // now. A polygon or curve already under way is not built again on its later presses.
    const bool atRelease = tool == 6 || tool == 7 || tool == 8 || tool == 9 || tool == 10 || tool == 14;
    if (!atRelease && !st.polygonInProgress && !st.curveInProgress) Interaction_Panel().BuildFromPanel(doc, tool, st.pictureFile);
    if (tool == kKindPolygon) {
      st.polygonInProgress = true;
      List<LabelPoint>& v = s.polygonDraft.vertices;
      if (!PointSet(v)) {
        v = List<LabelPoint>{LabelPoint{float(x), float(y)}};
        return;
      }
      if (!st.polygonCloseSnap) {
        LabelEditor::EraseTrackedLines();
        LabelEditor::DrawPolygonSegment(*v.At(v.Count()), {float(x), float(y)});
        v.Append({float(x), float(y)});
      } else {
        // A copy, because FinishPolygon alters the vertex list. The snap flag is cleared after the
        // call, which still needs it to keep the last vertex.
        const LabelPoint first = *v.At(1);
        FinishPolygon(doc, 0, true, Trunc(first.x), Trunc(first.y));
        st.polygonCloseSnap = false;
      }
    } else if (tool == kKindCurve) {
      st.curveInProgress = true;
      if (!PointSet(s.curveDraft.points)) s.curveDraft.points = List<LabelPoint>{LabelPoint{float(x), float(y)}};
    }
    return;
  }
  // Select mode.
  if (EditorHasText() && st.hitCode == 0) {
    LabelEditor::ClearSelection(doc);
    Host().HideParagraphEditor();
  }
  if (!doc.guideLines.Empty()) {
    // Guide lines are tested before objects, so where both lie under the pointer the guide line is
    // grabbed and the selection cleared.
    doc.grabbedGuide = LabelEditor::GuideLineAt(doc, x, y);
    if (doc.grabbedGuide == 0) {
      Canvas_SetCursor(1);
      if (doc.currentObjectIndex == 0 && doc.selectedObjects.Empty()) {
        Interaction_RedrawCanvas(doc);
      }
    } else {
      s.guideLineInProgress = *doc.guideLines.At(doc.grabbedGuide);
      st.gesture.dragging = true;
      st.gesture.buttonDown = true;
      LabelEditor::ClearSelection(doc);
      Canvas_SetCursor(kCursorGuideLine);
      Host().ProcessEvents();
      Host().CaptureMouse(true);
      Host().SelectPageLayerEntry();
      return;
    }
  }
  st.gesture.buttonDown = true;
  if (st.hitCode != 0 && !Handle_IsMove(st.hitCode) && !doc.labelObjects.Empty()) {
    Host().ProcessEvents();
    Host().CaptureMouse(true);
    st.gesture.resizing = true;
    return;
  }
  // SelectAtPoint runs as part of this condition and can change the selection, so the order of the
  // tests matters. A rubber band starts when it returns 0 and no tool is in force.
  if (doc.grabbedGuide == 0 && LabelEditor::SelectAtPoint(doc, x, y, keys) == 0 && !st.gesture.rubberBand && s.currentTool == 0) {
    if (Host().LabelPageShowing()) Host().ShowPosition("0.00 mm", true, "0.00 mm", true);
    st.gesture.rubberBand = true;
    Host().ProcessEvents();
    Host().CaptureMouse(true);
    return;
  }
  if (Handle_IsMove(st.hitCode) || st.hitInSelection) {
    Canvas_SetCursor(8);
    Host().ProcessEvents();
    Host().CaptureMouse(true);
    st.gesture.dragging = true;
    LabelEditor::BeginDrag(doc, x, y);
  }
}

void Canvas_OnMouseMove(LabelDocument& doc, int x, int y, int keys) {
  GlobalState& s = S();
  CanvasInteractionState& st = St();
  // Stored ahead of every return, since the tracking below and the later release read it.
  s.mousePoint = {float(x), float(y)};
  RulerMarkers_Follow(s.mousePoint.x, s.mousePoint.y);
  const int tool = s.currentTool;
  // Repeated moves at the press point are skipped, apart from tools 7, 8 and 14, whose frames are
  // tracked even without movement.
  if ((s.mousePoint == s.pressPoint && tool != 7 && tool != 8 && tool != 14) || !doc.labelOpen) return;
  if (st.zoomBoxMode && st.gesture.buttonDown && !st.gesture.resizing) {
    LabelEditor::TrackZoomFrame(doc, s.pressPoint, s.mousePoint, keys);
    return;
  }
  if (st.mouseMode == kModeDraw) {
    if (!st.creating) return;
    const LabelPoint& p = s.pressPoint;
    switch (tool) {
      case 1: LabelEditor::TrackLine(doc, p, s.mousePoint, keys); break;
      case 2: LabelEditor::TrackEllipse(doc, p, s.mousePoint, keys); break;
      case 3: case 11: LabelEditor::TrackRectangle(doc, p, s.mousePoint, keys); break;
      case 4: LabelEditor::TrackGradientRectangle(doc, p, s.mousePoint, keys); break;
      case 5: LabelEditor::TrackDiamond(doc, p, s.mousePoint, keys); break;
      case 6: case 10: LabelEditor::TrackTextFrame(doc, p, s.mousePoint, keys); break;
      case 7: LabelEditor::TrackPictureFrame(doc, p, s.mousePoint, keys); break;
      case 8: case 14: LabelEditor::TrackBarcodeFrame(doc, p, s.mousePoint, keys); break;
      case 9: LabelEditor::TrackDataSourceFrame(doc, p, s.mousePoint, keys); break;
      case 12: LabelEditor::TrackCurve(doc, p, s.mousePoint, keys); break;
      case 13: {
        const List<LabelPoint>& v = s.polygonDraft.vertices;
        if (v.Count() >= 3) {
          const double fx = Trunc(v.At(1)->x), fy = Trunc(v.At(1)->y);
          // Within 10 units of the first vertex the pointer is pulled onto it. For a first vertex
          // at 100, 100 a mouse at 105, 95 snaps and one at 110, 100 does not. A keys value of 1
          // switches the snap off, and with fewer than three vertices there is no shape to close
          // yet.
          if (Gt(x, fx - 10) && Lt(x, fx + 10) && Gt(y, fy - 10) && Lt(y, fy + 10) && keys != 1) {
            s.mousePoint = *v.At(1);
            st.polygonCloseSnap = true;
          } else {
            st.polygonCloseSnap = false;
          }
        }
        LabelEditor::TrackPolygon(doc, p, s.mousePoint, keys);
        break;
      }
      case kToolGuideLine:
        // The first move after Ruler_OnPress redraws the label once before the new guide line is
        // tracked over it.
        if (st.guidePullPending) {
          LabelEditor::Redraw(DesignView_Of(doc));
          st.guidePullPending = false;
          Canvas_SetCursor(kCursorGuideLine);
        }
        LabelEditor::TrackNewGuideLine(s.mousePoint);
        break;
      default: break;
    }
    return;
  }
  if (st.mouseMode != kModeSelect) return;
  if (st.gesture.resizing) {
    LabelEditor::TrackResize(doc, st.hitCode, x, y, keys);
    return;
  }
  if (st.gesture.rubberBand) {
    LabelEditor::TrackRubberBand(s.pressPoint, s.mousePoint);
    return;
  }
  if (st.gesture.dragging && !st.gesture.buttonDown) st.gesture.dragging = false;
  if (st.gesture.dragging && st.gesture.buttonDown) {
    if (doc.grabbedGuide != 0) LabelEditor::TrackMovedGuideLine(s.mousePoint);
    else LabelEditor::TrackMove(doc, x, y, keys);
    return;
  }
  if ((doc.currentObjectIndex != 0 && doc.grabbedGuide == 0) ||
      (!doc.selectedObjects.Empty() && doc.grabbedGuide == 0 && !st.gesture.resizing && !st.gesture.dragging)) {
    // Kept for the next press, which picks resizing, dragging or selecting by this code.
    st.hitCode = LabelEditor::HandleAt(doc, x, y);
    if (st.hitCode > 0) {
      const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
      if (o && (o->hidden || o->locked)) return;
      SetHoverCursor(Handle_CursorCode(st.hitCode));
      return;
    }
    // Leaving a handle puts the tool cursor back once; after that hoverCursor is 0 and this branch
    // is skipped.
    if (st.hoverCursor != 0) {
      Canvas_SetCursor(Canvas_ToolCursor());
      st.hoverCursor = 0;
      return;
    }
  }
  if (!doc.guideLines.Empty() && doc.currentObjectIndex == 0 && doc.selectedObjects.Empty()) {
    const int g = LabelEditor::GuideLineAt(doc, x, y);
    if (g == 0) {
      Canvas_SetCursor(Canvas_ToolCursor());
    } else {
      s.guideLineInProgress = *doc.guideLines.At(g);
      Canvas_SetCursor(kCursorGuideLine);
    }
  }
}

namespace {

// What a left release ends (a drawing, a rubber band, a drag or a resize);
// true when it changed the label.
bool FinishRelease(LabelDocument& doc, int x, int y, int keys) {
  GlobalState& s = S();
  CanvasInteractionState& st = St();
  InteractionHost& host = Host();
  bool change = false;
  if (st.mouseMode == kModeDraw) {
    const int tool = s.currentTool;
    // Polygons (13) and curves (12) go on over several releases, so the mode and the creating flag
    // stay as they are until FinishPolygon or FinishCurve resets them.
    if (tool != 12 && tool != 13) st.mouseMode = kModeSelect;
    NewObjectPanel& panel = Interaction_Panel();
    const LabelPoint& p = s.pressPoint;
    auto create = [&] {
      LabelEditor::CreateObject(doc, tool, keys, st.pictureFile);
      change = true;
      if (tool != kToolGuideLine) ShowCreatedObject(doc);
    };
    switch (tool) {
      case 1: if (st.creating && MovedAny(x, y)) create(); break;
      case 2: case 3: case 4: case 5: if (st.creating && MovedBoth(x, y)) create(); break;
      case 6: case 10:
        if (st.creating) {
          // The frame is tracked once more so that it ends at the last mouse point before the
          // object is built from the panel.
          LabelEditor::TrackTextFrame(doc, p, s.mousePoint, keys);
          panel.BuildFromPanel(doc, tool, st.pictureFile);
          create();
        } else {
          LabelEditor::EraseTrackedFrames();
        }
        break;
      case 7: {
        // The file is asked for on release; an empty name erases the frame and creates nothing.
        const std::string file = st.creating ? host.ChoosePictureFile() : std::string();
        if (!file.empty()) {
          LabelEditor::TrackPictureFrame(doc, p, s.mousePoint, keys);
          st.pictureFile = file;
          panel.BuildFromPanel(doc, 7, st.pictureFile);
          create();
        } else {
          LabelEditor::EraseTrackedFrames();
        }
        break;
      }
      case 8: case 14:
        if (st.creating) {
          LabelEditor::TrackBarcodeFrame(doc, p, s.mousePoint, keys);
          // Unlike the text tools, a barcode is created when the panel reports 1, so a refused
          // build counts as no change.
          if (panel.BuildFromPanel(doc, tool, st.pictureFile) == 1) create();
        } else {
          LabelEditor::EraseTrackedFrames();
        }
        break;
      case 9:
        if (st.creating) {
          LabelEditor::TrackDataSourceFrame(doc, p, s.mousePoint, keys);
          panel.BuildFromPanel(doc, 9, st.pictureFile);
          create();
          DataBind_FillSourceTree(doc);
        } else {
          LabelEditor::EraseTrackedFrames();
        }
        break;
      case 11: create(); break;
      case 12:
        // Each release adds one curve point; no object is made yet, so nothing counts as changed.
        if (st.curveInProgress) s.curveDraft.points.Append({float(x), float(y)});
        break;
      case kToolGuideLine:
        if (st.creating) {
          create();
          doc.currentObjectIndex = 0;
          doc.selectedObjects.Clear();
        }
        break;
      default: break;
    }
    if (tool != 12 && tool != 13) st.creating = false;
  } else if (st.mouseMode == kModeSelect) {
    // Raised while controls are updated from code and lowered at the end of the branch; a return
    // added in between would leave it set.
    st.ignoreTextChange = true;
    LabelEditor::ResetDuplicateOffset();
    if (st.gesture.rubberBand) {
      if (MovedBoth(x, y)) {
        if (LabelEditor::SelectInRubberBand(doc) == 0) s.pressPoint = {float(x), float(y)};
      } else {
        LabelEditor::EraseRubberBand();
      }
    }
    if (st.gesture.dragging && MovedAny(x, y)) {
      if (doc.grabbedGuide != 0) LabelEditor::MoveGuideLine(doc, x, y);
      else LabelEditor::FinishDrag(doc, 0, 0);
      change = true;
    }
    if (st.gesture.resizing && MovedAny(x, y) && LabelEditor::FinishResize(doc)) change = true;
    st.gesture.rubberBand = st.gesture.dragging = st.gesture.resizing = st.gesture.buttonDown = false;
    LabelEditor::SyncLayerCombo(doc);
    if (host.ParagraphEditorVisible()) TextBox_PlaceCaret(doc);
    else host.FocusCanvas();
    st.ignoreTextChange = false;
  }
  return change;
}

}  // namespace

void Canvas_OnLeftRelease(LabelDocument& doc, int x, int y, int keys) {
  GlobalState& s = S();
  CanvasInteractionState& st = St();
  InteractionHost& host = Host();
  host.CaptureMouse(false);
  // The release closes the gesture, whichever way it returns.
  struct CloseGesture {
    CanvasInteractionState& st;
    ~CloseGesture() { st.gesture = CanvasGesture{}; }
  } close{st};
  // A resize started on a handle in zoom-box mode ends as a resize; the
  // mode waits for the next drag.
  if (st.zoomBoxMode && !st.gesture.resizing) {
    st.zoomBoxMode = false;
    st.gesture.buttonDown = false;
    LabelEditor::EraseTrackedFrames();
    host.ZoomToRect(s.pressPoint, s.mousePoint);
    Canvas_SetCursor(Canvas_ToolCursor());
    return;
  }
  // Set by Ruler_OnPress while the paragraph editor was open; the release that follows is
  // swallowed.
  if (st.textEditFocus) {
    st.textEditFocus = false;
    return;
  }
  if (st.hitInSelection || st.hitCode == kHandleInside) st.hitInSelection = false;
  if (st.gesture.rightCopyDone || !doc.labelOpen) return;
  // Cleared so that an old hit cannot steer the next press; hovering or a double click looks up a
  // new one.
  st.hitCode = 0;
  if (MovedAny(x, y)) LabelEditor::ResetDuplicateOffset();
  EditStep_Command(doc, [&] {
    const bool change = FinishRelease(doc, x, y, keys);
    Canvas_SetCursor(Canvas_ToolCursor());
    // Only a release that changed the label records a snapshot: a selection,
    // or a drawing that made nothing, is no edit.
    return !s.labelOpening && ((change && !host.ParagraphEditorVisible()) || st.gesture.textCommitted) &&
           !st.gesture.cancelled;
  });
  LabelEditor::ShowPosition(doc);
  host.CanvasChanged();
}

void Canvas_OnRightPress(LabelDocument& doc, int x, int y, int keys) {
  GlobalState& s = S();
  CanvasInteractionState& st = St();
  InteractionHost& host = Host();
  if (!doc.labelOpen) return;
  // A right press during a left drag ends the drag with FinishDrag's argument 1, where a plain
  // release passes 0. rightCopyDone then makes the left release return early, as the drag is
  // already finished.
  if (!st.gesture.rightCopyDone && st.gesture.dragging) {
    st.gesture.rightCopyDone = true;
    LabelEditor::FinishDrag(doc, 1, 0);
    if (const LabelObject* o = Objects_At(doc, doc.currentObjectIndex); o && doc.selectedObjects.Empty())
      host.ShowObjectProperties(o->body.kind);
    st.gesture.dragging = false;
    host.CaptureMouse(false);
    Canvas_SetCursor(Canvas_ToolCursor());
    return;
  }
  if (st.mouseMode == kModeSelect && doc.grabbedGuide == 0 && LabelEditor::SelectAtPoint(doc, x, y, keys) == 1) {
    st.ignoreTextChange = true;
    if (host.LabelPageShowing()) host.ShowPosition("0.00 mm", true, "0.00 mm", true);
    LabelEditor::SyncLayerCombo(doc);
    st.ignoreTextChange = false;
  }
  // While a polygon or curve is drawn the right button belongs to it: Canvas_OnRightRelease ends
  // the drawing, so no menu may open.
  if (st.gesture.resizing || st.creating) return;
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  // The order decides the menu: hidden wins over all else, a paragraph has its own menu and gets
  // none when locked, and the locked and general menus come after. Off the current object, a
  // selection goes before a filled clipboard.
  if (o && LabelEditor::HitTestObject(doc, x, y, doc.currentObjectIndex)) {
    if (o->hidden) host.ShowContextMenu("hidden", x, y);
    else if (o->body.kind == kKindParagraph) {
      if (!o->locked) {
        TextMenus_SyncChecks();
        host.ShowContextMenu("paragraph", x, y);
      }
    } else if (o->locked) host.ShowContextMenu("locked", x, y);
    else host.ShowContextMenu("object", x, y);
  } else if (!doc.selectedObjects.Empty()) {
    host.ShowContextMenu("selection", x, y);
  } else if (!s.editor.clipboardObjects.Empty() || s.editor.clipboardObject.body.kind != 0) {
    host.ShowContextMenu("paste", x, y);
  }
}

void Canvas_OnRightRelease(LabelDocument& doc, int x, int y, int keys) {
  GlobalState& s = S();
  CanvasInteractionState& st = St();
  if (!doc.labelOpen) return;
  if (st.curveInProgress && st.creating) {
    s.curveDraft.points.Append({float(x), float(y)});
    FinishCurve(doc, keys);
    return;
  }
  // With fewer than three vertices the polygon stays open. The point test is off, so the last
  // vertex placed is kept.
  if (st.creating && s.currentTool == kKindPolygon && s.polygonDraft.vertices.Count() >= 3)
    FinishPolygon(doc, keys, false, x, y);
}

void Canvas_OnDoubleClick(LabelDocument& doc, int x, int y, int keys) {
  GlobalState& s = S();
  CanvasInteractionState& st = St();
  if (!doc.labelOpen) return;
  // A left release sets the hit code to 0, so it is looked up again here; otherwise the test for a
  // move code below would fail.
  if (doc.currentObjectIndex != 0 && doc.grabbedGuide == 0) st.hitCode = LabelEditor::HandleAt(doc, x, y);
  if (st.creating && s.currentTool == kKindPolygon) {
    if (s.polygonDraft.vertices.Count() >= 3) FinishPolygon(doc, keys, true, x, y);
    return;
  }
  if (st.creating && s.currentTool == kKindCurve) {
    List<LabelPoint>& points = s.curveDraft.points;
    if (points.Count() >= 2) {
      const LabelPoint last = *points.At(points.Count());
      // The last point is dropped when the double click lies elsewhere in both x and y. With fewer
      // than two points the curve simply goes on.
      if (std::fabs(x - double(last.x)) > 1e-7 && std::fabs(y - double(last.y)) > 1e-7) points.Remove(points.Count());
      FinishCurve(doc, keys);
    }
    return;
  }
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (!o) return;
  const int kind = o->body.kind;
  const bool editable = kind == 6 || kind == 10 || kind == 9 || kind == 8;
  // The kinds listed as editable pass this test even when hidden or locked, but a password lock
  // stops them too.
  if ((o->hidden || o->locked) && !editable) return;
  if (o->PasswordLocked()) return;
  if (!(Handle_IsMove(st.hitCode) || st.hitInSelection)) return;
  if (kind == kKindParagraph) {
    if (o->body.paragraph().dataMode == kParagraphField) return;
    st.ignoreTextChange = true;
    LabelEditor::Redraw(DesignView_Of(doc));
    Host().OpenParagraphEditor({o->body.points.At(1)->x, o->body.points.At(1)->y, o->body.points.At(2)->x,
                                o->body.points.At(2)->y});
    Host().CanvasChanged();
    st.ignoreTextChange = false;
  } else if (kind == kKindDataSource || kind == kKindText || kind == kKindBarcode ||
             (kind == kKindBarcode2D && o->body.barcode2D().symbology == kSymbologyMaxiCode)) {
    Host().OpenObjectEditor(kind);
  }
}

void Canvas_OnWheel(LabelDocument& doc, int delta) {
  if (doc.labelOpen) Host().Wheel(delta);
}

void Ruler_OnPress(LabelDocument& doc, bool vertical) {
  GlobalState& s = S();
  CanvasInteractionState& st = St();
  const bool editor = Host().ParagraphEditorVisible();
  if (st.creating || st.curveInProgress || st.polygonInProgress || editor || !doc.labelOpen) {
    if (editor) st.textEditFocus = true;
  } else {
    st.gesture = CanvasGesture{};
    // Mode and tool are put aside because pulling a guide line borrows the drawing mode;
    // Ruler_OnRelease puts them back.
    st.modeBeforeRuler = st.mouseMode;
    st.toolBeforeRuler = s.currentTool;
    st.creating = true;
    st.mouseMode = kModeDraw;
    s.currentTool = kToolGuideLine;
    st.guidePullPending = true;
    doc.grabbedGuide = 0;
  }
  s.guideLineInProgress.orientation = vertical ? 1 : 0;
}

void Ruler_OnRelease(LabelDocument& doc) {
  GlobalState& s = S();
  CanvasInteractionState& st = St();
  if (st.curveInProgress || st.polygonInProgress || Host().ParagraphEditorVisible() || !doc.labelOpen) return;
  st.creating = false;
  st.mouseMode = st.modeBeforeRuler;
  s.currentTool = st.toolBeforeRuler;
  st.guidePullPending = false;
}

void DrawToolbar_OnButton(LabelDocument& doc, int button) {
  CanvasInteractionState& st = St();
  if (!Host().CanvasEnabled() || !doc.labelOpen || button < 0 || button >= int(kToolOfButton.size())) {
    Host().PressToolButton(0);
    return;
  }
  // The choice is just noted here; Canvas_OnLeftPress takes it over at a press off the current
  // object and the selection.
  st.pendingMode = kModeDraw;
  if (button == 0) {
    st.pendingMode = kModeSelect;
    st.pendingTool = 0;
    Canvas_SetCursor(1);
  } else {
    st.pendingTool = kToolOfButton[std::size_t(button)];
    Canvas_SetCursor(kCursorDrawing);
  }
}

void Canvas_OnKey(int key) {
  CanvasInteractionState& st = St();
  if (key != 32) return;
  const int down = DrawToolbar_ButtonOfTool(st.pendingTool);
  // Space switches between the pointer and the last tool. With button 5 down, the first press
  // stores 5 and goes to the pointer; the second presses 5 again and clears the store.
  if (down == 0 && st.lastToolButton != 0) {
    Host().PressToolButton(st.lastToolButton);
    st.pendingMode = kModeDraw;
    st.pendingTool = kToolOfButton[std::size_t(st.lastToolButton)];
    st.lastToolButton = 0;
  } else {
    if (down > 0) st.lastToolButton = down;
    Host().PressToolButton(0);
    st.pendingMode = kModeSelect;
    st.pendingTool = 0;
  }
  Host().CaptureMouse(false);
  Canvas_SetCursor(Canvas_ToolCursor());
}

bool KeyHook_OnKey(LabelDocument& doc, int key, bool shift) {
  CanvasInteractionState& st = St();
  if (key == 27) {
    auto cancel = [&] {
      LabelEditor::Redraw(DesignView_Of(doc));
      LabelEditor::ResetDrafts();
      // Keeps the gesture from being recorded when the button is released afterwards, as
      // CreateFromDraft and Canvas_OnLeftRelease both test this flag.
      st.gesture.cancelled = true;
      Host().CanvasChanged();
    };
    if (st.gesture.resizing) {
      st.gesture.resizing = false;
      cancel();
      return true;
    }
    if (st.creating) {
      st.creating = st.curveInProgress = st.polygonInProgress = false;
      cancel();
    }
    if (st.gesture.dragging) {
      st.gesture.dragging = false;
      cancel();
    }
    return false;
  }
  if (key == 46 && doc.grabbedGuide != 0) {
    EditStep_Command(doc, [&doc] { return LabelEditor::DeleteGrabbedGuideLine(doc) != 0; });
    return true;
  }
  if (key < kKeyLeft || key > kKeyDown) return false;
  Host().FocusCanvas();
  // Shift passes keyState 2, which means five nudge steps. The key counts as handled even when the
  // nudge is refused, but the position boxes are refreshed after a change alone.
  if (EditStep_Command(doc, [&] { return LabelEditor::NudgeSelection(doc, key, shift ? 2 : 0) != 0; }))
    LabelEditor::ShowPosition(doc);
  return true;
}

}  // namespace kv
