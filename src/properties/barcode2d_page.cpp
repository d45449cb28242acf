/*
 * Moves settings between the page's controls and an object's two-dimensional barcode record, in
 * both directions. Barcode2DPage_Show fills the controls from a record and Barcode2DPage_Read
 * builds a record from the controls. Most handlers put one new value into a Barcode2DChange and
 * send it through Barcode2D_ApplyPanelChange, where ApplyTo writes it to a copy inside an edit
 * step. Choosing another symbology replaces the whole record instead. Texts are written to the
 * form under an UpdatingControls guard, and the change path returns at once while updatingControls
 * is set, so the page's own writes are not taken for a user's edit.
 */
#include "properties/barcode2d_page.h"

#include <algorithm>
#include <cmath>

#include "barcode/render/barcode_engine.h"
#include "barcode/render/two_d_layout.h"
#include "interaction/barcode_fit.h"
#include "platform/number_read.h"
#include "properties/barcode_data_kind.h"
#include "properties/maxicode_message.h"
#include "properties/property_edit.h"
#include "render/canvas_style.h"
#include "model/global_state.h"

namespace kv {

using namespace barcode2d;

// Any value other than 0, 90 and 180 gives the 270 radio, the same fallback that CheckedRotation
// uses when reading back.
const char* barcode2d::RotationRadio(int degrees) {
  switch (degrees) {
    case 0: return "二维_条码0单选框";
    case 90: return "二维_条码90单选框";
    case 180: return "二维_条码180单选框";
    default: return "二维_条码270单选框";
  }
}

// Tab numbers do not follow item order: MicroPDF 417 is the second item but has tab 4.
// Barcode2DPage_Show uses the same tab numbers as literals, so change both together.
const Barcode2DTypeItem kBarcode2DTypes[5] = {
    {"PDF 417", kSymbologyPdf417, 0},    {"MicroPDF 417", kSymbologyMicroPdf417, 4}, {"QR Code", kSymbologyQrCode, 1},
    {"Data Matrix", kSymbologyDataMatrix, 2}, {"MaxiCode", kSymbologyMaxiCode, 3},
};

int Barcode2D_TabOf(int symbology) {
  for (const Barcode2DTypeItem& t : kBarcode2DTypes)
    if (t.symbology == symbology) return t.tab;
  return -1;
}

// The two automatic entries come first with negative values, so an item's index is its value plus
// 2: "10×10" is item 2 with value 0.
const DataMatrixSizeItem kDataMatrixSizes[32] = {
    {"自动_长方形", -2}, {"自动_正方形", -1}, {"10×10", 0},   {"12×12", 1},   {"14×14", 2},   {"16×16", 3},
    {"18×18", 4},       {"20×20", 5},       {"22×22", 6},   {"24×24", 7},   {"26×26", 8},   {"32×32", 9},
    {"36×36", 10},      {"40×40", 11},      {"44×44", 12},  {"48×48", 13},  {"52×52", 14},  {"64×64", 15},
    {"72×72", 16},      {"80×80", 17},      {"88×88", 18},  {"96×96", 19},  {"104×104", 20}, {"120×120", 21},
    {"132×132", 22},    {"144×144", 23},    {"8×18", 24},   {"8×32", 25},   {"12×26", 26},  {"12×36", 27},
    {"16×36", 28},      {"16×48", 29},
};

// OnInsertControl cuts an entry at its first space to get the symbol's name, so a name needs a
// space after it. The combo's item index is used directly as the index here.
const char* const kControlSymbolItems[37] = {
    "SOH 标题开始", "STX 文本开始", "ETX 文本结尾", "EOT 传送结束", "ETB 结束传送块", "EM  中间结尾", "-",
    "ENQ 询问符", "ACK 肯定符", "BEL 报警符", "BS  退格", "HT  水平制表符", "VT  纵向制表符", "FF  换页",
    "CR  回车", "LF  换行", "-", "SO  移动", "SI  移入", "DLE 数据链接转义", "-", "DC1 设备控制1(XON)",
    "DC2 设备控制2", "DC3 设备控制3(XOFF)", "DC4 设备控制4", "-", "FS  文件分隔符", "GS  组分隔符",
    "RS  记录分隔符", "US  单元分隔符", "-", "NAK 否认", "SYN 同步空闲", "CAN 取消", "SUB 代替", "ESC 转义符",
    "DEL 删除",
};

Text Barcode2D_SampleData(int symbology) {
  if (symbology != kSymbologyMaxiCode) return "Korvant";
  // The control symbols are spelled as a backslash and letters, not stored as control bytes.
  static const char* const kLines[] = {"2",    "[)>\\RS01", "\\GS", "96",   "450000", "\\GS", "156",
                                       "\\GS", "012",       "\\GS", "1Z985715269", "\\GS", "UPSN", "\\GS",
                                       "06X688", "\\GS",    "097",  "\\GS", "\\GS",   "100/2", "\\GS",
                                       "6.5",  "\\GS",      "Y",    "\\GS", "\\GS",   "\\GS", "\\RS\\EOT"};
  Text text;
  // The empty test holds only for the first line, so the text neither starts nor ends with a line
  // break.
  for (const char* line : kLines) text += (text.empty() ? "" : "\r\n") + Text(line);
  return text;
}

namespace {

// The MicroPDF417 rows a column count allows (index of mPDF_列组合框).
const std::vector<int>& MicroRowChoices(int columnsIndex) {
  // Static lists, so the returned reference stays valid. Index 0 offers no fixed row counts; an
  // index outside 0 to 3, a negative one included, gets the four-column list.
  static const std::vector<int> kNone, kOne{11, 14, 17, 20, 24, 28}, kTwo{8, 11, 14, 17, 20, 23, 26},
      kThree{6, 8, 10, 12, 15, 20, 26, 32, 38, 44}, kFour{4, 6, 8, 10, 12, 15, 20, 26, 32, 38, 44};
  switch (columnsIndex) {
    case 0: return kNone;
    case 1: return kOne;
    case 2: return kTwo;
    case 3: return kThree;
    default: return kFour;
  }
}

// The MicroPDF417 rows selected: the number of the item's text, 0 for "Auto".
int SelectedMicroRows(const PropertyForm& form) {
  // Item 0 is "Auto". With one column chosen, item 3 has the text "17" and gives 17.
  return form.Selection(kMicroRows) <= 0 ? 0 : int(Number_ReadTyped(form.GetText(kMicroRows)));
}

// Gives 270 when none of the other three radios is checked, so a form with no radio checked also
// reads as 270.
int CheckedRotation(const PropertyForm& form) {
  for (int d : {0, 90, 180})
    if (form.IsChecked(RotationRadio(d))) return d;
  return 270;
}

// A width and height box follow the symbol along its rows.
void EnableSizeBoxes(PropertyForm& form, int rotation) {
  // Both boxes are enabled first because an earlier rotation may have disabled the other one. Then
  // the height box is disabled at 0 and 180 degrees, the width box at 90 and 270.
  form.SetEnabled("属性_总宽框", true);
  form.SetEnabled("属性_总高框", true);
  form.SetEnabled(rotation == 0 || rotation == 180 ? "属性_总高框" : "属性_总宽框", false);
}

void ShowModuleWidth(PropertyForm& form, float width) {
  UpdatingControls updating;
  form.SetText(kModule, Number_Text(width));
}

// The MaxiCode fixed size puts back the fixed hexagon width and its box.
void MaxiGeometry(LabelDocument& doc, Barcode2DSettings& c, LabelObject& o, bool fixed) {
  // The object must have points 1 and 2, the two corners of its box. Callers show c.moduleWidth
  // again afterwards, because the fixed size overrides what was typed.
  LabelPoint& p1 = *o.body.points.At(1);
  LabelPoint& p2 = *o.body.points.At(2);
  Barcode2D_MaxiCodeGeometry(c.moduleWidth, c.rotation, p1.x, p1.y, p2.x, p2.y, fixed,
                             doc.printSettings.pixelDriver);
}

// The result tells whether the field changed. ApplyTo passes it on, so that an equal value ends
// the edit step without storing anything.
template <typename T>
bool Set(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

// Writes the first given value into the copy; false when it equals the stored one.
bool ApplyTo(LabelDocument& doc, PropertyForm& form, LabelObject& o, const Barcode2DChange& ch) {
  // The order of the tests decides which member wins when several are given. Callers must have
  // checked the object's kind, since the 2-D settings are taken from it straight away.
  Barcode2DSettings& c = o.body.barcode2D();
  const int code = c.symbology;
  const bool pdf = code == kSymbologyPdf417, micro = code == kSymbologyMicroPdf417;
  if (ch.fixedSize) {
    if (!Set(c.maxiCode.fixedSize, *ch.fixedSize)) return false;
    MaxiGeometry(doc, c, o, *ch.fixedSize);
    ShowModuleWidth(form, c.moduleWidth);
    return true;
  }
  if (ch.data) {
    if (!Set(c.data, *ch.data)) return false;
    // The MaxiCode fields are derived from the data text and kept in the same record, so they have
    // to be parsed again whenever the text changes.
    if (code == kSymbologyMaxiCode) MaxiCode_ParseMessage(c.data, c.maxiCode);
    return true;
  }
  if (ch.rotation) {
    const int from = c.rotation, to = *ch.rotation;
    if (!Set(c.rotation, to)) return false;
    // Only a change between upright and sideways swaps the box: 0 to 180 compares 0 with 0 and
    // keeps it, 0 to 90 compares 0 with 90 and swaps it.
    const bool sameAxis = (from % 180) == (to % 180);
    if (!sameAxis) {
      LabelPoint& p1 = *o.body.points.At(1);
      LabelPoint& p2 = *o.body.points.At(2);
      Barcode2D_SwapBoxSides(p1.x, p1.y, p2.x, p2.y);
    }
    EnableSizeBoxes(form, to);
    return true;
  }
  if (ch.foreground) return Set(c.moduleColour, *ch.foreground);
  if (ch.background) return Set(c.backgroundColour, *ch.background);
  if (ch.moduleWidth) {
    if (!Set(c.moduleWidth, *ch.moduleWidth)) return false;
    // With the fixed size on, the typed width does not stand: the geometry is worked out again and
    // the box shows the width the record then holds.
    if (code == kSymbologyMaxiCode && c.maxiCode.fixedSize) {
      MaxiGeometry(doc, c, o, true);
      ShowModuleWidth(form, c.moduleWidth);
    }
    return true;
  }
  // One member serves three symbologies, so the record's symbology picks the field. For the others
  // the change is refused.
  if (ch.levelOrSize) {
    if (pdf) return Set(c.pdf417.level, *ch.levelOrSize);
    if (code == kSymbologyQrCode) return Set(c.qrCode.level, *ch.levelOrSize);
    if (code == kSymbologyDataMatrix) return Set(c.dataMatrix.size, *ch.levelOrSize);
    return false;
  }
  if (ch.rows) {
    if (pdf) return Set(c.pdf417.rows, *ch.rows);
    if (micro) return Set(c.microPdf417.size.rows, *ch.rows);
    return false;
  }
  if (ch.columns) {
    if (pdf) return Set(c.pdf417.columns, *ch.columns);
    if (!micro) return false;
    // Columns and rows are stored as a pair because the allowed rows depend on the columns.
    // OnOption refills the rows combo first, so going from 2 columns and 14 rows to 3 columns
    // stores 3 and 0 (automatic).
    const int rows = SelectedMicroRows(form);
    if (c.microPdf417.size.columns == *ch.columns && c.microPdf417.size.rows == rows) return false;
    c.microPdf417.size.columns = *ch.columns;
    c.microPdf417.size.rows = rows;
    return true;
  }
  if (ch.rowHeight) {
    if (pdf) return Set(c.pdf417.rowHeight, *ch.rowHeight);
    if (micro) return Set(c.microPdf417.rowHeight, *ch.rowHeight);
    return false;
  }
  // From here to encodation the fields belong to one symbology each and are written without
  // looking at c.symbology, so the caller has to match the two.
  if (ch.truncated) return Set(c.pdf417.truncated, *ch.truncated);
  if (ch.mask) return Set(c.qrCode.mask, *ch.mask);
  if (ch.version) return Set(c.qrCode.version, *ch.version);
  if (ch.autoEnlarge) return Set(c.qrCode.autoEnlarge, *ch.autoEnlarge);
  if (ch.encodation) return Set(c.dataMatrix.encodation, *ch.encodation);
  if (ch.barWidthAdjustment) return Set(c.barWidthAdjustment, *ch.barWidthAdjustment);
  if (ch.addCharacters || ch.prefix) {
    // A suffix is looked at only together with a prefix; a prefix given without one stores an
    // empty suffix.
    bool changed = false;
    if (ch.addCharacters) {
      changed = Set(c.addCharacters, *ch.addCharacters);
    } else {
      // Both are stored, whichever of them differs.
      const bool prefixChanged = Set(c.prefix, *ch.prefix);
      const bool suffixChanged = Set(c.suffix, ch.suffix.value_or(Text()));
      changed = prefixChanged || suffixChanged;
    }
    if (changed) c.cachedData.clear();  // the next redraw encodes the symbol again
    return changed;
  }
  // Reached when no member is given, or a suffix alone: nothing is changed.
  return false;
}

bool Current2D(LabelDocument& doc) {
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  return o && o->body.kind == kKindBarcode2D;
}

int Apply(LabelDocument& doc, PropertyForm& form, const Barcode2DChange& change) {
  return Barcode2D_ApplyPanelChange(doc, form, doc.currentObjectIndex, change);
}

// The module width a box holds within the bounds; nullopt when it reads as
// no positive number.
std::optional<float> BoxModuleWidth(LabelDocument& doc, const PropertyForm& form) {
  // Zero, negative numbers and values up to 1e-7 count as no width, so callers can fall back to a
  // stored one.
  const LeadingNumber n = Number_Leading(form.GetText(kModule), kNumberRulesTyped);
  if (!n.found || n.value <= 1e-7) return std::nullopt;
  // The lower bound depends on the document; std::clamp needs it to be no greater than
  // kMaxModuleMil.
  return std::clamp(float(n.value), Barcode2D_MinModuleWidth(doc), kMaxModuleMil);
}

void ApplyBoxModuleWidth(LabelDocument& doc, PropertyForm& form) {
  const std::optional<float> width = BoxModuleWidth(doc, form);
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  // Unusable text is replaced by the width stored in the current object, and no edit is made.
  if (!width) {
    if (o && o->body.kind == kKindBarcode2D) ShowModuleWidth(form, o->body.barcode2D().moduleWidth);
    return;
  }
  // The box shows the clamped width before it is applied, so an out-of-range entry is corrected
  // even when the stored value stays the same.
  ShowModuleWidth(form, *width);
  Barcode2DChange change;
  change.moduleWidth = *width;
  Apply(doc, form, change);
}

}  // namespace

// d is half of height minus width. For a box from (0, 0) to (40, 20) it is -10, which gives (10,
// -10) to (30, 30): 20 wide, 40 high, with the centre still at (20, 10). A second call restores
// the box.
void Barcode2D_SwapBoxSides(float& x1, float& y1, float& x2, float& y2) {
  const float d = ((y2 - y1) - (x2 - x1)) / 2;
  x1 -= d;
  y1 += d;
  x2 += d;
  y2 -= d;
}

// The kind is checked before the edit step starts, because ApplyTo relies on it. The bool that
// ApplyTo returns tells the step whether there is anything to store.
int Barcode2D_ApplyPanelChange(LabelDocument& doc, PropertyForm& form, int index, const Barcode2DChange& change) {
  if (state().updatingControls) return 0;
  const LabelObject* target = Objects_At(doc, index);
  if (!target || target->body.kind != kKindBarcode2D) return 0;
  return EditStep_Object(doc, index, EditPath::kPage, [&](LabelObject& copy) { return ApplyTo(doc, form, copy, change); });
}

void Barcode2DPage_OnAddCharacters(LabelDocument& doc, PropertyForm& form) {
  if (state().updatingControls) return;
  const bool on = form.IsChecked(kAddCharacters);
  // The button follows the tick even when no barcode is current and Apply does nothing.
  form.SetEnabled(kAddCharactersButton, on);
  Barcode2DChange change;
  change.addCharacters = on;
  Apply(doc, form, change);
}

// The columns combo must already have its new selection, since the list is built from it. The old
// row choice is lost, so a caller that wants a certain row count selects it afterwards, as
// Barcode2DPage_Show does.
void MicroPdf_FillRowChoices(PropertyForm& form) {
  List<Text> items{Text("Auto")};
  for (int rows : MicroRowChoices(form.Selection(kMicroColumns))) items.Append(std::to_string(rows));
  UpdatingControls updating;
  form.SetItems(kMicroRows, items);
  form.Select(kMicroRows, 0);
}

const DataKindSection& Barcode2DPage_DataKind() {
  static const DataKindSection section = {
      &kTwoDDataKindNames, kKindBarcode2D,
      [](LabelObject& o) -> DataKindFields {
        if (o.body.kind != kKindBarcode2D) return {};
        Barcode2DSettings& b = o.body.barcode2D();
        return {&b.dataKind, &b.link, &b.serial, &b.printInput};
      },
      nullptr, nullptr};
  return section;
}

void Barcode2DPage_Show(LabelDocument& doc, PropertyForm& form, const LabelObject& object) {
  UpdatingControls updating;
  const Barcode2DSettings& b = object.body.barcode2D();
  form.SetText(kData, b.data);
  DataKindSection_Show(doc, form, Barcode2DPage_DataKind(), b.dataKind, b.link, b.serial, b.printInput);
  // All four are cleared first, so that exactly one is checked whatever the form showed before.
  for (int d : {0, 90, 180, 270}) form.SetChecked(RotationRadio(d), false);
  form.SetChecked(RotationRadio(b.rotation == 0 || b.rotation == 90 || b.rotation == 180 ? b.rotation : 270), true);
  form.SetColour(kForeground, b.moduleColour);
  form.SetColour(kBackground, b.backgroundColour);
  // A symbology missing from the combo leaves it without a selection.
  if (!Form_SelectValue(form, kType, b.symbology)) form.Select(kType, -1);
  form.SetText(kModule, Number_Text(b.moduleWidth));
  form.SetText(kBarSpace, Number_Text(b.barWidthAdjustment));
  // The MaxiCode case below disables these three, so they are enabled again for each object shown.
  for (const char* name : {kAddCharacters, kControls, kInsert}) form.SetEnabled(name, true);
  switch (b.symbology) {
    case kSymbologyPdf417:
      form.ShowPageOf(kTabs, 0);
      // The item positions undo the stored offsets: level -1 is item 0, 3 rows are item 1, a
      // column count is its own item number, and row height 1 is item 0. Rows or columns of -1
      // select item 0.
      form.Select(kPdfLevel, b.pdf417.level + 1);
      form.Select(kPdfRows, b.pdf417.rows == -1 ? 0 : b.pdf417.rows - 2);
      form.Select(kPdfColumns, b.pdf417.columns == -1 ? 0 : b.pdf417.columns);
      form.Select(kPdfRatio, b.pdf417.rowHeight - 1);
      form.SetChecked(kPdfTruncated, b.pdf417.truncated);
      break;
    case kSymbologyQrCode:
      form.ShowPageOf(kTabs, 1);
      form.Select(kQrLevel, b.qrCode.level);
      form.Select(kQrVersion, b.qrCode.version);
      form.SetChecked(kQrEnlarge, b.qrCode.autoEnlarge);
      // Automatic enlarging is available only with a version other than item 0; OnOption keeps the
      // same rule.
      form.SetEnabled(kQrEnlarge, form.Selection(kQrVersion) != 0);
      form.Select(kQrMask, b.qrCode.mask + 1);
      break;
    case kSymbologyDataMatrix:
      form.ShowPageOf(kTabs, 2);
      if (!Form_SelectValue(form, kDmSize, b.dataMatrix.size)) form.Select(kDmSize, -1);
      form.Select(kDmScheme, b.dataMatrix.encodation);
      break;
    case kSymbologyMaxiCode:
      form.SetEnabled(kControls, false);
      form.SetEnabled(kInsert, false);
      form.ShowPageOf(kTabs, 3);
      form.SetChecked(kMaxiFixed, b.maxiCode.fixedSize);
      form.SetEnabled(kAddCharacters, false);
      break;
    case kSymbologyMicroPdf417:
      form.ShowPageOf(kTabs, 4);
      // The columns come first because MicroPdf_FillRowChoices reads them, and the rows last
      // because it resets them. A stored count that the list lacks, such as 8 rows with one
      // column, shows as "Auto".
      form.Select(kMicroColumns, b.microPdf417.size.columns);
      MicroPdf_FillRowChoices(form);
      if (b.microPdf417.size.rows == 0 || form.SelectByName(kMicroRows, std::to_string(b.microPdf417.size.rows)) < 0)
        form.Select(kMicroRows, 0);
      form.Select(kMicroRatio, b.microPdf417.rowHeight - 1);
      break;
    default: break;
  }
  form.SetChecked(kAddCharacters, b.addCharacters);
  form.SetEnabled(kAddCharactersButton, b.addCharacters);
}

// Works on a temporary object, so no label object is touched. Each Show call fills only its own
// symbology's tab, while the controls shared by the tabs keep what the last call wrote.
void Barcode2DPage_ShowDefaults(LabelDocument& doc, PropertyForm& form) {
  LabelObject o;
  o.body.kind = kKindBarcode2D;
  Barcode2DSettings& b = o.body.barcode2D();
  b.symbology = kSymbologyPdf417;
  b.data = "Korvant";
  b.moduleColour = 0;
  b.backgroundColour = kNoColour;
  b.moduleWidth = 20;
  b.pdf417 = {-1, -1, -1, 1, false};
  b.maxiCode.fixedSize = true;
  // Barcode2DPage_Show selects rowHeight - 1, so 1 picks the first item.
  b.microPdf417.rowHeight = 1;
  // Every tab shows its symbology's defaults, the PDF417 tab comes last.
  const Barcode2DSettings pdf = b;
  b.symbology = kSymbologyQrCode;
  b.qrCode = {0, 0, true, -1};
  Barcode2DPage_Show(doc, form, o);
  b.symbology = kSymbologyDataMatrix;
  b.dataMatrix = {kDataMatrixAutoSquare, 0};
  Barcode2DPage_Show(doc, form, o);
  b.symbology = kSymbologyMaxiCode;
  Barcode2DPage_Show(doc, form, o);
  b.symbology = kSymbologyMicroPdf417;
  Barcode2DPage_Show(doc, form, o);
  b = pdf;
  Barcode2DPage_Show(doc, form, o);
}

Barcode2DSettings Barcode2DPage_Read(LabelDocument& doc, PropertyForm& form, const Barcode2DSettings& previous) {
  // Starting from previous keeps the options of the symbologies that are not chosen.
  Barcode2DSettings r = previous;
  r.symbology = Form_SelectedValue(form, kType, kSymbologyPdf417);
  r.data = form.GetText(kData);
  r.barWidthAdjustment = std::clamp(Form_Whole(form, kBarSpace), -25, 25);
  r.rotation = CheckedRotation(form);
  r.moduleColour = form.GetColour(kForeground);
  r.backgroundColour = form.GetColour(kBackground);
  const std::optional<float> width = BoxModuleWidth(doc, form);
  // The width comes from the box, else from previous if positive, else it is 20. The clamp follows
  // the snapping because rounding to dots can step outside the bounds.
  r.moduleWidth = std::clamp(BarcodeFit_SnapToDots(doc, width ? *width : previous.moduleWidth > 0 ? previous.moduleWidth : 20),
                             Barcode2D_MinModuleWidth(doc), kMaxModuleMil);
  ShowModuleWidth(form, r.moduleWidth);
  // Read back from the box so that the record holds exactly the number shown, after its conversion
  // to text.
  r.moduleWidth = float(Number_ReadTyped(form.GetText(kModule)));
  switch (r.symbology) {
    case kSymbologyPdf417:
      r.pdf417.level = Form_SelectedValue(form, kPdfLevel, -1);
      r.pdf417.rows = Form_SelectedValue(form, kPdfRows, -1);
      r.pdf417.columns = Form_SelectedValue(form, kPdfColumns, -1);
      // The maximum treats a missing selection as item 0, giving height 1. The mask below works
      // the same way with an offset of -1, so its item 0 gives -1.
      r.pdf417.rowHeight = std::max(form.Selection(kPdfRatio), 0) + 1;
      r.pdf417.truncated = form.IsChecked(kPdfTruncated);
      break;
    case kSymbologyQrCode:
      r.qrCode.level = std::max(form.Selection(kQrLevel), 0);
      r.qrCode.version = std::max(form.Selection(kQrVersion), 0);
      r.qrCode.autoEnlarge = form.IsChecked(kQrEnlarge);
      r.qrCode.mask = std::max(form.Selection(kQrMask), 0) - 1;
      break;
    case kSymbologyDataMatrix:
      r.dataMatrix.size = Form_SelectedValue(form, kDmSize, kDataMatrixAutoSquare);
      r.dataMatrix.encodation = std::max(form.Selection(kDmScheme), 0);
      break;
    case kSymbologyMaxiCode:
      r.maxiCode.fixedSize = form.IsChecked(kMaxiFixed);
      // Needs r.data, which was read from the form above.
      MaxiCode_ParseMessage(r.data, r.maxiCode);
      break;
    case kSymbologyMicroPdf417:
      r.microPdf417.size.columns = std::max(form.Selection(kMicroColumns), 0);
      r.microPdf417.size.rows = SelectedMicroRows(form);
      r.microPdf417.rowHeight = std::max(form.Selection(kMicroRatio), 0) + 1;
      break;
    default: break;
  }
  r.dataKind = kBarcodeFixed;
  r.addCharacters = false;
  return r;
}

// Unchanged text is found equal in ApplyTo, so confirming it again stores nothing.
void Barcode2DPage_OnDataEnter(LabelDocument& doc, PropertyForm& form) {
  Barcode2DChange change;
  change.data = form.GetText(kData);
  Apply(doc, form, change);
}

void Barcode2DPage_OnColourChanged(LabelDocument& doc, PropertyForm& form, bool foreground) {
  Barcode2DChange change;
  (foreground ? change.foreground : change.background) = form.GetColour(foreground ? kForeground : kBackground);
  Apply(doc, form, change);
}

void Barcode2DPage_OnRotation(LabelDocument& doc, PropertyForm& form, int degrees) {
  Barcode2DChange change;
  change.rotation = degrees;
  Apply(doc, form, change);
}

// A direction of 1 goes up, anything else down. With the pixel driver a step is one printer dot
// and the result stays at one dot or more. Otherwise the fraction is dropped and 5 is the floor:
// 20.7 goes up to 21 or down to 19, and 5.5 goes down to 5.
void Barcode2DPage_OnModuleSpin(LabelDocument& doc, PropertyForm& form, int direction) {
  const bool pixel = doc.printSettings.pixelDriver;
  const float pitch = BarcodeFit_DotPitch(doc);
  const double step = (pixel ? pitch : 1.0) * (direction == 1 ? 1 : -1);
  const double v = Form_Number(form, kModule);
  Text text;
  if (pixel) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v + step > 1e-7 ? v + step : double(pitch));
    text = buf;
  } else {
    text = v + step >= 5 ? Number_Text(std::trunc(v) + step) : Text("5");
  }
  {
    // The braces end the guard before the width is applied. Held any longer, it would make
    // Barcode2D_ApplyPanelChange return 0 and the step would be lost.
    UpdatingControls updating;
    form.SetText(kModule, text);
  }
  ApplyBoxModuleWidth(doc, form);
}

