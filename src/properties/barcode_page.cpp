#include "properties/barcode_page.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "barcode/encode/barcode_base.h"
#include "barcode/render/barcode_engine.h"
#include "interaction/barcode_fit.h"
#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "model/edit_guard.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/number_read.h"
#include "platform/text.h"
#include "properties/barcode_panel_change.h"
#include "properties/content_pages.h"
#include "properties/property_edit.h"

namespace kv {

const std::array<LinearSymbologyItem, 36> kLinearSymbologies = {{
    {"EAN-13/JAN-13", 24}, {"EAN-8/JAN-8", 23}, {"UPC-A", 25}, {"UPC-E", 26}, {"UPC_Supp2", 28},
    {"UPC_Supp5", 29}, {"Code 128 A", 15}, {"Code 128 B", 16}, {"Code 128 C", 17}, {"Code 128 Auto", 33},
    {"EAN/UCC 128 A", 30}, {"EAN/UCC 128 B", 31}, {"EAN/UCC 128 C", 32}, {"EAN/UCC 128 Auto", 34},
    {"EAN/UCC 128 Mulit", 43}, {"Codabar( 库德巴码 )", 22}, {"Code 39", 13}, {"Code 39 Extended", 14},
    {"Code 93", 18}, {"Code 93 Extended", 19}, {"Interleaved 2of5", 10}, {"Industrial 2of5 ", 11},
    {"Matrix 25( 矩阵25码 )", 12}, {"EAN-14", 38}, {"ITF-14", 36}, {"SCC-14 (ITF)", 39}, {"SCC-14 (EAN-128)", 40},
    {"SSCC-18", 37}, {"Code 11", 46}, {"LOGMARS", 48}, {"Telepen", 47}, {"Code MSI", 20}, {"Code PostNet", 21},
    {"药品监管码", 44}, {"电子监管码", 35}, {"邮件条码", 45},
}};

const std::array<const char*, 15> kMagnificationItems = {"Auto", "0.80", "0.85", "0.90", "1.00", "1.10", "1.20", "1.30",
                                                         "1.40", "1.50", "1.60", "1.70", "1.80", "1.90", "2.00"};

namespace {

constexpr double kEpsilon = 1e-7;

constexpr const char* kType = "条码类型组合框";
constexpr const char* kData = "条码数字编辑框";
constexpr const char* kAi = "监管码AI值";
constexpr const char* kAiFrame = "AI值外形框";
constexpr const char* kCheck = "条码自校验选择框";
constexpr const char* kStartStop = "条码显示起终符选择框";
constexpr const char* kAbove = "条码字符位于上方";
constexpr const char* kQuiet = "条码静区标记选择框";
constexpr const char* kTruncated = "条码截断条选择框";
constexpr const char* kAddOn = "条码附加码选择框";
constexpr const char* kAddOnButton = "条码附加码设置按钮";
constexpr const char* kMagnification = "条码缩放组合框";
constexpr const char* kRatio = "条码比率组合框";
constexpr const char* kModule = "条码窄单元值";
constexpr const char* kBarSpace = "条码条空值";
constexpr const char* kSpacing = "条码字符间距";
constexpr const char* kSegments = "条码_是否分段效果选择框";
constexpr const char* kSegmentsButton = "条码_是否分段效果按钮";
constexpr const char* kAddChars = "条码_是否附加字符选择框";
constexpr const char* kAddCharsButton = "条码_是否附加字符按钮";
constexpr const char* kBrackets = "条码_不显示字符括号选择框";
constexpr const char* kAutoA = "AutoA选择框";
constexpr const char* kBearerFrame = "支承条外形框";
constexpr const char* kBearer = "条码_显示支承条选择框";
constexpr const char* kBearerButton = "条码_支承条设置按钮";
constexpr const char* kTabs = "条码选择夹";
constexpr const char* kFace = "条码字体组合框";
constexpr const char* kSize = "条码字号组合框";
constexpr const char* kColour = "条码颜色器1";
constexpr const char* kBackground = "条码颜色器2";
constexpr const char* kShowText = "条码显示字符选择框";
constexpr const char* kRotations[4] = {"条码0单选框", "条码90单选框", "条码180单选框", "条码270单选框"};
constexpr const char* kAlignments[4] = {"条码中间对齐", "条码左对齐", "条码右对齐", "条码等宽对齐"};

Text G(const char* utf8) { return Text_Utf8ToGbk(utf8); }

// What a symbology lets the page offer (the type change and the display of
// an object share it).
enum RatioRule { kRatioFree, kRatioOff, kRatioFirst };
enum CheckRule { kCheckNone, kCheckOn, kCheckEnabled, kCheckEnabledOn };
struct TypeRow {
  std::int32_t code;
  bool digits;
  bool upper;
  int maxLength;
  const char* sample;
  RatioRule ratio;
  CheckRule check;
  bool startStop = false;
  bool brackets = false;
  bool autoA = false;
  bool segmented = false;
  bool addCharacters = false;
  bool textAbove = false;
  bool bearer = false;
  bool ai = false;
};

const TypeRow kRows[] = {
    {24, true, false, 13, "6901234567892", kRatioFree, kCheckNone},
    {23, true, false, 8, "69012341", kRatioFree, kCheckNone},
    {25, true, false, 12, "001234567895", kRatioFree, kCheckNone},
    {26, true, false, 7, "0123457", kRatioFree, kCheckNone},
    {28, true, false, 2, "12", kRatioFree, kCheckNone},
    {29, true, false, 5, "12345", kRatioFree, kCheckNone},
    {15, false, true, 0, "12345678", kRatioOff, kCheckOn},
    {16, false, false, 0, "12345678", kRatioOff, kCheckOn},
    {17, true, false, 0, "12345678", kRatioOff, kCheckOn},
    {33, false, false, 0, "12345678", kRatioOff, kCheckOn, false, false, true},
    {30, false, true, 0, "010123456789", kRatioOff, kCheckNone, false, true},
    {31, false, false, 0, "010123456789", kRatioOff, kCheckNone, false, true},
    {32, true, false, 0, "0120081123450013", kRatioOff, kCheckNone, false, true},
    {34, false, false, 0, "0101234567890128", kRatioOff, kCheckNone, false, true, true},
    {43, false, false, 0, "0101234567890128", kRatioOff, kCheckNone, false, true, true},
    {22, false, true, 0, "A12345678B", kRatioFree, kCheckNone},
    {13, false, true, 0, "12345678", kRatioFree, kCheckEnabled, true},
    {14, false, true, 0, "12345678", kRatioFree, kCheckEnabled, true},
    {18, false, true, 0, "1234567", kRatioOff, kCheckNone},
    {19, false, true, 0, "1234567", kRatioOff, kCheckNone},
    {10, true, false, 0, "12345678", kRatioFree, kCheckEnabled},
    {11, true, false, 0, "12345678", kRatioFree, kCheckEnabled},
    {12, true, false, 0, "12345678", kRatioFree, kCheckEnabled},
    {38, true, false, 16, "0120081123450013", kRatioOff, kCheckNone, false, true},
    {36, true, false, 14, "2008123456780", kRatioFree, kCheckEnabledOn, false, false, false, false, false, false, true},
    {39, true, false, 14, "2008123456780", kRatioFree, kCheckEnabledOn, false, false, false, false, false, false, true},
    {40, true, false, 16, "0120081123450013", kRatioOff, kCheckNone, false, true},
    {37, true, false, 20, "00100123001234567892", kRatioOff, kCheckNone, false, true, false, true, false, true},
    {46, false, false, 0, "1234567", kRatioFirst, kCheckOn},
    {48, false, true, 0, "12345678", kRatioFree, kCheckEnabled},
    {47, false, false, 0, "12345678", kRatioFirst, kCheckOn},
    {20, true, false, 0, "12345678", kRatioOff, kCheckNone},
    {21, true, false, 0, "12345", kRatioOff, kCheckNone},
    {44, true, false, 20, "09612017000001000001", kRatioOff, kCheckOn, false, false, false, true},
    {35, true, false, 20, "00000144000000918388", kRatioOff, kCheckNone, false, false, false, true, false, false, false,
     true},
    {45, false, false, 9, "123456785", kRatioOff, kCheckOn, false, false, true, true, true},
};

const TypeRow* RowOf(int code) {
  for (const TypeRow& r : kRows)
    if (r.code == code) return &r;
  return nullptr;
}

// The main symbol's digits of an EAN/UPC code.
int BaseLength(int code) {
  switch (code) {
    case 24: return 13;
    case 23: return 8;
    case 25: return 12;
    default: return 7;
  }
}

int SelectedCode(PropertyForm& form) {
  const int item = form.Selection(kType);
  return item < 0 ? 0 : form.ItemValue(kType, item);
}

LabelObject* CurrentBarcode(LabelDocument& doc) {
  LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  return o && o->body.kind == kKindBarcode ? o : nullptr;
}

// The current barcode when a page edit may change it.
LabelObject* EditableBarcode(LabelDocument& doc) {
  LabelObject* o = CurrentBarcode(doc);
  return o && PropertyEdit_Allowed(*o, EditPath::kPage) ? o : nullptr;
}

void SetMaxLength(PropertyForm& form, int maxLength) {
  PropertyForm::EditRules r = form.GetEditRules(kData);
  r.maxLength = maxLength;
  form.SetEditRules(kData, r);
}

Text ModuleText(float module) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", double(module));
  return buffer;
}

// The page's side of the engine's apply operations.
class FormBarcodePanel : public BarcodePanel {
 public:
  explicit FormBarcodePanel(PropertyForm& form) : form_(form) {}
  void SetNarrowModuleText(const Text& text) override { form_.SetText(kModule, text); }
  void SetMagnificationItem(int step) override { form_.Select(kMagnification, step); }
  void SetRatioItem(int item) override { form_.Select(kRatio, item); }
  Text DataText() const override { return form_.GetText(kData); }

