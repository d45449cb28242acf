// The control names and helpers the barcode page's parts share: the
// symbology rows, the current barcode, the edit steps through the engine
// and the option boxes shown per symbology.
#pragma once

#include <cstdint>
#include <functional>

#include "model/label_document.h"
#include "platform/text.h"
#include "properties/property_form.h"
#include "properties/barcode_panel_change.h"

namespace kv::barcode_page_detail {

inline constexpr double kEpsilon = 1e-7;

inline constexpr const char* kType = "条码类型组合框";
inline constexpr const char* kData = "条码数字编辑框";
inline constexpr const char* kAi = "监管码AI值";
inline constexpr const char* kAiFrame = "AI值外形框";
inline constexpr const char* kCheck = "条码自校验选择框";
inline constexpr const char* kStartStop = "条码显示起终符选择框";
inline constexpr const char* kAbove = "条码字符位于上方";
inline constexpr const char* kQuiet = "条码静区标记选择框";
inline constexpr const char* kTruncated = "条码截断条选择框";
inline constexpr const char* kAddOn = "条码附加码选择框";
inline constexpr const char* kAddOnButton = "条码附加码设置按钮";
inline constexpr const char* kMagnification = "条码缩放组合框";
inline constexpr const char* kRatio = "条码比率组合框";
inline constexpr const char* kModule = "条码窄单元值";
inline constexpr const char* kBarSpace = "条码条空值";
inline constexpr const char* kSpacing = "条码字符间距";
inline constexpr const char* kSegments = "条码_是否分段效果选择框";
inline constexpr const char* kSegmentsButton = "条码_是否分段效果按钮";
inline constexpr const char* kAddChars = "条码_是否附加字符选择框";
inline constexpr const char* kAddCharsButton = "条码_是否附加字符按钮";
inline constexpr const char* kBrackets = "条码_不显示字符括号选择框";
inline constexpr const char* kAutoA = "AutoA选择框";
inline constexpr const char* kBearerFrame = "支承条外形框";
inline constexpr const char* kBearer = "条码_显示支承条选择框";
inline constexpr const char* kBearerButton = "条码_支承条设置按钮";
inline constexpr const char* kTabs = "条码选择夹";
inline constexpr const char* kFace = "条码字体组合框";
inline constexpr const char* kSize = "条码字号组合框";
inline constexpr const char* kColour = "条码颜色器1";
inline constexpr const char* kBackground = "条码颜色器2";
inline constexpr const char* kShowText = "条码显示字符选择框";
inline constexpr const char* kRotations[4] = {"条码0单选框", "条码90单选框", "条码180单选框", "条码270单选框"};
inline constexpr const char* kAlignments[4] = {"条码中间对齐", "条码左对齐", "条码右对齐", "条码等宽对齐"};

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

Text G(const char* utf8);
const TypeRow* RowOf(int code);
// The main symbol's digits of an EAN/UPC code.
int BaseLength(int code);
int SelectedCode(PropertyForm& form);
LabelObject* CurrentBarcode(LabelDocument& doc);
// The current barcode when a page edit may change it.
LabelObject* EditableBarcode(LabelDocument& doc);
void SetMaxLength(PropertyForm& form, int maxLength);
Text ModuleText(float module);
// One setting of the page through the engine, as one edit step of the
// current barcode; the page keeps the keyboard focus.
void EditThroughEngine(LabelDocument& doc, PropertyForm& form, const std::function<bool(BarcodePanel&)>& apply);
void ApplyChange(LabelDocument& doc, PropertyForm& form, const BarcodePanelChange& change);
void ApplySize(LabelDocument& doc, PropertyForm& form, const BarcodeSizeChange& change);
// Stores a changed copy of the current barcode; a refit one is fitted
// again from its record (the edit step's end shows its new size). 0 when
// refused or nothing changed.
int EditBarcode(LabelDocument& doc, bool refit, const std::function<bool(LabelObject&)>& change);
bool IsRatioSymbology(int code);
// The dot pitch as the size steps use it: one printer dot under the pixel
// driver, one mil otherwise.
float StepPitch(LabelDocument& doc);
// A check box unticked and the settings button it guards disabled.
void ClearWithButton(PropertyForm& form, const char* box, const char* button);
// The groups, text placement and added characters some symbologies always have.
void SymbologyGroups(BarcodeSettings& s, int code);
// Shows the four option boxes of the type change and the display: reset,
// then the symbology's row.
void ConfigureRow(PropertyForm& form, int code, bool typeChange, bool comboPath);
// The data box's limit with the object's add-on (EAN/UPC).
int AddOnLimit(int code, const BarcodeSizeOptions& z);
// Barcode_ApplyAddOnDigits: the data box's limit and text by the add-on box.
void ApplyAddOnDigits(PropertyForm& form, const LabelObject& o);
bool Message(const Text& text, std::int32_t icon);
bool LengthMessage(const char* list);
bool IsAbcd(char c);
// The type change with, when the print-time length rule applies, that
// length stored in the same edit.
void ConfigureForType(LabelDocument& doc, PropertyForm& form, const Text& data, bool inputLength,
                      const Text* gs1Layout = nullptr);

}  // namespace kv::barcode_page_detail
