/*
 * Writes the settings of a paragraph, picture, data source or text object into the form's
 * controls. A page function that has radio groups clears them, and those with data links put the
 * source combos back to item 0; the stored mode then decides which radio, tab and boxes are
 * filled. That order matters, because filling the combos again would undo a source already
 * selected. The helpers in the unnamed namespaces hold the steps that pages share: choosing a
 * source, listing its fields, and showing segmentation or date and time modes.
 */
#include "properties/content_pages.h"

#include "data/binding/binding_lists.h"
#include "properties/barcode_data_kind.h"
#include "properties/property_edit.h"
#include "variable/date_text.h"
#include "model/global_state.h"

namespace kv {

// Numeric sizes come first and Chinese names after them, and several sizes occur twice: 36 is both
// item 20 "36" and item 24 "小初", counted from 0. Sizes 42 and 15 have a Chinese name only.
// FontSizeCombo_Select relies on the names standing last.
const std::array<FontSizeItem, 38> kFontSizeItems = {{
    {"1", 1},    {"2", 2},    {"3", 3},    {"4", 4},    {"5", 5},    {"6", 6},    {"7", 7},    {"8", 8},
    {"9", 9},    {"10", 10},  {"11", 11},  {"12", 12},  {"14", 14},  {"16", 16},  {"18", 18},  {"20", 20},
    {"22", 22},  {"24", 24},  {"26", 26},  {"28", 28},  {"36", 36},  {"48", 48},  {"72", 72},  {"初号", 42},
    {"小初", 36}, {"一号", 26}, {"小一", 24}, {"二号", 22}, {"小二", 18}, {"三号", 16}, {"小三", 15}, {"四号", 14},
    {"小四", 12}, {"五号", 11}, {"小五", 9},  {"六号", 8},  {"小六", 7},  {"七号", 5},
}};

namespace {

// Picked by position in SourceCombos_Fill and BindingCombos_ShowLabel: paragraph, picture, text.
constexpr const char* kSourceCombos[] = {"段落数据源组合框", "图片数据源组合框", "高级文字_数据源组合框"};
// The radio of kind k stands at index k - 1, so the order must follow the kind numbers.
constexpr const char* kSourceRadios[] = {
    "数据源1_文本单选框", "数据源2_Excel表格选框", "数据源3_Access单选框", "数据源4_MySQL单选框",
    "数据源5_SQLServer单选框", "数据源6_edb单选框", "数据源7_dbf单选框", "数据源8_oracle单选框",
    "数据源9_Sqlite单选框", "数据源10_DB2单选框", "数据源11_自定义单选框"};

// The field combo filled from the link's source, its field selected by name.
void ShowField(LabelDocument& doc, PropertyForm& form, const char* combo, const DataLink& link) {
  List<Text> fields;
  const bool found = DataBind_FieldItems(doc, link.sourceName, fields);
  // The list is replaced even when the lookup failed, so the fields of the object shown before do
  // not stay in the combo.
  form.SetItems(combo, fields);
  form.SetEnabled(combo, true);
  // Clearing the selection first leaves no field chosen when the source was not found.
  form.Select(combo, -1);
  if (found) form.SelectByName(combo, link.fieldName);
}

// With segmentation off, the two boxes are blanked and the group hidden, but the object keeps its
// stored separator and rule. The check box is enabled here because ResetParagraphPage and
// ResetTextPage leave such a box disabled.
void ShowSegments(PropertyForm& form, const char* box, const char* separator, const char* rule, const char* group,
                  bool on, const Text& sep, const Text& rul) {
  form.SetEnabled(box, true);
  form.SetChecked(box, on);
  form.SetText(separator, on ? sep : Text());
  form.SetText(rule, on ? rul : Text());
  form.SetVisible(group, on);
}

// Item 0 is the "not connected" entry. It stays selected when the link has no source name or names
// a source the label does not have, since a found source has an index of 1 or more.
void SelectSource(LabelDocument& doc, PropertyForm& form, const char* combo, const Text& name) {
  form.Select(combo, 0);
  if (!name.empty() && DataBind_FindSource(doc, name) >= 1) form.SelectByName(combo, name);
}

// The date or time mode of the text page: its tab, radio, samples and offset.
void ShowClockMode(PropertyForm& form, int tab, const char* radio, const char* combo, const List<Text>& samples,
                   std::int32_t code, const char* offsetBox, std::int32_t offset) {
  form.ShowPageOf("高级文字选择夹", tab);
  form.SetChecked(radio, true);
  form.SetItems(combo, samples);
  // The format code is itself the item index, so it is checked against the list just set; a code
  // outside it selects nothing here.
  if (code >= 0 && code < form.ItemCount(combo)) form.Select(combo, code);
  form.SetText(offsetBox, Number_Text(offset));
}

}  // namespace

bool FontSizeCombo_Select(PropertyForm& form, const char* combo, std::int32_t points) {
  // Searching from the end lets the names win: in a combo filled from kFontSizeItems, 36 points
  // stops at item 24 "小初" and never reaches item 20 "36".
  for (int i = form.ItemCount(combo) - 1; i >= 0; --i) {
    if (form.ItemValue(combo, i) == points) {
      form.Select(combo, i);
      return true;
    }
  }
  return false;
}

// A kind outside 1..11 gives the radio of kind 1, so the result is never null and can go straight
// to SetChecked.
const char* DataSourcePage_KindRadio(int kind) {
  return kind >= 1 && kind <= 11 ? kSourceRadios[kind - 1] : kSourceRadios[0];
}

namespace {

List<Text> SourceTexts(LabelDocument& doc) {
  List<Text> texts;
  for (const BindingItem& item : DataBind_SourceItems(doc)) texts.Append(item.text);
  return texts;
}

void FillSourceCombos(PropertyForm& form, const List<Text>& texts, std::initializer_list<const char*> combos) {
  for (const char* combo : combos) {
    form.SetItems(combo, texts);
    form.Select(combo, 0);
  }
}

}  // namespace

void SourceCombos_Fill(LabelDocument& doc, PropertyForm& form) {
  FillSourceCombos(form, SourceTexts(doc), {kSourceCombos[0], kSourceCombos[1], kSourceCombos[2]});
}

void BindingCombos_ShowLabel(LabelDocument& doc, PropertyForm& form) {
  UpdatingControls updating;
  // The captions are gathered once and shared by all five combos, the two barcode pages' included.
  FillSourceCombos(form, SourceTexts(doc),
                   {kSourceCombos[0], kSourceCombos[1], kSourceCombos[2], kLinearDataKindNames.sourceCombo,
                    kTwoDDataKindNames.sourceCombo});
  for (const char* fields : {"段落_字段组合框", "图片字段组合框", "高级文字_字段组合框", kLinearDataKindNames.fieldCombo,
                             kTwoDDataKindNames.fieldCombo})
    form.SetItems(fields, {});
}

void ParagraphPage_Show(LabelDocument& doc, PropertyForm& form, const LabelObject& object) {
  // The whole record is copied, data mode and link included. PanelDefaults::BuildFromPanel later
  // replaces it with what ReadParagraphPage finds on the page.
  state().newObjectDefaults.paragraph = object.body.paragraph();
  const ParagraphSettings& p = object.body.paragraph();
  for (int b = 0; b < 3; ++b) {
    // An alignment other than 0 or 1 shows as button 2, so one button is pressed whatever the
    // value.
    const int chosen = p.alignment == 0 ? 0 : p.alignment == 1 ? 1 : 2;
    form.SetChecked(("字对齐工具条_" + std::to_string(b)).c_str(), b == chosen);
  }
  form.SetColour("字颜色", p.textColour);
  form.SetColour("字背景色", p.backColour);
  form.SelectByText("字体组合框", p.font.face);
  FontSizeCombo_Select(form, "字号组合框", p.font.size);
  form.SetChecked("字型工具条_0", p.font.bold);
  form.SetChecked("字型工具条_1", p.font.italic);
  form.SetChecked("字型工具条_2", p.font.underline);
  // All three are cleared first; each branch below then checks exactly one.
  for (const char* radio : {"段落_固定单选框", "段落_数据库单选框", "段落_打印输入单选框"}) form.SetChecked(radio, false);
  form.SetVisible("段落_高级选择夹", true);
  // Must come before SelectSource, as it puts the source combo back to item 0.
  SourceCombos_Fill(doc, form);
  if (p.dataMode == kParagraphField) {
    form.SetChecked("段落_数据库单选框", true);
    SelectSource(doc, form, "段落数据源组合框", p.link.sourceName);
    ShowField(doc, form, "段落_字段组合框", p.link);
    ShowSegments(form, "段落_是否分段效果选择框", "段落_分段符号编辑框", "段落_分段规则编辑框", "分段分组框",
                 p.link.segmented, p.link.separator, p.link.rule);
    form.ShowPageOf("段落_高级选择夹", 0);
  } else if (p.dataMode == kParagraphPrintInput) {
    form.SetChecked("段落_打印输入单选框", true);
    form.SetText("段落_提示说明文字框", p.printInput.prompt);
    form.SetText("段落_限制长度文字框", Number_Text(p.printInput.maxLength));
    form.ShowPageOf("段落_高级选择夹", 1);
  } else {
    // Fixed text, and also any mode not known here. The hidden controls are reset to "not
    // connected" with no fields, so the link of an earlier object does not show through.
    form.SetChecked("段落_固定单选框", true);
    form.SetVisible("段落_高级选择夹", false);
    form.Select("段落数据源组合框", 0);
    form.SetItems("段落_字段组合框", {});
    form.SetEnabled("段落_字段组合框", true);
  }
  form.SetChecked("段落_右排列选择框", p.rightToLeft);
}

void PicturePage_Show(LabelDocument& doc, PropertyForm& form, const LabelObject& object) {
  const PictureSettings& p = object.body.picture();
  // kNoColour stands for "no transparent colour"; the colour control then keeps its last colour
  // but is disabled.
  const bool transparent = p.transparentColour != kNoColour;
  form.SetChecked("图片透明色选择框", transparent);
  form.SetEnabled("图片透明色器", transparent);
  if (transparent) form.SetColour("图片透明色器", p.transparentColour);
  form.SetEnabled("图片更换按钮", true);
  for (const char* radio : {"图片链接单选框", "图片嵌入单选框", "图片数据库单选框"}) form.SetChecked(radio, false);
  // The base state for every source: combos disabled, nothing linked, change button enabled. Only
  // the field case below departs from it.
  SourceCombos_Fill(doc, form);
  form.SetEnabled("图片数据源组合框", false);
  form.SetEnabled("图片字段组合框", false);
  form.Select("图片数据源组合框", 0);
  form.Select("图片字段组合框", -1);
  switch (p.source) {
    case kPictureLinked:
      form.SetText("图片路径", p.path);
      form.SetChecked("图片链接单选框", true);
      break;
    case kPictureEmbedded:
      form.SetText("图片路径", Text());
      form.SetChecked("图片嵌入单选框", true);
      break;
    case kPictureField: {
      form.SetEnabled("图片数据源组合框", true);
      form.SetEnabled("图片字段组合框", true);
      form.SetText("图片路径", Text());
      // The picture comes from a data field, so there is no file to change.
      form.SetEnabled("图片更换按钮", false);
      form.SetChecked("图片数据库单选框", true);
      SelectSource(doc, form, "图片数据源组合框", p.sourceName);
      List<Text> fields;
      // The fields are asked for only once the source is found; otherwise the list stays empty and
      // the combo is emptied with it.
      const bool found = DataBind_FindSource(doc, p.sourceName) >= 1 && DataBind_FieldItems(doc, p.sourceName, fields);
      form.SetItems("图片字段组合框", fields);
      form.Select("图片字段组合框", -1);
      if (found) form.SelectByName("图片字段组合框", p.fieldName);
      break;
    }
    default: break;
  }
}

void DataSourcePage_Show(LabelDocument& doc, PropertyForm& form, const LabelObject& object) {
  // The source tree is refilled only while page 1 of 总选择夹 is the current one.
  if (form.PageOf("总选择夹") == 1) DataBind_FillSourceTree(doc);
  for (const char* radio : kSourceRadios) form.SetChecked(radio, false);
  form.SetChecked(DataSourcePage_KindRadio(object.body.dataSource().kind), true);
}

void TextPage_Show(LabelDocument& doc, PropertyForm& form, const LabelObject& object) {
  const TextSettings& t = object.body.text();
  for (const char* radio : {"高级文字0单选框", "高级文字90单选框", "高级文字180单选框", "高级文字270单选框"})
    form.SetChecked(radio, false);
  // Any angle other than 0, 90 or 180 shows as 270, a stored 45 for example.
  form.SetChecked(t.rotation == 0    ? "高级文字0单选框"
                  : t.rotation == 90 ? "高级文字90单选框"
                  : t.rotation == 180 ? "高级文字180单选框"
                                      : "高级文字270单选框",
                  true);
  form.SetText("高级字间距框", Number_Text(t.spacing));
  form.SetChecked("高级文字_右排列选择框", t.rightToLeft);
  form.SetChecked("高级文字_图片方式选择框", t.asPicture);
  form.SetText("高级文字_首部文字框", t.head);
  form.SetText("高级文字_尾部文字框", t.tail);
  for (const char* radio : {"高级_固定单选框1", "高级_流水号文本单选框2", "高级_日期文本单选框3", "高级_时间文本单选框4",
                            "高级_数据源文本单选框5", "高级_打印输入单选框6"})
    form.SetChecked(radio, false);
  SourceCombos_Fill(doc, form);
  form.SetItems("高级文字_字段组合框", {});
  form.SetEnabled("高级文字_字段组合框", true);
  form.SetVisible("高级文字选择夹", true);
  // Tab numbers do not follow the digits in the radio names: tab 0 is serial, 1 date, 2 time, 3
  // data field and 4 print input.
  switch (t.sourceMode) {
    case kTextField:
      form.ShowPageOf("高级文字选择夹", 3);
      form.SetChecked("高级_数据源文本单选框5", true);
      SelectSource(doc, form, "高级文字_数据源组合框", t.link.sourceName);
      ShowField(doc, form, "高级文字_字段组合框", t.link);
      ShowSegments(form, "是否分段效果选择框_高级文字1", "分段符号编辑框_高级文字1", "分段规则编辑框_高级文字1",
                   "分段分组框_高级文字1", t.link.segmented, t.link.separator, t.link.rule);
      break;
    case kTextSerial:
      form.ShowPageOf("高级文字选择夹", 0);
      form.SetChecked("高级_流水号文本单选框2", true);
      // A style outside the list leaves the combo's selection as it was.
      if (t.serial.style >= 0 && t.serial.style < form.ItemCount("高级文字_流水样式组合框"))
        form.Select("高级文字_流水样式组合框", t.serial.style);
      form.SetChecked("高级文字_递增单选框", t.serial.direction == 0);
      form.SetChecked("高级文字_递减单选框", t.serial.direction == 1);
      form.SetText("高级文字_增减量框", Number_Text(t.serial.step));
      form.SetChecked("高级文字_阈值选择框", t.serial.thresholdOn);
      // The box shows at least 2: a stored 0 appears as 2, while the object keeps its 0.
      form.SetText("高级阈值框", Number_Text(t.serial.threshold > 2 ? t.serial.threshold : 2));
      form.SetEnabled("高级阈值框", t.serial.thresholdOn);
      // Serial numbers use the segmentation controls without the trailing 1; the data field mode
      // above uses those with it.
      ShowSegments(form, "是否分段效果选择框_高级文字", "分段符号编辑框_高级文字", "分段规则编辑框_高级文字",
                   "分段分组框_高级文字", t.serial.segmented, t.serial.separator, t.serial.rule);
      break;
    case kTextDate:
      ShowClockMode(form, 1, "高级_日期文本单选框3", "日期样式组合框", DateFormat_Samples(), t.date.code,
                    "高级文字_日期增减", t.date.dayOffset);
      break;
    case kTextTime:
      ShowClockMode(form, 2, "高级_时间文本单选框4", "时间样式组合框", TimeFormat_Samples(), t.time.code,
                    "高级文字_时间增减", t.time.minuteOffset);
      break;
    case kTextPrintInput:
      form.ShowPageOf("高级文字选择夹", 4);
      form.SetChecked("高级_打印输入单选框6", true);
      form.SetText("高级文字_提示说明文字框", t.printInput.prompt);
      form.SetText("高级文字_限制长度文字框", Number_Text(t.printInput.maxLength));
      break;
    default:
      // Fixed text needs no tab, so the tab control made visible above is hidden again.
      form.SetVisible("高级文字选择夹", false);
      form.SetChecked("高级_固定单选框1", true);
      break;
  }
}

}  // namespace kv