 private:
  PropertyForm& form_;
};

// One setting of the page through the engine, as one edit step of the
// current barcode; the page keeps the keyboard focus.
void EditThroughEngine(LabelDocument& doc, PropertyForm& form, const std::function<bool(BarcodePanel&)>& apply) {
  FormBarcodePanel panel(form);
  EditStep_InPlace(doc, 
      doc.currentObjectIndex, EditPath::kPage,
      [&](int index) { return Objects_At(doc, index)->body.kind == kKindBarcode && apply(panel); },
      {.focusCanvas = false});
}

void ApplyChange(LabelDocument& doc, PropertyForm& form, const BarcodePanelChange& change) {
  EditThroughEngine(doc, form, [&](BarcodePanel& panel) { return BarcodePanel_ApplyChange(doc, change, panel); });
}

void ApplySize(LabelDocument& doc, PropertyForm& form, const BarcodeSizeChange& change) {
  EditThroughEngine(doc, form, [&](BarcodePanel& panel) { return BarcodePanel_ApplySizeChange(doc, change, panel); });
}

// Stores a changed copy of the current barcode; a refit one is fitted
// again from its record (the edit step's end shows its new size). 0 when
// refused or nothing changed.
int EditBarcode(LabelDocument& doc, bool refit, const std::function<bool(LabelObject&)>& change) {
  EditStepOptions options;
  if (refit) {
    options.settle = [&doc](int index) { BarcodeEngine().Refit(Objects_At(doc, index)->body); };
  }
  return EditStep_Current(doc, 
      EditPath::kPage, [&](LabelObject& copy) { return copy.body.kind == kKindBarcode && change(copy); }, options);
}

bool IsRatioSymbology(int code) {
  switch (code) {
    case 10: case 11: case 12: case 13: case 14: case 22: case 23: case 24: case 25: case 26: case 27: case 28:
    case 29: case 36: case 39: case 46: case 47: case 48: return true;
    default: return false;
  }
}

// The dot pitch as the size steps use it: one printer dot under the pixel
// driver, one mil otherwise.
float StepPitch(LabelDocument& doc) { return doc.printSettings.pixelDriver ? BarcodeFit_DotPitch(doc) : 1.0f; }

// A check box unticked and the settings button it guards disabled.
void ClearWithButton(PropertyForm& form, const char* box, const char* button) {
  form.SetChecked(box, false);
  form.SetEnabled(button, false);
}

// The groups, text placement and added characters some symbologies always have.
void SymbologyGroups(BarcodeSettings& s, int code) {
  const char* rule = code == 35 || code == 44 ? "5,5,5,5" : code == 37 ? "4,1,7,9,1" : code == 45 ? "2,4,4,1" : nullptr;
  if (!rule) return;
  s.segmented = true;
  s.groupSeparator.clear();
  s.groupRule = rule;
  if (code == 37) s.options.textAbove = true;
  if (code == 45) {
    s.addCharacters = true;
    s.prefix = "SA";
    s.suffix = "11";
  }
}

// Shows the four option boxes of the type change and the display: reset,
// then the symbology's row.
void ConfigureRow(PropertyForm& form, int code, bool typeChange, bool comboPath) {
  form.SetEditRules(kData, {});
  form.SetChecked(kStartStop, false);
  form.SetEnabled(kStartStop, false);
  form.SetEnabled(kCheck, false);
  form.SetVisible(kAiFrame, false);
  form.SetVisible(kBearerFrame, false);
  form.SetEnabled(kModule, true);
  form.SetEnabled(kRatio, true);
  form.ShowPageOf(kTabs, 2);
  if (!typeChange || comboPath) {
    form.SetVisible(kBrackets, false);
    form.SetVisible(kAutoA, false);
    if (!typeChange) form.SetChecked(kAutoA, false);
  }
  if (typeChange && comboPath) {
    form.SetChecked(kCheck, false);
    form.SetChecked(kAbove, false);
    ClearWithButton(form, kSegments, kSegmentsButton);
    ClearWithButton(form, kAddChars, kAddCharsButton);
    ClearWithButton(form, kAddOn, kAddOnButton);
    form.SetChecked(kBrackets, false);
    form.SetChecked(kAutoA, false);
    form.SetText(kBarSpace, "0");
  }
  if (typeChange) {
    form.SetEnabled(kSegments, true);
    form.SetEnabled(kAddChars, true);
  }
  const TypeRow* row = RowOf(code);
  if (!row) return;
  form.SetEditRules(kData, {row->digits, row->upper, row->maxLength});
  if (row->ratio != kRatioFree) {
    form.Select(kRatio, 0);
    form.SetEnabled(kRatio, row->ratio == kRatioFirst);
  }
  switch (row->check) {
    case kCheckOn:
      if (typeChange) form.SetChecked(kCheck, true);
      break;
    case kCheckEnabled: form.SetEnabled(kCheck, true); break;
    case kCheckEnabledOn:
      form.SetEnabled(kCheck, true);
      if (comboPath) form.SetChecked(kCheck, true);
      break;
    default: break;
  }
  if (row->startStop) form.SetEnabled(kStartStop, true);
  if (row->brackets) form.SetVisible(kBrackets, true);
  if (row->autoA) form.SetVisible(kAutoA, true);
  if (row->bearer) {
    form.SetVisible(kBearerFrame, true);
    if (typeChange) form.SetEnabled(kBearerButton, true);
  }
  if (row->ai) form.SetVisible(kAiFrame, true);
  if (typeChange && row->segmented) {
    form.SetChecked(kSegments, true);
    form.SetEnabled(kSegmentsButton, true);
  }
  if (typeChange && row->addCharacters) {
    form.SetChecked(kAddChars, true);
    form.SetEnabled(kAddCharsButton, true);
  }
  if (typeChange && row->textAbove) form.SetChecked(kAbove, true);
  if (Barcode_IsEanUpc(code)) {
    form.SetText(kQuiet, Tr(code == 25 || code == 26 ? "字号统一" : "显示空白区标记"));
    form.ShowPageOf(kTabs, 0);
  }
}

// The data box's limit with the object's add-on (EAN/UPC).
int AddOnLimit(int code, const BarcodeSizeOptions& z) {
  return BaseLength(code) + (z.addOn ? (z.addOnLength != 0 ? 5 : 2) : 0);
}

// Barcode_ApplyAddOnDigits: the data box's limit and text by the add-on box.
void ApplyAddOnDigits(PropertyForm& form, const LabelObject& o) {
  UpdatingControls updating;
  const int base = BaseLength(o.body.barcode().symbology);
  if (form.IsChecked(kAddOn)) {
    const int add = o.body.barcode().options.sizeOptions.addOnLength != 0 ? 5 : 2;
    SetMaxLength(form, base + add);
    const Text box = form.GetText(kData);
    if (int(box.size()) == base + add) return;
    form.SetText(kData, (box + Text(std::size_t(add), '0')).substr(0, std::size_t(base + add)));
  } else {
    SetMaxLength(form, base);
    form.SetText(kData, o.body.barcode().data.substr(0, std::size_t(base)));
  }
}

bool Message(const Text& text, std::int32_t icon) {
  Ui_MessageBox(text, icon);
  return false;
}

bool LengthMessage(const char* list) { return Message(Tr("条码长度应该是") + list, kMbIconWarning); }

bool IsAbcd(char c) { return c == 'A' || c == 'B' || c == 'C' || c == 'D'; }

}  // namespace

