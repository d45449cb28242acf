/*
 * Gives the interaction code its current host and new-object panel, with built-in defaults when
 * none is installed. The built-in panel works in two steps on shared global state: ResetDefaults
 * writes the starting settings of a kind, and BuildFromPanel later reads them, starts an empty
 * draft where the kind needs one and sets the style of the scratch canvas. Curve and polygon
 * settings live in their drafts, the other resettable kinds' in newObjectDefaults.
 */
#include "interaction/services.h"

#include "data/binding/data_source_store.h"
#include "interaction/coordinates.h"
#include "interaction/point_lists.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "platform/text.h"
#include "render/picture.h"
#include "render/canvas_style.h"
#include "label_draw/label_redraw.h"
#include "model/design_view.h"

// Styles are written with designated initialisers; members left out keep
// their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kv {

namespace {

InteractionHost g_defaultHost;
DefaultsPanel g_defaultPanel;

InteractionHooks& Hooks() { return HookTable<InteractionHooks>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kInteractionHooksListed = (Hooks(), true);

constexpr Text::value_type kArial[] = "Arial";

// The pen and fill of the scratch canvas for a shape's outline preview.
void ShapeStyleOnWork(LabelDocument& doc, int penType, int width, Colour pen, Colour fill, int hatch, Colour hatchColour) {
  // The zoom goes into the style, so it has to be applied again after the zoom changes.
  Canvas_ApplyStyle(&Design_Canvases().Work(),
                    CanvasStyle_OfShape(penType, width, pen, fill, hatch, hatchColour, View_Mapping(doc).zoom));
}

// Assigns a fresh style first, so nothing of the previous shape survives in members not named
// below.
void ResetShape(ShapeStyle& s) {
  s = ShapeStyle{};
  s.penType = kPenSolid;
  s.borderWidth = 1;
  s.borderColour = 0;
  s.fillColour = kNoColour;
  s.hatchStyle = kHatchNone;
  s.hatchColour = 0;
}

}  // namespace

// The table holds a bare pointer and nothing here deletes it: the caller keeps the host alive
// until another host or nullptr replaces it.
void Interaction_SetHost(InteractionHost* host) { Hooks().host = host; }
void Interaction_SetPanel(NewObjectPanel* panel) { Hooks().panel = panel; }
// Looked up on every call, so a new host counts from the next call on; a reference kept from
// before still means the old one.
InteractionHost& Interaction_Host() { return Hooks().host ? *Hooks().host : g_defaultHost; }
NewObjectPanel& Interaction_Panel() { return Hooks().panel ? *Hooks().panel : g_defaultPanel; }

// The host is told after the redraw, when the canvas already holds the new picture.
void Interaction_RedrawCanvas(LabelDocument& doc) {
  LabelEditor::Redraw(DesignView_Of(doc));
  Interaction_Host().CanvasChanged();
}

// Tests the kind and the editor's visibility, not which paragraph is open: while the editor shows,
// every paragraph passed in gives true.
bool Paragraph_BeingTyped(const LabelObject& object) {
  return object.body.kind == kKindParagraph && Interaction_Host().ParagraphEditorVisible();
}

// Kinds without a case, the data source among them, change nothing here; BuildFromPanel resets the
// data source's settings itself.
void DefaultsPanel::ResetDefaults(LabelDocument& /*doc*/, int kind) {
  NewObjectDefaults& d = state().newObjectDefaults;
  switch (kind) {
    case kKindLine:
      d.line = LineStyle{};
      d.line.penType = kPenSolid;
      d.line.width = 1;
      d.line.arrowSize = 1;
      break;
    case kKindEllipse: ResetShape(d.ellipse); break;
    case kKindDiamond: ResetShape(d.diamond); break;
    case kKindRectangle:
      ResetShape(d.rectangle);
      d.rectangle.rounded = false;
      d.rectangle.cornerSize = 0;
      d.rectangle.cornerSizeAgain = 0;
      break;
    case kKindGradient:
      d.gradient = GradientFill{};
      // A plain black fill; white waits as the second colour of a gradient.
      d.gradient.colours = List<Colour>{0, 0xFFFFFF};
      d.gradient.direction = 0;
      break;
    case kKindParagraph:
      d.paragraph = ParagraphSettings{};
      d.paragraph.backColour = kNoColour;
      break;
    case kKindText:
      d.text = TextSettings{};
      d.text.content = "000001";
      d.text.font.face = Font_FaceForLanguage(kArial);
      d.text.font.size = 18;
      // The size is held twice, in the font and as a float beside it; change both together.
      d.text.size = 18.0f;
      d.text.backColour = kNoColour;
      break;
    case kKindPicture:
      d.picture = PictureSettings{};
      d.picture.source = kPictureEmbedded;
      d.picture.transparentColour = kNoColour;
      break;
    case kKindBarcode: {
      BarcodeSettings& b = d.barcode;
      b = BarcodeSettings{};
      b.symbology = 33;  // Code 128, automatic sets
      b.data = "123456789012";
      b.barColour = 0;
      b.backgroundColour = kNoColour;
      b.showText = true;
      b.font.face = kArial;
      b.font.size = 9;
      b.options.ratio = 3.0f;
      b.options.narrowModule = 10.0f;
      b.characterSpacing = 0.2f;
      break;
    }
    case kKindBarcode2D: {
      Barcode2DSettings& b = d.barcode2D;
      b = Barcode2DSettings{};
      b.symbology = kSymbologyQrCode;
      b.data = "123456789012";
      b.moduleColour = 0;
      b.backgroundColour = 0xFFFFFF;
      b.moduleWidth = 20.0f;
      // Row heights for the other symbologies are filled in too, although the default is a QR
      // code, so they are not left at the struct's own defaults.
      b.pdf417.rowHeight = 3;
      b.microPdf417.rowHeight = 2;
      break;
    }
    case kKindCurve: {
      // Set field by field on the draft, unlike the kinds above: its points stay until
      // BuildFromPanel replaces them.
      CurveShape& c = state().curveDraft;
      c.penType = kPenSolid;
      c.width = 1;
      c.colour = 0;
      c.roughness = 4;
      break;
    }
    case kKindPolygon: {
      PolygonShape& p = state().polygonDraft;
      p.penType = kPenSolid;
      p.borderWidth = 1;
      p.borderColour = 0;
      p.fillColour = kNoColour;
      p.hatchStyle = kHatchNone;
      p.hatchColour = 0;
      break;
    }
    default: break;
  }
}

int DefaultsPanel::BuildFromPanel(LabelDocument& doc, int kind, const std::string& pictureFile) {
  GlobalState& s = state();
  const NewObjectDefaults& d = s.newObjectDefaults;
  switch (kind) {
    case kKindLine: {
      CanvasStyle style{.penStyle = d.line.penType, .penColour = d.line.colour};
      // Only a solid pen takes the scaled width: 3 at zoom 1.5 is 4.5, cut to 4. Other pen types
      // keep the style's default width.
      if (d.line.penType == kPenSolid) style.penWidth = Trunc(d.line.width * View_Mapping(doc).zoom);
      Canvas_ApplyStyle(&Design_Canvases().Work(), style);
      break;
    }
    case kKindCurve: {
      // Drops the points of an earlier curve and starts with a single default point; pen, colour
      // and roughness stay as set.
      s.curveDraft.points = List<LabelPoint>{LabelPoint{}};
      const CurveShape& c = s.curveDraft;
      CanvasStyle style{.penStyle = c.penType, .penColour = c.colour};
      if (c.penType == kPenSolid) style.penWidth = Trunc(c.width * View_Mapping(doc).zoom);
      Canvas_ApplyStyle(&Design_Canvases().Work(), style);
      break;
    }
    case kKindEllipse:
    case kKindDiamond:
    case kKindRectangle: {
      const ShapeStyle& sh = kind == kKindEllipse ? d.ellipse : kind == kKindDiamond ? d.diamond : d.rectangle;
      ShapeStyleOnWork(doc, sh.penType, sh.borderWidth, sh.borderColour, sh.fillColour, sh.hatchStyle, sh.hatchColour);
      break;
    }
    case kKindPolygon: {
      // As for the curve: one default vertex, with the border, fill and hatch kept from the draft.
      s.polygonDraft.vertices = List<LabelPoint>{LabelPoint{}};
      const PolygonShape& p = s.polygonDraft;
      ShapeStyleOnWork(doc, p.penType, p.borderWidth, p.borderColour, p.fillColour, p.hatchStyle, p.hatchColour);
      break;
    }
    case kKindDataSource:
      DataSourceSettings_Reset();
      Canvas_ApplyStyle(&Design_Canvases().Work(), CanvasStyle{});
      break;
    case kKindPicture: {
      // Taken from the state again because d is a const view, and this kind writes into the
      // defaults.
      PictureSettings& p = s.newObjectDefaults.picture;
      // The path is stored in GBK, while the load below gets the name in the encoding it came in.
      p.path = Text_Utf8ToGbk(pictureFile);
      p.pictureBytes = Picture_LoadBitmap(pictureFile);
      Canvas_ApplyStyle(&Design_Canvases().Work(), CanvasStyle{});
      break;
    }
    case kKindGradient:
    case kKindParagraph:
    case kKindBarcode:
    case kKindText:
    case kKindBarcode2D: Canvas_ApplyStyle(&Design_Canvases().Work(), CanvasStyle{}); break;
    default: break;
  }
  // The result is 1 for every kind, even one without a case, and does not depend on what the
  // picture load gave.
  return 1;
}

}  // namespace kv
