#include "properties/panel_defaults.h"

#include "properties/barcode_page.h"
#include "properties/barcode2d_page.h"
#include "properties/shape_pages.h"

namespace kv {

bool PanelDefaults_FromPage(int kind) {
  return ShapePage_Names(kind) != nullptr || kind == kKindText || kind == kKindBarcode || kind == kKindBarcode2D;
}

void PanelDefaults::ResetDefaults(int kind) {
  if (kind == kKindBarcode) BarcodePage_ResetDefaults(form_);
  else if (!PanelDefaults_FromPage(kind)) builtIn_.ResetDefaults(kind);
}

int PanelDefaults::BuildFromPanel(int kind) {
  GlobalState& s = state();
  NewObjectDefaults& d = s.newObjectDefaults;
  switch (kind) {
    case kKindLine: d.line = LinePage_Read(form_, LineStyle{}); break;
    case kKindEllipse: d.ellipse = ShapePage_ReadStyle(form_, kind, ShapeStyle{}); break;
    case kKindDiamond: d.diamond = ShapePage_ReadStyle(form_, kind, ShapeStyle{}); break;
    case kKindRectangle: d.rectangle = RectanglePage_Read(form_, RectangleStyle{}); break;
    case kKindGradient: d.gradient = GradientPage_Read(form_, GradientFill{}); break;
    case kKindPolygon: {
      // Only the style: the vertices are the gesture's.
      PolygonShape style = PolygonPage_Read(form_, s.polygonDraft);
      s.polygonDraft = style;
      break;
    }
    case kKindCurve: {
      CurveShape style = CurvePage_ReadStyle(form_, s.curveDraft);
      const std::int32_t roughness = Form_Whole(form_, "曲线粗糙值");
      style.roughness = roughness < 1 ? 1 : roughness;
      s.curveDraft = style;
      break;
    }
    case kKindBarcode: BarcodePage_BuildNewObject(form_, d.barcode); break;
    case kKindText:
      builtIn_.ResetDefaults(kKindText);
      d.text.spacing = Form_Whole(form_, "高级字间距框");
      d.text.rightToLeft = form_.IsChecked("高级文字_右排列选择框");
      d.text.asPicture = form_.IsChecked("高级文字_图片方式选择框");
      break;
    case kKindBarcode2D: d.barcode2D = Barcode2DPage_Read(form_, d.barcode2D); break;
    default: break;
  }
  // The scratch canvas's pen and fill follow the record just built.
  return builtIn_.BuildFromPanel(kind);
}

void PanelDefaults::ShowBuiltInDefaults() {
  GlobalState& s = state();
  const NewObjectDefaults saved = s.newObjectDefaults;
  const PolygonShape polygon = s.polygonDraft;
  const CurveShape curve = s.curveDraft;
  s.updatingControls = true;
  for (int kind : {kKindLine, kKindEllipse, kKindRectangle, kKindGradient, kKindDiamond, kKindCurve, kKindPolygon}) {
    builtIn_.ResetDefaults(kind);
    LabelObject o;
    o.body.kind = kind;
    const NewObjectDefaults& d = s.newObjectDefaults;
    o.body.line = d.line;
    o.body.ellipse = d.ellipse;
    o.body.rectangle = d.rectangle;
    o.body.gradient = d.gradient;
    o.body.diamond = d.diamond;
    o.body.curve = s.curveDraft;
    o.body.polygon = s.polygonDraft;
    ShapePage_Show(form_, o);
  }
  form_.SetText("高级字间距框", "0");
  // The barcode page starts on Code 128 (automatic sets), configured and reset.
  Form_SelectValue(form_, "条码类型组合框", 33);
  BarcodePanel_ConfigureForType(form_, Text());
  BarcodePage_ResetDefaults(form_);
  Barcode2DPage_ShowDefaults(form_);
  s.updatingControls = false;
  s.newObjectDefaults = saved;
  s.polygonDraft = polygon;
  s.curveDraft = curve;
}

}  // namespace kv