const DataKindSection& BarcodePage_DataKind() {
  static const DataKindSection section = {
      &kLinearDataKindNames, kKindBarcode,
      [](LabelObject& o) -> DataKindFields {
        if (o.body.kind != kKindBarcode) return {};
        BarcodeSettings& b = o.body.barcode();
        return {&b.dataKind, &b.link, &b.serial, &b.printInput};
      },
      BarcodePage_SetInputLimitForType,
      [](const LabelObject& o) { return o.body.barcode().symbology >= 23 && o.body.barcode().symbology <= 27; }};
  return section;
}

Text Barcode_SampleData(int code, bool checkDigit) {
  switch (code) {
    case 24: return "6901234567892";
    case 23: return "69012341";
    case 25: return "001234567895";
    case 26: return "0123457";
    case 22: return "A12345678B";
    case 36: case 39: return checkDigit ? "2008123456780" : "20081234567808";
    case 46: return "1234567";
    case 45: return "123456785";
    case 18: case 19: return "1234567";
    case 28: return "12";
    case 29: return "12345";
    case 38: case 40: case 32: case 34: case 43: return "0120081123450013";
    case 37: return "00100123001234567892";
    case 30: case 31: return "010123456789";
    case 20: return "1234578";
    case 21: return "12345";
    case 35: return "00000144000000918388";
    case 44: return "09612017000001000001";
    default: return "12345678";
  }
}

void BarcodePage_FillRatioCombo(LabelDocument& doc, PropertyForm& form, const char* combo, float module, int code) {
  const Text kept = form.GetText(combo);
  List<Text> items;
  char buffer[32];
  if (IsRatioSymbology(code)) {
    const float pitch = StepPitch(doc);
    const int n = pitch > kEpsilon ? int(std::floor(double(module) / pitch)) : 0;
    items.Append("2.00");
    for (int i = 1; i <= n - 1; ++i) {
      std::snprintf(buffer, sizeof buffer, "%.2f", double(float(2 * n + i) / float(n)));
      items.Append(buffer);
    }
    items.Append("3.00");
  } else {
    for (int i = 0; i <= 10; ++i) {
      std::snprintf(buffer, sizeof buffer, "%.2f", 2.0 + i / 10.0);
      items.Append(buffer);
    }
  }
  form.SetItems(combo, items);
  int chosen = 0;
  for (int i = 1; i <= items.Count(); ++i)
    if (*items.At(i) == kept) chosen = i - 1;
  form.Select(combo, chosen);
}