void Barcode2DPage_OnModuleEnter(LabelDocument& doc, PropertyForm& form) {
  const std::optional<float> width = BoxModuleWidth(doc, form);
  // The pixel driver prints whole dots, so the typed width is snapped first. Without a usable
  // width this is skipped, and ApplyBoxModuleWidth puts the stored one back.
  if (width && doc.printSettings.pixelDriver) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", double(BarcodeFit_SnapToDots(doc, *width)));
    UpdatingControls updating;
    form.SetText(kModule, buf);
  }
  ApplyBoxModuleWidth(doc, form);
}

// Steps by whole numbers and stops at -25 and 25: 3.6 goes up to 4, and 24.5 goes up to 25 because
// 25.5 would pass the limit.
void Barcode2DPage_OnBarSpaceSpin(LabelDocument& doc, PropertyForm& form, int direction) {
  const double v = Form_Number(form, kBarSpace);
  Text text;
  if (direction == 1) text = v + 1 > 25 ? Text("25") : Number_Text(std::trunc(v) + 1);
  else text = v - 1 >= -25 ? Number_Text(std::trunc(v) - 1) : Text("-25");
  {
    UpdatingControls updating;
    form.SetText(kBarSpace, text);
  }
  Barcode2DChange change;
  change.barWidthAdjustment = std::clamp(Form_Whole(form, kBarSpace), -25, 25);
  Apply(doc, form, change);
}

