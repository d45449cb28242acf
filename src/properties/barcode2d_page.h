// The two-dimensional barcode page (page 15 of 选择夹2): showing an object's
// Barcode2DSettings, applying one changed control to the current object
// (Barcode2D_ApplyPanelChange), the symbology change with its sample data,
// the control-symbol insertion and the record new objects take from the page.
#pragma once

#include <optional>

#include "properties/property_form.h"
#include "model/label_document.h"

namespace kv {

// Control names of the page.
namespace barcode2d {
inline constexpr const char* kType = "二维_条码类型组合框";
inline constexpr const char* kData = "二维_条码数字编辑框";
inline constexpr const char* kForeground = "二维_条码颜色器1";
inline constexpr const char* kBackground = "二维_条码颜色器2";
inline constexpr const char* kModule = "二维条码窄单元值";
inline constexpr const char* kBarSpace = "二维条码条空值";
inline constexpr const char* kControls = "二维码_控制符号组合框";
inline constexpr const char* kInsert = "二维条码_插入控制符号按钮";
inline constexpr const char* kTabs = "二维_高级选择夹1";
inline constexpr const char* kAddCharacters = "二维条码_是否附加字符选择框";
inline constexpr const char* kAddCharactersButton = "二维条码_是否附加字符按钮";
inline constexpr const char* kPdfLevel = "PDF_纠错组合框";
inline constexpr const char* kPdfRows = "PDF_行组合框";
inline constexpr const char* kPdfColumns = "PDF_列组合框";
inline constexpr const char* kPdfRatio = "PDF_高宽比组合框";
inline constexpr const char* kPdfTruncated = "PDF_截短选择框";
inline constexpr const char* kQrLevel = "QR_纠错组合框";
inline constexpr const char* kQrVersion = "QR_型号组合框";
inline constexpr const char* kQrEnlarge = "QR_自动变大";
inline constexpr const char* kQrMask = "QR_掩码组合框";
inline constexpr const char* kDmSize = "DataMatrix_大小";
inline constexpr const char* kDmScheme = "DataMatrix_字符集";
inline constexpr const char* kMaxiFixed = "Maxicode固定尺寸选择框";
inline constexpr const char* kMaxiWizard = "二维条码_MaxiCode向导按钮";
inline constexpr const char* kMicroColumns = "mPDF_列组合框";
inline constexpr const char* kMicroRows = "mPDF_行组合框";
inline constexpr const char* kMicroRatio = "mPDF_高宽比组合框";
// The rotation radio of 0, 90, 180 or 270 degrees.
const char* RotationRadio(int degrees);
}  // namespace barcode2d

// The symbologies of the type combo in item order, with their option tabs.
struct Barcode2DTypeItem {
  const char* text;
  int symbology;
  int tab;  // page of 二维_高级选择夹1
};
extern const Barcode2DTypeItem kBarcode2DTypes[5];
// The tab of a symbology; -1 for an unknown one.
int Barcode2D_TabOf(int symbology);

// The Data Matrix sizes of DataMatrix_大小 in item order with their values.
struct DataMatrixSizeItem {
  const char* text;
  int value;
};
extern const DataMatrixSizeItem kDataMatrixSizes[32];
// The control names of 二维码_控制符号组合框 ("-": a separator).
extern const char* const kControlSymbolItems[37];
// The sample data of a symbology after a type change (MaxiCode: the
// structured carrier message, lines joined by CR LF).
Text Barcode2D_SampleData(int symbology);

// One changed setting; callers give exactly one, the first given is applied.
struct Barcode2DChange {
  std::optional<bool> fixedSize;
  std::optional<Text> data;
  std::optional<int> rotation;
  std::optional<Colour> foreground;
  std::optional<Colour> background;
  std::optional<float> moduleWidth;
  std::optional<int> levelOrSize;  // PDF417 and QR Code level, Data Matrix size
  std::optional<int> rows;         // PDF417, MicroPDF417
  std::optional<int> columns;      // PDF417, MicroPDF417 (which also takes the rows combo's rows)
  std::optional<int> rowHeight;    // PDF417, MicroPDF417
  std::optional<bool> truncated;
  std::optional<int> mask;
  std::optional<int> version;
  std::optional<bool> autoEnlarge;
  std::optional<int> encodation;
  std::optional<int> barWidthAdjustment;
  std::optional<bool> addCharacters;
  std::optional<Text> prefix;  // the added characters window: prefix and suffix together
  std::optional<Text> suffix;
};

// Applies the change to the two-dimensional barcode at index (1-based) on a
// copy; an unchanged value stores nothing. A stored change is redrawn (which
// re-encodes and refits), recorded as one undo snapshot and its box shown in
// the size boxes. Nothing while updatingControls is set. 1 when stored.
int Barcode2D_ApplyPanelChange(LabelDocument& doc, PropertyForm& form, int index, const Barcode2DChange& change);

// Turns a box by a quarter turn about its centre (width and height swap).
void Barcode2D_SwapBoxSides(float& x1, float& y1, float& x2, float& y2);

// Fills the page from an object (the panel's filler of page 15).
void Barcode2DPage_Show(LabelDocument& doc, PropertyForm& form, const LabelObject& object);
// The page's data-kind section (fixed, data source field, serial, typed at
// print time) over the object's 2-D settings.
struct DataKindSection;
const DataKindSection& Barcode2DPage_DataKind();
// The page as a new designer shows it.
void Barcode2DPage_ShowDefaults(LabelDocument& doc, PropertyForm& form);
// Refills mPDF_行组合框 with the rows allowed for mPDF_列组合框's column
// count and selects "Auto".
void MicroPdf_FillRowChoices(PropertyForm& form);
// The record the page describes, on a copy of previous: symbology, data,
// rotation, colours, module width (snapped to printer dots and shown again),
// bar width adjustment and the chosen symbology's options; fixed data kind,
// no added characters. MaxiCode parses its message from the data.
Barcode2DSettings Barcode2DPage_Read(LabelDocument& doc, PropertyForm& form, const Barcode2DSettings& previous);

// The page's handlers.
void Barcode2DPage_OnDataEnter(LabelDocument& doc, PropertyForm& form);
void Barcode2DPage_OnColourChanged(LabelDocument& doc, PropertyForm& form, bool foreground);
void Barcode2DPage_OnRotation(LabelDocument& doc, PropertyForm& form, int degrees);
void Barcode2DPage_OnModuleSpin(LabelDocument& doc, PropertyForm& form, int direction);
void Barcode2DPage_OnModuleEnter(LabelDocument& doc, PropertyForm& form);
void Barcode2DPage_OnBarSpaceSpin(LabelDocument& doc, PropertyForm& form, int direction);
// 附加字符 clicked: its button follows the tick, and the tick is stored.
void Barcode2DPage_OnAddCharacters(LabelDocument& doc, PropertyForm& form);
// A choice in one of the options combos or check boxes, by its name.
void Barcode2DPage_OnOption(LabelDocument& doc, PropertyForm& form, const char* name);
// A choice in the type combo: the new symbology's tab and sample data, and
// the current object rebuilt from the page.
void Barcode2DPage_OnTypeChosen(LabelDocument& doc, PropertyForm& form);
// Inserts the selected control symbol's "<NAME>" at byte position caret of
// the data text and applies the data.
void Barcode2DPage_OnInsertControl(LabelDocument& doc, PropertyForm& form, std::size_t caret);

}  // namespace kv