void BarcodePage_ConfigureForSymbology(PropertyForm& form) {
  if (form.Selection(kType) < 0) return;
  ConfigureRow(form, SelectedCode(form), false, false);
}

void BarcodePage_ShowPrintDriver(LabelDocument& doc, PropertyForm& form) {
  UpdatingControls updating;
  if (doc.printSettings.pixelDriver) {
    // Modules snap to printer dots: no magnification step applies.
    form.Select(kMagnification, 0);
    form.SetEnabled(kMagnification, false);
  } else if (!form.IsEnabled(kMagnification)) {
    form.SetEnabled(kMagnification, true);
    const LabelObject* o = CurrentBarcode(doc);
    BarcodePage_FillRatioCombo(doc, form, kRatio, float(Form_Number(form, kModule)),
                               o ? o->body.barcode().symbology : SelectedCode(form));
  }
}

void BarcodePage_Show(LabelDocument& doc, PropertyForm& form, const LabelObject& object) {
  const BarcodeSettings& b = object.body.barcode();
  const BarcodeOptions& o = b.options;
  const int code = b.symbology;
  for (const char* r : kRotations) form.SetChecked(r, false);
  form.SetChecked(kRotations[b.rotation == 0 ? 0 : b.rotation == 90 ? 1 : b.rotation == 180 ? 2 : 3], true);
  form.SetColour(kColour, b.barColour);
  form.SetColour(kBackground, b.backgroundColour);
  form.SetChecked(kShowText, b.showText);
  if (!Form_SelectValue(form, kType, code)) form.Select(kType, -1);
  if (form.SelectByName(kFace, b.font.face) < 0) form.SelectByName(kFace, "Arial");
  FontSizeCombo_Select(form, kSize, b.font.size);
  form.SetChecked("字型工具条1_0", b.font.bold);
  form.SetChecked("字型工具条1_1", b.font.italic);
  SetMaxLength(form, 0);
  form.SetEnabled(kSize, true);
  for (const char* a : kAlignments) form.SetChecked(a, false);
  const int alignment = b.textAlignment;
  form.SetChecked(kAlignments[alignment >= 0 && alignment <= 2 ? alignment : 3], true);
  // The ratio list is the one of this object's module before anything selects in it.
  BarcodePage_FillRatioCombo(doc, form, kRatio, o.narrowModule, code);
  BarcodePage_ConfigureForSymbology(form);
  form.SetEnabled(kAddChars, true);
  form.SetEnabled(kSegments, true);
  form.SetChecked(kCheck, o.checkDigit);
  form.SetVisible(kBearerFrame, false);
  if (Barcode_IsEanUpc(code)) {
    form.SetEnabled(kAddChars, false);
    form.SetEnabled(kSegments, false);
    form.SetChecked(kQuiet, o.sizeOptions.quietZoneMarks);
    const int step = Barcode_MagnificationStep(o.narrowModule);
    form.Select(kMagnification, step);
    if (step < 1) {
      // The stored step follows the module (the one change the display makes).
      if (LabelObject* current = CurrentBarcode(doc)) current->body.barcode().options.sizeOptions.magnificationStep = 0;
    } else {
      form.Select(kRatio, 0);
    }
    form.SetChecked(kTruncated, o.sizeOptions.truncatedBars);
    form.SetChecked(kAddOn, o.sizeOptions.addOn);
    form.SetEnabled(kAddOnButton, o.sizeOptions.addOn);
    if (o.sizeOptions.addOn) SetMaxLength(form, AddOnLimit(code, o.sizeOptions));
  } else if (Barcode_HasBearerBars(code)) {
    form.SetVisible(kBearerFrame, true);
    form.SetChecked(kBearer, b.bearerBar.shown);
    form.SetEnabled(kBearerButton, b.bearerBar.shown);
  }
  form.SelectByText(kRatio, Number_Text(o.ratio));
  form.SetChecked(kStartStop, o.startStop);
  form.SetText(kModule, ModuleText(o.narrowModule));
  form.SetChecked(kAbove, o.textAbove);
  form.SetChecked(kBrackets, b.hideAiBrackets);
  form.SetChecked(kAutoA, o.code128PreferA);
  DataKindSection_Show(doc, form, BarcodePage_DataKind(), b.dataKind, b.link, b.serial, b.printInput);
  form.SetChecked(kSegments, b.segmented);
  form.SetEnabled(kSegmentsButton, b.segmented);
  form.SetChecked(kAddChars, b.addCharacters);
  form.SetEnabled(kAddCharsButton, b.addCharacters);
  form.SetText(kSpacing, Number_Text(b.characterSpacing));
  form.SetText(kBarSpace, Number_Text(b.barWidthAdjustment));
  // The data last: a box limit set above would cut a longer text.
  form.SetVisible(kAiFrame, code == 35);
  if (code == 35) {
    form.SetText(kAi, b.data.substr(0, std::min<std::size_t>(2, b.data.size())));
    form.SetText(kData, b.data.size() > 2 ? b.data.substr(2) : Text());
  } else {
    form.SetText(kData, b.data);
  }
  BarcodePage_ShowPrintDriver(doc, form);
}

void BarcodePage_SetInputLimitForType(PropertyForm& form) {
  if (form.Selection(kType) < 0) return;
  UpdatingControls updating;
  const char* box = kLinearDataKindNames.length;
  form.SetText(box, "0");
  form.SetEnabled(box, false);
  int length = 0;
  switch (SelectedCode(form)) {
    case 23: length = 8; break;
    case 24: length = 13; break;
    case 25: length = 12; break;
    case 26: length = 7; break;
    case 36: case 39: length = 14; break;
    case 28: length = 2; break;
    case 29: length = 5; break;
    case 35: case 44: length = 20; break;
    case 38: case 40: length = 16; break;
    case 37: length = 20; break;
    case 45: length = 13; break;
    default: break;
  }
  if (length > 0) form.SetText(box, Number_Text(length));
  else form.SetEnabled(box, true);
}

