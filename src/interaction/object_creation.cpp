/*
 * Turns a finished drawing gesture into a label object. CreateObject puts the corners into the
 * shared Bounds(), fills a local body from the new-object defaults or a draft, and appends the
 * object once it is complete. Several kinds work out a size of their own after a click, where both
 * corners coincide. Caption and layer entry are settled before the body, while text layout,
 * drawing and the paragraph editor follow the append because they use the stored object. A
 * paragraph left empty is removed before the new object takes its position at the end of the list.
 */
#include "interaction/object_creation.h"

#include <cmath>

#include "interaction/barcode_fit.h"
#include "interaction/coordinates.h"
#include "interaction/guide_lines.h"
#include "interaction/point_lists.h"
#include "interaction/selection.h"
#include "interaction/services.h"
#include "interaction/tracking.h"
#include "barcode/render/two_d_symbol.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "render/barcode2d_cache.h"
#include "render/canvas_style.h"
#include "render/gdi_text_measure.h"
#include "label_draw/label_redraw.h"
#include "render/picture.h"
#include "variable/text_layout.h"
#include "model/design_view.h"
#include "undo/undo_history.h"

// Styles are written with designated initialisers; members left out keep
// their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kv {

namespace {

// Compares the corners exactly, so a drag along one axis is not a click. The answer holds only
// until a helper writes a computed corner back to Bounds().
bool IsClick() {
  const std::array<float, 4>& b = LabelEditor::Bounds();
  return b[0] == b[2] && b[1] == b[3];
}

void ContentParagraph(LabelDocument& doc, LabelObjectBody& body) {
  GlobalState& s = state();
  body.kind = kKindParagraph;
  body.paragraph() = s.newObjectDefaults.paragraph;
  body.paragraph().lines.Clear();
  body.paragraph().typedText.clear();  // typed into the box that opens over it
  if (IsClick()) {
    // A click gives a box ten "b" wide and one line (plus a margin) high.
    gdi::Canvas& work = Design_Canvases().Work();
    FontSpec font = body.paragraph().font;
    // The font has to be set on the canvas before the measuring below, which uses it.
    Canvas_ApplyStyle(&work, CanvasStyle{.font = font});
    const double zoom = View_Mapping(doc).zoom;
    const int h = work.TextHeight("b");
    LabelPoint& p1 = *body.points.At(1);
    LabelPoint& p2 = *body.points.At(2);
    // Both sizes come from the height of "b": with h = 40 and zoom 1 the box is 400 wide and 56
    // high.
    p2 = {float(p1.x + 10.0 * h), float(p1.y + h + 16 * zoom)};
    LabelEditor::Bounds()[2] = p2.x;
    LabelEditor::Bounds()[3] = p2.y;
    LabelEditor::ShowBoundsSize(doc, kKindParagraph);
  }
}

void ContentText(LabelObjectBody& body) {
  GlobalState& s = state();
  body.kind = kKindText;
  body.text() = s.newObjectDefaults.text;
  if (IsClick()) {
    gdi::Canvas& work = Design_Canvases().Work();
    FontSpec font = body.text().font;
    // The smaller font is for measuring only: it is a copy, so the object keeps its own size. The
    // lower limit stops size 1 from becoming 0.
    font.size = std::max(1, font.size - 1);
    Canvas_ApplyStyle(&work, CanvasStyle{.font = font});
    const int w = work.TextWidth("b"), h = work.TextHeight("b");
    LabelPoint& p1 = *body.points.At(1);
    LabelPoint& p2 = *body.points.At(2);
    // Takes every element of the content to be as wide as "b": a width of 20 and a size of 5 give
    // 100. CreateObject runs the text layout on the object after the append.
    p2 = {float(p1.x + double(w) * body.text().content.size()), float(p1.y + h)};
    LabelEditor::Bounds()[2] = p2.x;
    LabelEditor::Bounds()[3] = p2.y;
  }
}

void ContentPicture(LabelDocument& doc, LabelObjectBody& body, const std::string& path) {
  GlobalState& s = state();
  // A reference to the defaults themselves, so bytes read from a file below also stay there for
  // later pictures.
  PictureSettings& record = s.newObjectDefaults.picture;
  std::int32_t w = 0, h = 0;
  const std::string ext = Path_Extension(path);
  const bool objectPicture = ext == "kvt";
  // Just this extension is read from the path. For others the path is not opened here, and the
  // record must already hold the bytes.
  if (objectPicture) {
    record.pictureBytes = Picture_DecodeBytes(ObjPicture_Read(path), w, h);
  }
  // A dragged picture keeps its drawn frame, and so does one that is not embedded; a click on an
  // embedded one takes the size from the picture's pixels.
  if (IsClick() && record.source == kPictureEmbedded) {
    LabelPoint& p1 = *body.points.At(1);
    LabelPoint& p2 = *body.points.At(2);
    if (objectPicture) {
      p2 = {float(p1.x + Units_Convert(w, 3)), float(p1.y + Units_Convert(h, 4))};
    } else {
      const QImage image = gdi::Image_Decode(record.pictureBytes);
      p2 = {float(p1.x + Units_Convert(image.width(), 3)), float(p1.y + Units_Convert(image.height(), 4))};
    }
  }
  body.kind = kKindPicture;
  body.picture() = record;
  doc.undo.picturePool.Append(record.pictureBytes);
}

void Content2D(LabelDocument& doc, LabelObjectBody& body) {
  GlobalState& s = state();
  // Also a reference: the rows, module width and cached values set below remain in the defaults
  // for the next symbol.
  Barcode2DSettings& r = s.newObjectDefaults.barcode2D;
  LabelPoint& p1 = *body.points.At(1);
  LabelPoint& p2 = *body.points.At(2);
  // The range test relies on the order of the symbology constants. Kinds outside it are not
  // encoded here and keep the corners as drawn.
  if (r.symbology >= kSymbologyPdf417 && r.symbology <= kSymbologyMicroPdf417) {
    Barcode2D_EncodeRows(r, r.data, r.moduleRows);
    // A dragged frame sets the module width; a click keeps the page's.
    if (p1.x != p2.x && p1.y != p2.y) Barcode2D_ModuleFromBoxWidth(doc, r, p1.x, p1.y, p2.x, p2.y);
    r.cachedData = r.data;
    // Has to follow the fit to the drawn frame, or the cache would be stored under the module
    // width from before it.
    r.cachedModuleWidth = r.moduleWidth;
    Barcode2DCache_StoreOptions(r);
    Barcode2D_PlaceBox(r, r.moduleRows, p1.x, p1.y, p2.x, p2.y, doc.printSettings.pixelDriver);
  }
  body.kind = kKindBarcode2D;
  body.barcode2D() = r;
}

void ContentBarcode(LabelDocument& doc, LabelObjectBody& body) {
  GlobalState& s = state();
  BarcodeSettings& r = s.newObjectDefaults.barcode;
  LabelPoint& p1 = *body.points.At(1);
  LabelPoint& p2 = *body.points.At(2);
  // Zero in p2 stands for "no size drawn": the last argument of the next call becomes false,
  // whereas a dragged box passes its corner and true.
  if (IsClick()) p2 = {0, 0};
  BarcodeFit_Compute(doc, r, p1, p2, std::fabs(p2.x) > 1e-7);
  body.kind = kKindBarcode;
  body.barcode() = r;
}

}  // namespace