void Barcode2DPage_OnOption(LabelDocument& doc, PropertyForm& form, const char* name) {
  if (state().updatingControls) return;
  // Held as a string so that the comparisons below compare the characters and not the pointers.
  const std::string n = name;
  const int index = form.Selection(name);
  // Some combos carry a value per item, others use the item's position with the offsets of
  // Barcode2DPage_Show: ratio item 0 is height 1, mask item 0 is -1.
  const int value = index < 0 ? 0 : form.ItemValue(name, index);
  Barcode2DChange c;
  if (n == kPdfLevel || n == kDmSize) c.levelOrSize = value;
  else if (n == kPdfRows) c.rows = value;
  else if (n == kPdfColumns) c.columns = value;
  else if (n == kPdfRatio || n == kMicroRatio) c.rowHeight = index + 1;
  else if (n == kPdfTruncated) c.truncated = form.IsChecked(name);
  else if (n == kQrLevel) c.levelOrSize = index;
  else if (n == kQrVersion) c.version = index;
  else if (n == kQrEnlarge) c.autoEnlarge = form.IsChecked(name);
  else if (n == kQrMask) c.mask = index - 1;
  else if (n == kDmScheme) c.encodation = index;
  else if (n == kMaxiFixed) c.fixedSize = form.IsChecked(name);
  else if (n == kMicroRows) c.rows = SelectedMicroRows(form);
  else if (n == kMicroColumns) {
    // Must run before Apply, because ApplyTo takes the rows from this combo; otherwise the new
    // column count would be stored with a row count from the old list.
    MicroPdf_FillRowChoices(form);
    c.columns = index;
  } else {
    return;
  }
  Apply(doc, form, c);
  if (n == kQrVersion) form.SetEnabled(kQrEnlarge, index != 0);
}