namespace {

// The type change with, when the print-time length rule applies, that
// length stored in the same edit.
void ConfigureForType(LabelDocument& doc, PropertyForm& form, const Text& data, bool inputLength, const Text* gs1Layout = nullptr) {
  if (form.Selection(kType) < 0) return;
  const int code = SelectedCode(form);
  const bool comboPath = data.empty();
  LabelObject* current = EditableBarcode(doc);
  ConfigureRow(form, code, true, comboPath);
  const TypeRow* row = RowOf(code);
  if (Barcode_IsEanUpc(code)) {
    form.SetChecked(kAbove, false);
    for (const char* box : {kAddChars, kSegments}) {
      form.SetChecked(box, false);
      form.SetEnabled(box, false);
    }
    if (!comboPath) {
      // Given data keeps its add-on digits: the box's limit must not cut them.
      SetMaxLength(form, std::max<int>(int(data.size()), current ? AddOnLimit(code, current->body.barcode().options.sizeOptions)
                                                                 : BaseLength(code)));
      form.SetText(kData, data);
      if (int(data.size()) > BaseLength(code)) {
        form.SetChecked(kAddOn, true);
        form.SetEnabled(kAddOnButton, true);
      }
    } else {
      form.SetEnabled(kQuiet, true);
      form.SetChecked(kQuiet, false);
      form.SetText(kData, row->sample);
    }
    if (comboPath)
      SetMaxLength(form, current ? AddOnLimit(code, current->body.barcode().options.sizeOptions) : BaseLength(code));
  } else {
    form.SetText(kData, comboPath ? Text(row ? row->sample : "") : data);
  }
  if (inputLength) BarcodePage_SetInputLimitForType(form);
  if (!current) return;

  EditStep_Current(doc, 
      EditPath::kPage,
      [&](LabelObject& copy) {
        LabelObjectBody& body = copy.body;
        BarcodeSettings& s = body.barcode();
        BarcodeOptions& o = s.options;
        s.symbology = code;
        if (gs1Layout) s.gs1Layout = *gs1Layout;
        o.textAbove = form.IsChecked(kAbove);
        s.segmented = form.IsChecked(kSegments);
        s.addCharacters = form.IsChecked(kAddChars);
        o.sizeOptions.addOn = form.IsChecked(kAddOn);
        if (!s.segmented) {
          s.groupSeparator.clear();
          s.groupRule.clear();
        }
        if (!s.addCharacters) {
          s.prefix.clear();
          s.suffix.clear();
        }
        if (comboPath) {
          s.segmented = false;
          o.sizeOptions = BarcodeSizeOptions{};
          s.bearerBar = BearerBarSettings{};
          *body.points.At(2) = {0, 0};
          if (Barcode_HasBearerBars(code) && form.IsEnabled(kBearerButton)) {
            s.bearerBar.shown = true;
            s.bearerBar.type = 0;
            s.bearerBar.quietZoneWidth = 9;
            s.bearerBar.barWidth = 2;
          } else if (Barcode_IsEanUpc(code)) {
            o.sizeOptions.magnificationStep = 4;
            o.ratio = 2.0f;
            form.Select(kRatio, 0);
            form.Select(kMagnification, 4);
          } else if (code == 43) {
            s.gs1Layout = "2-14";
          }
          {
            UpdatingControls updating;
            const float module = code == 35 || code == 37 || code == 44 ? 12.0f
                                 : Barcode_IsEanUpc(code)                 ? Barcode_MagnificationModule(4)
                                                                          : 10.0f;
            form.SetText(kModule, ModuleText(module));
            BarcodePage_FillRatioCombo(doc, form, kRatio, module, code);
            form.SetText(kModule, ModuleText(BarcodeFit_SnapToDots(doc, module)));
          }
          s.addCharacters = false;
          s.prefix.clear();
          s.suffix.clear();
        }
        switch (code) {
          case 35: s.data = form.GetText(kAi) + form.GetText(kData); break;
          default: s.data = form.GetText(kData); break;
        }
        SymbologyGroups(s, code);
        s.characterSpacing = float(Form_Number(form, kSpacing));
        s.barWidthAdjustment = Form_Whole(form, kBarSpace);
        o.checkDigit = form.IsChecked(kCheck);
        o.ratio = float(Number_ReadTyped(form.GetText(kRatio)));
        o.startStop = form.IsChecked(kStartStop);
        o.narrowModule = float(Form_Number(form, kModule));
        if (inputLength && s.dataKind == kBarcodePrintInput)
          s.printInput.maxLength = Form_Whole(form, kLinearDataKindNames.length);
        BarcodeFit_Compute(doc, s, *body.points.At(1), *body.points.At(2), false);
        return !(copy == *current);  // the same type and data again: no edit
      });
}

}  // namespace

void BarcodePanel_ConfigureForType(LabelDocument& doc, PropertyForm& form, const Text& data, const Text* gs1Layout) {
  ConfigureForType(doc, form, data, false, gs1Layout);
}

void BarcodePage_OnTypeChosen(LabelDocument& doc, PropertyForm& form) {
  {
    UpdatingControls updating;
    // One edit, one snapshot: with print-time input the length goes in with the type.
    ConfigureForType(doc, form, Text(), form.IsChecked(kLinearDataKindNames.inputRadio));
  }
  form.Focus(kType);
}

bool BarcodeData_Check(int code, Text& box, const Text& prefix, const Text& suffix, bool addCharacters,
                       int maxLength) {
  const Text combined = addCharacters ? prefix + box + suffix : box;
  const std::size_t n = combined.size();
  switch (code) {
    case 17:
      if (box.size() % 2 == 1) box = "0" + box;
      return true;
    case 21:
      return n == 5 || n == 9 || n == 11 ? true : LengthMessage(" 5,9,11");
    case 22:
      if (n == 0 || !IsAbcd(combined.front())) return Message(Tr("起始符号无效，应是A、B、C、D组合"), kMbIconWarning);
      if (!IsAbcd(combined.back())) return Message(Tr("终止符号无效，应是A、B、C、D组合"), kMbIconWarning);
      return true;
    case 36: case 39:
      return n == 13 || n == 14 ? true : LengthMessage(" 13,14");
    case 38: case 40:
      return n == 16 ? true : LengthMessage(" 16");
    case 35: case 44:
      return box.size() == 20 ? true : LengthMessage(" 20");
    case 37:
      return n == 20 ? true : LengthMessage(" 20");
    case 45:
      return box.size() == 9 ? true : LengthMessage(" 9");
    case 46:
      for (char c : combined)
        if (!(c >= '0' && c <= '9') && c != '-') return Message(Tr("条码字符是") + " 0~9,-", kMbIconWarning);
      return true;
    default:
      if (maxLength != 0 && int(n) != maxLength)
        return Message(Tr("条码数目错误！应该是 ") + std::to_string(maxLength) + Tr(" 个条码数字！"), kMbIconError);
      return true;
  }
}

