/*
 * Puts the property pages into their built-in state and reads them back into the records that new
 * objects start from. ResetDefaults writes the controls of one kind, and BuildFromPanel reads them
 * into newObjectDefaults, or into the polygon and curve drafts, before it brings the scratch
 * canvas into line. Both work on the shared global state. Shape pages are shown by resetting that
 * state for a moment, so ShowBuiltInShape has to put it back.
 */
#include "properties/panel_defaults.h"

#include "model/global_state.h"
#include "model/translation.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "properties/barcode_data_kind.h"
#include "properties/barcode_page.h"
#include "properties/barcode2d_page.h"
#include "properties/content_pages.h"
#include "properties/property_edit.h"
#include "properties/shape_pages.h"
#include "render/canvas_style.h"
#include "label_draw/label_redraw.h"
#include "render/picture.h"

namespace kv {

namespace {

// The literals in this source are UTF-8, while texts such as font face names are passed on in GBK.
Text G(const char* utf8) { return Text_Utf8ToGbk(utf8); }

// Checks the first of a group of radio buttons and clears the others.
void CheckFirst(PropertyForm& form, std::initializer_list<const char*> radios) {
  bool first = true;
  for (const char* r : radios) {
    form.SetChecked(r, first);
    first = false;
  }
}

// A segmentation box unchecked, its texts emptied and its group hidden.
void ClearSegments(PropertyForm& form, const char* check, const char* separator, const char* rule,
                   const char* group) {
  form.SetChecked(check, false);
  form.SetText(separator, Text());
  form.SetText(rule, Text());
  form.SetVisible(group, false);
}

void ResetParagraphPage(PropertyForm& form) {
  form.SelectByText("字体组合框", Font_FaceForLanguage(G("宋体")));
  for (const char* b : {"字型工具条_0", "字型工具条_1", "字型工具条_2"}) form.SetChecked(b, false);
  CheckFirst(form, {"字对齐工具条_0", "字对齐工具条_1", "字对齐工具条_2"});
  form.SetColour("字颜色", 0);
  form.SetColour("字背景色", kNoColour);
  // Item 34 of kFontSizeItems, counted from 0, is "小五" at 9 points, the size ReadParagraphPage
  // also falls back on.
  form.Select("字号组合框", Font_SizeForLanguage(34));
  // Disabled while the paragraph is fixed; ShowSegments enables it again when a data field
  // paragraph is shown.
  form.SetEnabled("段落_是否分段效果选择框", false);
  ClearSegments(form, "段落_是否分段效果选择框", "段落_分段符号编辑框", "段落_分段规则编辑框", "分段分组框");
  CheckFirst(form, {"段落_固定单选框", "段落_数据库单选框", "段落_打印输入单选框"});
  form.SetVisible("段落_高级选择夹", false);
  form.SetChecked("段落_右排列选择框", false);
}

// The text page's own settings; its font controls are not touched.
void ResetTextPage(PropertyForm& form) {
  form.SetText("高级字间距框", "0");
  CheckFirst(form, {"高级_固定单选框1", "高级_流水号文本单选框2", "高级_日期文本单选框3", "高级_时间文本单选框4",
                    "高级_数据源文本单选框5", "高级_打印输入单选框6"});
  form.SetVisible("高级文字选择夹", false);
  // The tab control is hidden for fixed text but still set to its first tab, the serial number
  // one.
  form.ShowPageOf("高级文字选择夹", 0);
  // Rotation 0 comes first in the list, so it is the one checked.
  CheckFirst(form, {"高级文字0单选框", "高级文字90单选框", "高级文字180单选框", "高级文字270单选框"});
  form.SetText("高级文字_首部文字框", Text());
  form.SetText("高级文字_尾部文字框", Text());
  form.Select("高级文字_流水样式组合框", 0);
  form.SetChecked("高级文字_递增单选框", true);
  form.SetChecked("高级文字_递减单选框", false);
  form.SetText("高级文字_增减量框", "1");
  form.SetText("高级文字_提示说明文字框", Lang_Translate(G("请输入:")));
  for (const char* box : {"高级文字_限制长度文字框", "高级文字_日期增减", "高级文字_时间增减"}) form.SetText(box, "0");
  ClearSegments(form, "是否分段效果选择框_高级文字", "分段符号编辑框_高级文字", "分段规则编辑框_高级文字",
                "分段分组框_高级文字");
  // Only the data field's box is disabled; the serial number's box above keeps its enabled state.
  form.SetEnabled("是否分段效果选择框_高级文字1", false);
  ClearSegments(form, "是否分段效果选择框_高级文字1", "分段符号编辑框_高级文字1", "分段规则编辑框_高级文字1",
                "分段分组框_高级文字1");
  form.SetChecked("高级文字_右排列选择框", false);
  form.SetChecked("高级文字_图片方式选择框", false);
}

// Embedded or linked as the settings file says ([Pic] read "0": embedded).
void ResetPicturePage(PropertyForm& form) {
  form.SetChecked("图片透明色选择框", false);
  form.SetEnabled("图片透明色器", false);
  for (const char* r : {"图片嵌入单选框", "图片链接单选框", "图片数据库单选框"}) form.SetChecked(r, false);
  // A missing entry falls back on "0" and so means embedded; any other value means linked.
  const bool linked = Ini_ReadString(Paths_SettingsFile(), "Pic", "read", "0") != "0";
  form.SetChecked(linked ? "图片链接单选框" : "图片嵌入单选框", true);
  form.SetEnabled("图片数据源组合框", false);
  form.SetEnabled("图片字段组合框", false);
  form.SetEnabled("图片更换按钮", true);
  form.SetText("图片路径", Text());
}

void ResetBarcode2DPage(PropertyForm& form) {
  form.SetColour(barcode2d::kForeground, 0);
  form.SetColour(barcode2d::kBackground, kNoColour);
  for (int degrees : {0, 90, 180, 270}) form.SetChecked(barcode2d::RotationRadio(degrees), degrees == 0);
  const DataKindNames& n = kTwoDDataKindNames;
  // The fixed radio leads the list and is the one checked. Fixed data needs none of the tabs, so
  // they are hidden next.
  CheckFirst(form, {n.fixedRadio, n.serialRadio, n.fieldRadio, n.inputRadio});
  form.SetVisible(n.tabs, false);
  form.Select(barcode2d::kDmSize, 1);
  form.SetChecked(barcode2d::kAddCharacters, false);
  form.SetEnabled(barcode2d::kAddCharactersButton, false);
}

ParagraphSettings ReadParagraphPage(const PropertyForm& form) {
  ParagraphSettings p;
  // With neither of the first two buttons pressed the alignment is 2, matching how
  // ParagraphPage_Show treats other values.
  p.alignment = form.IsChecked("字对齐工具条_0") ? 0 : form.IsChecked("字对齐工具条_1") ? 1 : 2;
  p.textColour = form.GetColour("字颜色");
  p.backColour = form.GetColour("字背景色");
  p.font.bold = form.IsChecked("字型工具条_0");
  p.font.italic = form.IsChecked("字型工具条_1");
  p.font.underline = form.IsChecked("字型工具条_2");
  // The 9 is the size used when the combo offers no selected value.
  p.font.size = Form_SelectedValue(form, "字号组合框", 9);
  p.font.face = form.GetText("字体组合框");
  // A new paragraph starts as fixed text whatever data radio is checked; link and print input keep
  // the values of a fresh ParagraphSettings.
  p.dataMode = kParagraphFixed;
  p.rightToLeft = form.IsChecked("段落_右排列选择框");
  return p;
}

// The file chosen in the picture dialog, kept by the page's choice of
// source; a data-source picture names the source and field chosen.
PictureSettings ReadPicturePage(PropertyForm& form, const std::string& file) {
  PictureSettings p;
  // With neither embedded nor linked checked, the picture counts as a data field picture.
  p.source = form.IsChecked("图片嵌入单选框")   ? kPictureEmbedded
             : form.IsChecked("图片链接单选框") ? kPictureLinked
                                                : kPictureField;
  // The record keeps the path in GBK, while the loader is given the UTF-8 name as it came.
  p.path = Text_Utf8ToGbk(file);
  p.pictureBytes = Picture_LoadBitmap(file);
  // Source item 0 is "not connected", so a real source starts at 1, while fields start at 0 and -1
  // means none. Unless both are chosen, the names stay empty.
  if (p.source == kPictureField && form.Selection("图片数据源组合框") >= 1 && form.Selection("图片字段组合框") >= 0) {
    p.sourceName = form.GetText("图片数据源组合框");
    p.fieldName = form.GetText("图片字段组合框");
  }
  // The page's transparent colour controls are not read, so a new picture starts without one.
  p.transparentColour = kNoColour;
  // Only a linked picture leaves a path in the box, as in PicturePage_Show.
  if (p.source != kPictureLinked) {
    UpdatingControls updating;
    form.SetText("图片路径", Text());
  }
  return p;
}

}  // namespace

void PanelDefaults::ShowBuiltInShape(int kind) {
  GlobalState& s = state();
  // Copies, not references: the reset below overwrites the shared defaults and drafts, and these
  // copies restore them at the end. An early return in between would lose the user's settings.
  const NewObjectDefaults saved = s.newObjectDefaults;
  const PolygonShape polygon = s.polygonDraft;
  const CurveShape curve = s.curveDraft;
  builtIn_.ResetDefaults(doc_, kind);
  // A temporary object carries the built-in values to ShapePage_Show. All the shape records are
  // filled in, and the kind tells which one counts.
  LabelObject o;
  o.body.kind = kind;
  const NewObjectDefaults& d = s.newObjectDefaults;
  o.body.line() = d.line;
  o.body.ellipse() = d.ellipse;
  o.body.rectangle() = d.rectangle;
  o.body.gradient() = d.gradient;
  o.body.diamond() = d.diamond;
  o.body.curve() = s.curveDraft;
  o.body.polygon() = s.polygonDraft;
  ShapePage_Show(doc_, form_, o);
  // These two replace what ShapePage_Show has just written, so they must follow it. They change
  // the controls only, not the defaults.
  if (kind == kKindRectangle) form_.SetText("矩形圆角角度", "10");
  if (kind == kKindGradient) form_.SetColour("渐变矩形颜色2", 0xFFFFFF);
  s.newObjectDefaults = saved;
  s.polygonDraft = polygon;
  s.curveDraft = curve;
}

void PanelDefaults::ResetDefaults(LabelDocument& doc, int kind) {
  // Held for the whole function, so it covers every reset below, whichever kind is asked for.
  UpdatingControls updating;
  switch (kind) {
    case kKindLine:
    case kKindEllipse:
    case kKindRectangle:
    case kKindGradient:
    case kKindDiamond:
    case kKindCurve:
    case kKindPolygon: ShowBuiltInShape(kind); break;
    case kKindParagraph: ResetParagraphPage(form_); break;
    case kKindText: ResetTextPage(form_); break;
    case kKindPicture: ResetPicturePage(form_); break;
    case kKindBarcode: BarcodePage_ResetDefaults(doc, form_); break;
    case kKindBarcode2D: ResetBarcode2DPage(form_); break;
    case kKindDataSource:
      // Kind 1 is checked and the other ten are cleared.
      for (int k = 1; k <= 11; ++k) form_.SetChecked(DataSourcePage_KindRadio(k), k == 1);
      break;
    default: break;  // the table and the guide line have no page
  }
}

int PanelDefaults::BuildFromPanel(LabelDocument& doc, int kind, const std::string& pictureFile) {
  GlobalState& s = state();
  NewObjectDefaults& d = s.newObjectDefaults;
  switch (kind) {
    // The shape styles below are read onto a fresh record, so nothing of an earlier one remains;
    // polygon and curve are read onto their drafts instead.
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
      // Never below 1: a box holding 0 or a negative number gives 1.
      style.roughness = roughness < 1 ? 1 : roughness;
      s.curveDraft = style;
      break;
    }
    case kKindParagraph: d.paragraph = ReadParagraphPage(form_); break;
    case kKindPicture: d.picture = ReadPicturePage(form_, pictureFile); break;
    case kKindBarcode: BarcodePage_BuildNewObject(doc, form_, d.barcode); break;
    case kKindText:
      // The text record is first reset to its built-in values, then takes just these three
      // settings from the page. The data source, date and serial controls are not read here, so a
      // new text does not inherit them.
      builtIn_.ResetDefaults(doc, kKindText);
      d.text.spacing = Form_Whole(form_, "高级字间距框");
      d.text.rightToLeft = form_.IsChecked("高级文字_右排列选择框");
      d.text.asPicture = form_.IsChecked("高级文字_图片方式选择框");
      break;
    // Passes in the current default record as the starting point and stores the result over it.
    case kKindBarcode2D: d.barcode2D = Barcode2DPage_Read(doc, form_, d.barcode2D); break;
    default: break;
  }
  // The scratch canvas's pen and fill follow the record just built (a
  // picture's outline takes the plain style; its file is read once, above).
  if (kind == kKindPicture) {
    Canvas_ApplyStyle(&Design_Canvases().Work(), CanvasStyle{});
    return 1;
  }
  // For the other kinds this result is the function's own; the picture case above returned 1
  // before reaching it.
  return builtIn_.BuildFromPanel(doc, kind, pictureFile);
}

void PanelDefaults::ShowBuiltInDefaults() {
  GlobalState& s = state();
  // Raised by hand for all pages and lowered on the last line, so nothing in between may return
  // early.
  s.updatingControls = true;
  // Each pass restores the shared defaults and drafts, so only the controls differ after the loop.
  for (int kind : {kKindLine, kKindEllipse, kKindRectangle, kKindGradient, kKindDiamond, kKindCurve, kKindPolygon})
    ShowBuiltInShape(kind);
  // The one text page control set at this point; ResetTextPage does the rest when a text's
  // defaults are asked for.
  form_.SetText("高级字间距框", "0");
  // The barcode page starts on Code 128 (automatic sets), configured and reset.
  Form_SelectValue(form_, "条码类型组合框", 33);
  BarcodePanel_ConfigureForType(doc_, form_, Text());
  BarcodePage_ResetDefaults(doc_, form_);
  Barcode2DPage_ShowDefaults(doc_, form_);
  s.updatingControls = false;
}

}  // namespace kv