void Barcode2DPage_OnTypeChosen(LabelDocument& doc, PropertyForm& form) {
  GlobalState& s = state();
  if (s.updatingControls) return;
  const int index = form.Selection(kType);
  // These resets come before the checks below, so they take effect even when no 2-D barcode is
  // current.
  form.SetEnabled(kAddCharacters, true);
  form.SetChecked(kAddCharacters, false);
  form.SetEnabled(kAddCharactersButton, false);
  form.SetEnabled(kControls, true);
  form.SetEnabled(kInsert, true);
  if (index < 0 || !Current2D(doc)) return;
  const int code = form.ItemValue(kType, index);
  const int tab = Barcode2D_TabOf(code);
  if (tab < 0) return;
  if (code == kSymbologyMaxiCode) {
    form.SetEnabled(kControls, false);
    form.SetEnabled(kInsert, false);
  }
  // When the symbology's tab is already showing, the type has not really changed, and the data and
  // options are left alone.
  if (form.PageOf(kTabs) == tab) return;
  {
    UpdatingControls updating;
    // The sample text, and the module width below, must be in their boxes before
    // Barcode2DPage_Read runs, since it takes them from there.
    form.SetText(kData, Barcode2D_SampleData(code));
    form.ShowPageOf(kTabs, tab);
    if (code == kSymbologyMaxiCode) {
      if (form.IsChecked(kMaxiFixed)) form.SetText(kModule, doc.printSettings.pixelDriver ? "29.52" : "29.742");
      form.SetEnabled(kAddCharacters, false);
    }
  }
  Barcode2DSettings& defaults = s.newObjectDefaults.barcode2D;
  // The page's settings also become the defaults for new 2-D barcodes, and the current object
  // receives a copy of them.
  defaults = Barcode2DPage_Read(doc, form, defaults);
  // The new record is encoded afresh by the redraw, which fits the box to it.
  Barcode2DSettings record = defaults;
  // The cached results in the defaults may belong to another symbol, so they are replaced by those
  // of a newly constructed record. A cache field added to Barcode2DSettings has to be reset here
  // too.
  const Barcode2DSettings fresh;
  record.moduleRows = fresh.moduleRows;
  record.cachedData = fresh.cachedData;
  record.cachedModuleWidth = fresh.cachedModuleWidth;
  record.cachedPdf417 = fresh.cachedPdf417;
  record.cachedQrCode = fresh.cachedQrCode;
  record.cachedDataMatrix = fresh.cachedDataMatrix;
  record.cachedMaxiCode = fresh.cachedMaxiCode;
  record.cachedMicroPdf417 = fresh.cachedMicroPdf417;
  if (EditStep_Current(doc, EditPath::kPage, [&](LabelObject& o) {
        o.body.barcode2D() = record;
        return true;
      })) {
    // The object is looked up again after the edit, and the box shows the width it actually ended
    // up with.
    const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
    if (o) ShowModuleWidth(form, o->body.barcode2D().moduleWidth);
  }
}

void Barcode2DPage_OnInsertControl(LabelDocument& doc, PropertyForm& form, std::size_t caret) {
  const int item = form.Selection(kControls);
  // 37 is the length of kControlSymbolItems; no selection and separator entries insert nothing.
  if (item < 0 || item >= 37) return;
  const std::string entry = kControlSymbolItems[item];
  if (entry == "-") return;
  // "EM  中间结尾" has its first space at position 2 and becomes "<EM>"; put into "AB" at caret 1 it
  // gives "A<EM>B". A caret beyond the end appends.
  const Text insertion = Text("<").append(entry, 0, entry.find(' ')).append(">");
  Text text = form.GetText(kData);
  text.insert(std::min(caret, text.size()), insertion);
  {
    UpdatingControls updating;
    form.SetText(kData, text);
  }
  Barcode2DChange change;
  change.data = text;
  Apply(doc, form, change);
}

}  // namespace kv