void BarcodePage_OnDataEnter(LabelDocument& doc, PropertyForm& form) {
  LabelObject* o = EditableBarcode(doc);
  if (!o) return;
  const BarcodeSettings& b = o->body.barcode();
  Text box = form.GetText(kData);
  if (!BarcodeData_Check(SelectedCode(form), box, b.prefix, b.suffix, b.addCharacters,
                         form.GetEditRules(kData).maxLength))
    return;
  if (box != form.GetText(kData)) {
    UpdatingControls updating;
    form.SetText(kData, box);
  }
  const Text data = b.symbology == 35 ? form.GetText(kAi) + box : box;
  EditBarcode(doc, true, [&](LabelObject& c) {
    if (c.body.barcode().data == data) return false;
    c.body.barcode().data = data;
    return true;
  });
}

void BarcodePage_OnAiChanged(LabelDocument& doc, PropertyForm& form) {
  if (state().updatingControls) return;
  BarcodePage_OnDataEnter(doc, form);
}

void BarcodePage_OnRotation(LabelDocument& doc, PropertyForm& form, int degrees) { ApplyChange(doc, form, {.rotation = degrees}); }

void BarcodePage_OnColour(LabelDocument& doc, PropertyForm& form, bool background) {
  if (background) ApplyChange(doc, form, {.backgroundColour = form.GetColour(kBackground)});
  else ApplyChange(doc, form, {.barColour = form.GetColour(kColour)});
}

void BarcodePage_OnShowText(LabelDocument& doc, PropertyForm& form) { ApplyChange(doc, form, {.showText = form.IsChecked(kShowText)}); }

void BarcodePage_OnFontFace(LabelDocument& doc, PropertyForm& form) { ApplyChange(doc, form, {.fontFace = form.GetText(kFace)}); }

void BarcodePage_OnFontSize(LabelDocument& doc, PropertyForm& form) {
  const int item = form.Selection(kSize);
  if (item >= 0) ApplyChange(doc, form, {.fontSize = form.ItemValue(kSize, item)});
}

void BarcodePage_OnStyleButton(LabelDocument& doc, PropertyForm& form, int button) {
  if (button == 0) ApplyChange(doc, form, {.bold = form.IsChecked("字型工具条1_0")});
  else ApplyChange(doc, form, {.italic = form.IsChecked("字型工具条1_1")});
}

void BarcodePage_OnAlignment(LabelDocument& doc, PropertyForm& form, int alignment) { ApplyChange(doc, form, {.textAlignment = alignment}); }

void BarcodePage_OnSpacingSpin(LabelDocument& doc, PropertyForm& form, int direction) {
  const double v = Form_Number(form, kSpacing);
  char buffer[32];
  if (direction == 1) std::snprintf(buffer, sizeof buffer, "%.1f", v + 0.1);
  else if (v - 0.1 > kEpsilon) std::snprintf(buffer, sizeof buffer, "%.1f", v - 0.1);
  else std::snprintf(buffer, sizeof buffer, "0.0");
  {
    UpdatingControls updating;
    form.SetText(kSpacing, buffer);
  }
  ApplyChange(doc, form, {.characterSpacing = float(Form_Number(form, kSpacing))});
}

void BarcodePage_OnSpacingEnter(LabelDocument& doc, PropertyForm& form) {
  if (!(Form_Number(form, kSpacing) > kEpsilon)) {
    UpdatingControls updating;
    form.SetText(kSpacing, "0.0");
  }
  ApplyChange(doc, form, {.characterSpacing = float(Form_Number(form, kSpacing))});
}

void BarcodePage_OnBarSpaceSpin(LabelDocument& doc, PropertyForm& form, int direction) {
  const double v = Form_Number(form, kBarSpace);
  const int whole = Form_Whole(form, kBarSpace);
  Text text;
  if (direction == 1) text = v + 1 - 25 > kEpsilon ? "25" : Number_Text(whole + 1);
  else text = -25 - (v - 1) > kEpsilon ? "-25" : Number_Text(whole - 1);
  {
    UpdatingControls updating;
    form.SetText(kBarSpace, text);
  }
  ApplyChange(doc, form, {.barWidthAdjustment = Form_Whole(form, kBarSpace)});
}

void BarcodePage_OnRatioChosen(LabelDocument& doc, PropertyForm& form) {
  const int item = form.Selection(kRatio);
  if (item < 0) return;
  const float ratio = float(Number_ReadTyped(form.GetText(kRatio)));
  LabelObject* o = CurrentBarcode(doc);
  // A wide/narrow ratio outside 2..3 is no ratio of any symbology: refused.
  if (!(ratio >= 2.0f - 1e-6f && ratio <= 3.0f + 1e-6f)) {
    if (o) {
      UpdatingControls updating;
      form.SelectByText(kRatio, Number_Text(o->body.barcode().options.ratio));
    }
    return;
  }
  if (form.PageOf(kTabs) == 0 && item != 0) form.Select(kMagnification, 0);
  ApplyChange(doc, form, {.ratio = ratio});
}

void BarcodePage_OnOptionClicked(LabelDocument& doc, PropertyForm& form, const char* box) {
  const bool on = form.IsChecked(box);
  const std::string b = box;
  if (b == kCheck) ApplyChange(doc, form, {.checkDigit = on});
  else if (b == kStartStop) ApplyChange(doc, form, {.startStop = on});
  else if (b == kAbove) ApplyChange(doc, form, {.textAbove = on});
  else if (b == kBrackets) ApplyChange(doc, form, {.hideAiBrackets = on});
  else if (b == kAutoA) ApplyChange(doc, form, {.code128PreferA = on});
}

void BarcodePage_OnAddCharactersClicked(LabelDocument& doc, PropertyForm& form) {
  const bool on = form.IsChecked(kAddChars);
  form.SetEnabled(kAddCharsButton, on);
  if (state().updatingControls) return;
  // The flag goes in with the refit, so the change is one undo step either way.
  EditBarcode(doc, true, [on](LabelObject& c) { return std::exchange(c.body.barcode().addCharacters, on) != on; });
}

