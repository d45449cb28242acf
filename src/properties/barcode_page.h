// The linear barcode page (page 9 of 选择夹2): what it shows of a barcode
// object, what each symbology lets the page offer, the type change with its
// sample data, the data entry check, the size and option controls, the
// add-on and bearer bar settings, added characters and segmentation, and the
// page as the template of the next new barcode. Every change of the symbol
// goes through the page settings (barcode_panel_change.h) and the barcode
// engine (Refit, ComputeSize), so the canvas, the printer and the export draw
// one symbol.
#pragma once

#include <array>

#include "properties/barcode_data_kind.h"
#include "properties/property_form.h"

namespace kv {

// The items of 条码类型组合框 in order, each with its symbology code.
struct LinearSymbologyItem {
  const char* text;
  std::int32_t code;
};
extern const std::array<LinearSymbologyItem, 36> kLinearSymbologies;
// The items of 条码缩放组合框: "Auto", then the magnification steps 1..14.
extern const std::array<const char*, 15> kMagnificationItems;

// The linear page's data-kind section (kind 8, the BarcodeSettings fields).
const DataKindSection& BarcodePage_DataKind();

// Fills the page from a barcode object (the page table's filler). An EAN/UPC
// object whose module matches no magnification step gets its stored step 0.
void BarcodePage_Show(LabelDocument& doc, PropertyForm& form, const LabelObject& object);
// 条码缩放组合框 under the label's print driver: with the pixel driver "Auto"
// and disabled; back on the standard driver enabled, the ratio list refilled.
void BarcodePage_ShowPrintDriver(LabelDocument& doc, PropertyForm& form);
// The control states the selected symbology allows.
void BarcodePage_ConfigureForSymbology(PropertyForm& form);
// The type change: configures the page for the selected symbology and, with
// a barcode current, rewrites it for that symbology with one undo snapshot.
// Empty data: the symbology was chosen in the combo (its sample is written);
// otherwise the given data replaces the sample and most choices stay. A
// given GS1-128 group layout is stored in the same step.
void BarcodePanel_ConfigureForType(LabelDocument& doc, PropertyForm& form, const Text& data, const Text* gs1Layout = nullptr);
// The print-time length box by the selected symbology.
void BarcodePage_SetInputLimitForType(PropertyForm& form);
// Refills a ratio combo for a module (mil) and symbology, keeping the
// selected text when the new list has it.
void BarcodePage_FillRatioCombo(LabelDocument& doc, PropertyForm& form, const char* combo, float module, int code);
// The sample data of a symbology as the page reset writes it; with the
// check digit box ticked, ITF-14 and SCC-14 get 13 digits (the 14th is added).
Text Barcode_SampleData(int code, bool checkDigit);

// The data check of the data box text against a symbology: false, with its
// message shown, when the data does not fit. Code 128 C puts a "0" in front
// of an odd number of digits (box changes). maxLength is the box's limit.
bool BarcodeData_Check(int code, Text& box, const Text& prefix, const Text& suffix, bool addCharacters,
                       int maxLength);

// ---- control events
void BarcodePage_OnTypeChosen(LabelDocument& doc, PropertyForm& form);
void BarcodePage_OnDataEnter(LabelDocument& doc, PropertyForm& form);
void BarcodePage_OnAiChanged(LabelDocument& doc, PropertyForm& form);
void BarcodePage_OnRotation(LabelDocument& doc, PropertyForm& form, int degrees);
void BarcodePage_OnColour(LabelDocument& doc, PropertyForm& form, bool background);
void BarcodePage_OnShowText(LabelDocument& doc, PropertyForm& form);
void BarcodePage_OnFontFace(LabelDocument& doc, PropertyForm& form);
void BarcodePage_OnFontSize(LabelDocument& doc, PropertyForm& form);
void BarcodePage_OnStyleButton(LabelDocument& doc, PropertyForm& form, int button);  // 0 bold, 1 italic
void BarcodePage_OnAlignment(LabelDocument& doc, PropertyForm& form, int alignment);
void BarcodePage_OnSpacingSpin(LabelDocument& doc, PropertyForm& form, int direction);
void BarcodePage_OnSpacingEnter(LabelDocument& doc, PropertyForm& form);
void BarcodePage_OnBarSpaceSpin(LabelDocument& doc, PropertyForm& form, int direction);
void BarcodePage_OnRatioChosen(LabelDocument& doc, PropertyForm& form);
// 条码自校验选择框, 条码显示起终符选择框, 条码字符位于上方, 条码_不显示字符括号选择框, AutoA选择框.
void BarcodePage_OnOptionClicked(LabelDocument& doc, PropertyForm& form, const char* box);
void BarcodePage_OnAddCharactersClicked(LabelDocument& doc, PropertyForm& form);
void BarcodePage_OnSegmentationClicked(LabelDocument& doc, PropertyForm& form);
void BarcodePage_OnMagnificationChosen(LabelDocument& doc, PropertyForm& form);
void BarcodePage_OnQuietZoneClicked(LabelDocument& doc, PropertyForm& form);
void BarcodePage_OnTruncatedClicked(LabelDocument& doc, PropertyForm& form);
void BarcodePage_OnAddOnClicked(LabelDocument& doc, PropertyForm& form);
void BarcodePage_OnBearerClicked(LabelDocument& doc, PropertyForm& form);
// The narrow module box: a spinner step (printer dots under the pixel
// driver, else whole mils) and Enter. A module not above 0 is refused and
// the box shows the stored one again.
void BarcodePage_OnNarrowUnitSpin(LabelDocument& doc, PropertyForm& form, int direction);
void BarcodePage_OnNarrowUnitEnter(LabelDocument& doc, PropertyForm& form);

// ---- the option windows' OK (each returns false when it refused: the window stays open)
struct AddOnChoice {
  int length = 0;  // 0 two digits, 1 five
  int gap = 0;     // narrow modules
  int style = 0;   // 0, 1, 2
};
bool AddOnWindow_Apply(LabelDocument& doc, PropertyForm& form, const AddOnChoice& choice);
bool BearerWindow_Apply(LabelDocument& doc, const BearerBarSettings& choice);
// For EAN/UPC the data is fitted so that prefix + data + suffix keep the
// symbology's digit count; a prefix and suffix longer than that are refused.
bool AddedCharactersWindow_Apply(LabelDocument& doc, PropertyForm& form, const Text& prefix, const Text& suffix);
bool SegmentationWindow_Apply(LabelDocument& doc, const Text& separator, const Text& rule);

// ---- the page as the new barcode's template
// Puts the page back to its starting state (the symbology and its options stay).
void BarcodePage_ResetDefaults(LabelDocument& doc, PropertyForm& form);
// The new barcode's record from the page.
void BarcodePage_BuildNewObject(LabelDocument& doc, PropertyForm& form, BarcodeSettings& settings);

}  // namespace kv