namespace LabelEditor {

bool Paragraph_IsAbandoned(const LabelObject* object) {
  if (!object || object->body.kind != kKindParagraph) return false;
  const ParagraphSettings& p = object->body.paragraph();
  // A field or a prompt is its content, whatever was typed.
  if (p.dataMode != kParagraphFixed || !p.typedText.empty()) return false;
  // A single empty line counts as no text.
  const bool noLines = p.lines.Empty() || (p.lines.Count() == 1 && p.lines.At(1)->empty());
  // Text typed in the box but not stored yet keeps the paragraph.
  return noLines && !Interaction_Host().ParagraphEditorHasText();
}

int DiscardEmptyParagraph(LabelDocument& doc) {
  if (!Paragraph_IsAbandoned(Objects_At(doc, doc.labelObjects.Count()))) return 0;
  // The label with the paragraph is an undo step: the drawing that takes its
  // place is undone to it.
  UndoHistory::RecordSnapshot(doc);
  // Compared before the removal. With five objects and the fifth current, Count() is 4 afterwards,
  // the test would fail and the index would point past the end.
  if (doc.currentObjectIndex == doc.labelObjects.Count()) doc.currentObjectIndex = 0;
  doc.labelObjects.Remove(doc.labelObjects.Count());
  Interaction_Host().HideParagraphEditor();
  RebuildLayerCombo(doc);
  return 1;
}

void CreateObject(LabelDocument& doc, int tool, int keyState, const std::string& pictureFile,
                  const LabelPoint& givenSize, bool fromSize) {
  GlobalState& s = state();
  CanvasInteractionState& st = s.canvas;
  InteractionHost& host = Interaction_Host();
  if (tool == 6 || tool == 7 || tool == 8 || tool == 9 || tool == 10 || tool == 14) EraseTrackedFrames();
  DesignCanvases& canvases = Design_Canvases();
  canvases.CleanIsWork();

  // A guide line is no label object, so it leaves before a caption, a layer entry or an object is
  // made, and the return to the pointer tool at the end does not apply to it.
  if (tool == kToolGuideLine) {
    AddPulledGuideLine(doc);
    return;
  }

  LabelObject object;
  LabelObjectBody body;
  Text caption;
  // A paragraph left without content gives way to the next drawing: a new
  // paragraph takes its caption and layer entry, another kind its place.
  if (!fromSize && tool != kKindParagraph) DiscardEmptyParagraph(doc);
  // Looked up after the discard, which may have removed the object that was last. An abandoned
  // paragraph found here means that the new object is a paragraph as well, since other tools have
  // just discarded it.
  const LabelObject* last = Objects_At(doc, doc.labelObjects.Count());
  const bool reuse = !fromSize && Paragraph_IsAbandoned(last);
  if (reuse) {
    // Copied before the removal, because last points into the list and is not valid after it.
    caption = last->caption;
    doc.labelObjects.Remove(doc.labelObjects.Count());
    host.HideParagraphEditor();
  } else {
    caption = MakeObjectCaption(doc, tool);
    // Count() + 1 is the index the object gets when it is appended further down.
    InsertLayerComboEntry(doc, caption, doc.labelObjects.Count() + 1);
  }
  object.caption = caption;

  // A reference to the shared bounds: the Content helpers test them for a click, so they must be
  // filled before the switch.
  std::array<float, 4>& b = Bounds();
  if (fromSize) {
    b = {0, 0, float(Units_Convert(Trunc(givenSize.x), 3)), float(Units_Convert(Trunc(givenSize.y), 4))};
  } else {
    BoundsFromTrackedBox(doc, b[0], b[1], b[2], b[3], false, false);
  }
  *body.points.At(1) = {b[0], b[1]};
  *body.points.At(2) = {b[2], b[3]};

  const NewObjectDefaults& d = s.newObjectDefaults;
  switch (tool) {
    case kKindLine: body.kind = 1; body.line() = d.line; break;
    case kKindCurve: {
      // The draft is converted to label units in place first, so that the box taken from it is in
      // label units too. That box comes from the smoothed path and replaces the tracked corners;
      // with two points or fewer SmoothCurve changes nothing and the tracked corners stand.
      MousePointsToLabel(doc, s.curveDraft.points);
      SmoothCurve(s.curveDraft.points, s.curveDraft.roughness, body.points.At(1), body.points.At(2));
      body.kind = kKindCurve;
      body.curve() = s.curveDraft;
      break;
    }
    case kKindEllipse: body.kind = 2; body.ellipse() = d.ellipse; break;
    case kKindRectangle: body.kind = 3; body.rectangle() = d.rectangle; break;
    case kKindGradient: body.kind = 4; body.gradient() = d.gradient; break;
    case kKindDiamond: body.kind = 5; body.diamond() = d.diamond; break;
    case kKindPolygon: body.kind = kKindPolygon; body.polygon() = s.polygonDraft; break;
    case kKindTable: body.kind = kKindTable; break;
    case kKindParagraph: ContentParagraph(doc, body); break;
    case kKindText: ContentText(body); break;
    case kKindPicture: ContentPicture(doc, body, pictureFile); break;
    case kKindBarcode2D: Content2D(doc, body); break;
    case kKindBarcode: ContentBarcode(doc, body); break;
    case kKindDataSource: body.kind = kKindDataSource; body.dataSource() = s.dataSourceWorkingCopy; break;
    default: return;
  }
  object.body = std::move(body);
  doc.labelObjects.Append(std::move(object));
  doc.currentObjectIndex = doc.labelObjects.Count();
  if (tool == kKindText) {
    GdiTextMeasure measure;
    TextObject_Layout(doc, doc.currentObjectIndex, false, measure);
  }
  switch (tool) {
    case 1: case 2: case 3: case 5: case 11: case 12: DrawSelectionMarks(doc, doc.currentObjectIndex); break;
    default: Redraw(DesignView_Of(doc)); break;
  }
  if (tool == kKindParagraph) {
    // Read back from the list, since the local object has been moved from.
    const LabelObject& o = *Objects_At(doc, doc.currentObjectIndex);
    host.OpenParagraphEditor({o.body.points.At(1)->x, o.body.points.At(1)->y, o.body.points.At(2)->x,
                              o.body.points.At(2)->y});
  }
  // A keyState of 1 keeps the drawing tool for another object even when the setting asks for the
  // pointer.
  if (s.pointerAfterDrawing && keyState != 1) {
    host.CaptureMouse(false);
    st.pendingTool = kToolPointer;
    st.pendingMode = kModeSelect;
    Toolbar_SelectPointerTool();
  }
  host.CanvasChanged();
}

}  // namespace LabelEditor

}  // namespace kv