void BarcodePage_OnSegmentationClicked(LabelDocument& doc, PropertyForm& form) {
  const bool on = form.IsChecked(kSegments);
  form.SetEnabled(kSegmentsButton, on);
  EditBarcode(doc, false, [on](LabelObject& c) {
    if (c.body.barcode().segmented == on) return false;
    c.body.barcode().segmented = on;
    return true;
  });
}

void BarcodePage_OnMagnificationChosen(LabelDocument& doc, PropertyForm& form) {
  const int item = form.Selection(kMagnification);
  if (item >= 0) ApplySize(doc, form, {.magnificationStep = item});
}

void BarcodePage_OnQuietZoneClicked(LabelDocument& doc, PropertyForm& form) { ApplySize(doc, form, {.quietZoneMarks = form.IsChecked(kQuiet)}); }

void BarcodePage_OnTruncatedClicked(LabelDocument& doc, PropertyForm& form) {
  ApplySize(doc, form, {.truncatedBars = form.IsChecked(kTruncated)});
}

void BarcodePage_OnAddOnClicked(LabelDocument& doc, PropertyForm& form) {
  const bool on = form.IsChecked(kAddOn);
  LabelObject* o = EditableBarcode(doc);
  if (o && Barcode_IsEanUpc(o->body.barcode().symbology)) {
    ApplyAddOnDigits(form, *o);
    // The new data passes the same check as typed data, or nothing changes.
    Text box = form.GetText(kData);
    const BarcodeSettings& b = o->body.barcode();
    if (!BarcodeData_Check(b.symbology, box, b.prefix, b.suffix, b.addCharacters, form.GetEditRules(kData).maxLength)) {
      UpdatingControls updating;
      form.SetChecked(kAddOn, !on);
      SetMaxLength(form, AddOnLimit(b.symbology, b.options.sizeOptions));
      form.SetText(kData, b.data);
      form.SetEnabled(kAddOnButton, !on);
      return;
    }
    ApplySize(doc, form, {.addOn = on});
  }
  form.SetEnabled(kAddOnButton, on);
}

void BarcodePage_OnBearerClicked(LabelDocument& doc, PropertyForm& form) {
  const bool on = form.IsChecked(kBearer);
  form.SetEnabled(kBearerButton, on);
  LabelObject* o = EditableBarcode(doc);
  if (!o || !Barcode_HasBearerBars(o->body.barcode().symbology)) return;
  EditBarcode(doc, true, [on](LabelObject& c) {
    BearerBarSettings& bar = c.body.barcode().bearerBar;
    if (bar.shown == on) return false;
    bar.shown = on;
    if (on && bar.type == 0 && bar.quietZoneWidth == 0 && bar.barWidth == 0) {
      bar.quietZoneWidth = 9;
      bar.barWidth = 2;
    }
    return true;
  });
}

namespace {

// A typed or stepped module: on the EAN/UPC tab through the size change,
// otherwise through the panel change and a new ratio list.
void ApplyModule(LabelDocument& doc, PropertyForm& form) {
  LabelObject* o = CurrentBarcode(doc);
  if (!o) return;
  const float module = float(Form_Number(form, kModule));
  if (!(module > kEpsilon)) {
    // No symbol has a module of 0 or less: the box shows the stored one.
    UpdatingControls updating;
    form.SetText(kModule, ModuleText(o->body.barcode().options.narrowModule));
    return;
  }
  if (form.PageOf(kTabs) == 0) {
    ApplySize(doc, form, {.narrowModule = module});
  } else {
    ApplyChange(doc, form, {.narrowModule = module});
    UpdatingControls updating;
    BarcodePage_FillRatioCombo(doc, form, kRatio, module, o->body.barcode().symbology);
  }
}

}  // namespace

void BarcodePage_OnNarrowUnitSpin(LabelDocument& doc, PropertyForm& form, int direction) {
  if (!CurrentBarcode(doc)) return;
  const bool dots = doc.printSettings.pixelDriver;
  const float pitch = StepPitch(doc);
  const double box = Form_Number(form, kModule);
  const double v = box + (direction == -1 ? -pitch : pitch);
  char buffer[32];
  Text text;
  if (dots) {
    if (v - 0.1 > kEpsilon) {
      std::snprintf(buffer, sizeof buffer, "%.2f", v);
      text = buffer;
    } else {
      text = ModuleText(BarcodeFit_DotPitch(doc));
    }
  } else {
    text = 5 - v > kEpsilon ? Text("5") : Number_Text(std::floor(box) + (direction == -1 ? -pitch : pitch));
  }
  {
    UpdatingControls updating;
    form.SetText(kModule, text);
  }
  ApplyModule(doc, form);
}

void BarcodePage_OnNarrowUnitEnter(LabelDocument& doc, PropertyForm& form) {
  if (!CurrentBarcode(doc)) return;
  if (doc.printSettings.pixelDriver && Form_Number(form, kModule) > kEpsilon) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", double(BarcodeFit_SnapToDots(doc, float(Form_Number(form, kModule)))));
    UpdatingControls updating;
    form.SetText(kModule, buffer);
  }
  ApplyModule(doc, form);
}

bool AddOnWindow_Apply(LabelDocument& doc, PropertyForm& form, const AddOnChoice& choice) {
  LabelObject* o = EditableBarcode(doc);
  if (!o || !Barcode_IsEanUpc(o->body.barcode().symbology)) return true;
  LabelObject probe = *o;
  BarcodeSizeOptions& z = probe.body.barcode().options.sizeOptions;
  z.addOnLength = choice.length;
  z.addOnGap = float(choice.gap);
  z.addOnTextStyle = choice.style;
  const Text before = form.GetText(kData);
  ApplyAddOnDigits(form, probe);
  Text box = form.GetText(kData);
  const BarcodeSettings& b = probe.body.barcode();
  if (!BarcodeData_Check(b.symbology, box, b.prefix, b.suffix, b.addCharacters, form.GetEditRules(kData).maxLength)) {
    UpdatingControls updating;
    form.SetText(kData, before);
    SetMaxLength(form, AddOnLimit(b.symbology, o->body.barcode().options.sizeOptions));
    return false;
  }
  probe.body.barcode().data = box;
  EditBarcode(doc, true, [&](LabelObject& c) {
    if (c.body.barcode() == probe.body.barcode()) return false;
    c.body.barcode() = probe.body.barcode();
    return true;
  });
  return true;
}

bool BearerWindow_Apply(LabelDocument& doc, const BearerBarSettings& choice) {
  LabelObject* o = EditableBarcode(doc);
  if (!o || !Barcode_HasBearerBars(o->body.barcode().symbology)) return true;
  EditBarcode(doc, true, [&](LabelObject& c) {
    BearerBarSettings& bar = c.body.barcode().bearerBar;
    if (bar.type == choice.type && bar.quietZoneWidth == choice.quietZoneWidth && bar.barWidth == choice.barWidth)
      return false;
    bar.type = choice.type;
    bar.quietZoneWidth = choice.quietZoneWidth;
    bar.barWidth = choice.barWidth;
    return true;
  });
  return true;
}

bool AddedCharactersWindow_Apply(LabelDocument& doc, PropertyForm& form, const Text& prefix, const Text& suffix) {
  LabelObject* o = EditableBarcode(doc);
  if (!o) return true;
  const BarcodeSettings& b = o->body.barcode();
  Text data = b.data;
  const int code = b.symbology;
  if (code >= 23 && code <= 27) {
    const int whole = BaseLength(code == 27 ? 26 : code) +
                      (b.options.sizeOptions.addOn ? (b.options.sizeOptions.addOnLength != 0 ? 5 : 2) : 0);
    const int v = whole - int(prefix.size() + suffix.size());
    if (v < 0) {
      // Cutting the data could not make the symbol whole: refused.
      Message(Tr("首部和尾部字符太长，条码最多 ") + std::to_string(whole) + Tr(" 位数字！"), kMbIconWarning);
      return false;
    }
    if (int(data.size()) < v) data = Text(std::size_t(v) - data.size(), '0') + data;
    data = data.substr(data.size() - std::size_t(v));
    UpdatingControls updating;
    form.SetText(kData, data);
  }
  EditBarcode(doc, true, [&](LabelObject& c) {
    BarcodeSettings& b = c.body.barcode();
    if (b.prefix == prefix && b.suffix == suffix && b.data == data) return false;
    b.prefix = prefix;
    b.suffix = suffix;
    b.data = data;
    return true;
  });
  return true;
}

bool SegmentationWindow_Apply(LabelDocument& doc, const Text& separator, const Text& rule) {
  EditBarcode(doc, false, [&](LabelObject& c) {
    BarcodeSettings& b = c.body.barcode();
    if (b.groupSeparator == separator && b.groupRule == rule) return false;
    b.groupSeparator = separator;
    b.groupRule = rule;
    return true;
  });
  return true;
}

void BarcodePage_ResetDefaults(LabelDocument& doc, PropertyForm& form) {
  UpdatingControls updating;
  form.SetColour(kColour, 0);
  form.SetColour(kBackground, kNoColour);
  if (form.SelectByName(kFace, G("OCR-B 10 BT")) < 0 && form.SelectByName(kFace, G("OCR-B-10 BT")) < 0)
    form.SelectByName(kFace, "Arial");
  form.Select(kSize, Font_SizeForLanguage(34));
  for (int i = 0; i < 4; ++i) form.SetChecked(kRotations[i], i == 0);
  const DataKindNames& n = kLinearDataKindNames;
  for (const char* r : {n.fixedRadio, n.serialRadio, n.fieldRadio, n.inputRadio}) form.SetChecked(r, r == n.fixedRadio);
  form.SetVisible(n.tabs, false);
  for (int i = 0; i < 4; ++i) form.SetChecked(kAlignments[i], i == 0);
  ClearWithButton(form, kSegments, kSegmentsButton);
  ClearWithButton(form, kAddChars, kAddCharsButton);
  form.SetEnabled(kBearerButton, true);
  form.SetChecked(kBearer, true);
  ClearWithButton(form, kAddOn, kAddOnButton);
  form.Select(kMagnification, 4);
  form.Select(kRatio, 0);
  BarcodePage_ShowPrintDriver(doc, form);
  if (form.Selection(kType) >= 0) form.SetText(kData, Barcode_SampleData(SelectedCode(form), form.IsChecked(kCheck)));
}

void BarcodePage_BuildNewObject(LabelDocument& doc, PropertyForm& form, BarcodeSettings& s) {
  s.symbology = SelectedCode(form);
  s.rotation = form.IsChecked(kRotations[0])   ? 0
               : form.IsChecked(kRotations[1]) ? 90
               : form.IsChecked(kRotations[2]) ? 180
                                               : 270;
  s.barColour = form.GetColour(kColour);
  s.backgroundColour = form.GetColour(kBackground);
  s.showText = form.IsChecked(kShowText);
  s.font.face = form.GetText(kFace);
  s.font.size = 9;
  const int code = s.symbology;
  if (Barcode_HasBearerBars(code) && form.IsEnabled(kBearerButton)) {
    s.bearerBar.shown = true;
    if (s.bearerBar.type == 0 && s.bearerBar.quietZoneWidth == 0 && s.bearerBar.barWidth == 0) {
      s.bearerBar.quietZoneWidth = 9;
      s.bearerBar.barWidth = 2;
    }
  } else if (Barcode_IsEanUpc(code)) {
    s.options.sizeOptions = BarcodeSizeOptions{};
    s.options.sizeOptions.magnificationStep = 4;
    UpdatingControls updating;
    form.SetText(kModule, ModuleText(Barcode_MagnificationModule(4)));
  } else if (code == 43) {
    s.gs1Layout = "2-14";
  }
  if (doc.printSettings.pixelDriver) {
    UpdatingControls updating;
    form.SetText(kModule, ModuleText(BarcodeFit_SnapToDots(doc, float(Form_Number(form, kModule)))));
  }
  BarcodeOptions& o = s.options;
  o.checkDigit = form.IsChecked(kCheck);
  o.ratio = float(Number_ReadTyped(form.GetText(kRatio)));
  if (!(o.ratio >= 2.0f)) o.ratio = 2.0f;
  o.startStop = form.IsChecked(kStartStop);
  o.narrowModule = float(Form_Number(form, kModule));
  if (!(o.narrowModule > kEpsilon)) o.narrowModule = 10.0f;
  o.textAbove = form.IsChecked(kAbove);
  s.characterSpacing = 0.2f;
  s.barWidthAdjustment = 0;
  o.code128PreferA = false;
  s.dataKind = kBarcodeFixed;
  s.textAlignment = kBarcodeTextCentre;
  s.data = form.GetText(kData);
  s.segmented = false;
  s.addCharacters = false;
  if (code == 35) s.data = form.GetText(kAi) + form.GetText(kData);
  SymbologyGroups(s, code);
}

}  // namespace kv
