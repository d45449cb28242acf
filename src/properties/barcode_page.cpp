// The barcode page's show and configure side: the page filled from an
// object, the boxes a symbology offers, the defaults and a new object read
// from the page.
#include "properties/barcode_page.h"
#include "properties/barcode_page_shared.h"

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

using namespace barcode_page_detail;

// Moves a barcode's settings between the page and the object. BarcodePage_Show copies an object
// into the controls, ConfigureForType sets the controls up for a chosen symbology and reads them
// back into a copy of the current object within one edit step, and BarcodePage_BuildNewObject
// reads them into a new barcode's settings. The symbology code picks the sample data, fixed
// lengths, ratio list and default module. Order matters: the ratio list is filled before a ratio
// is selected, the length limit is set before the data text, and the module box gets its final
// value before it is stored.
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

// The item index is the stored magnification step, so reordering the list changes what saved steps
// mean. Index 0 is "Auto"; index 4, "1.00", is the step that the type change, the reset and a new
// object start from.
const std::array<const char*, 15> kMagnificationItems = {"Auto", "0.80", "0.85", "0.90", "1.00", "1.10", "1.20", "1.30",
                                                         "1.40", "1.50", "1.60", "1.70", "1.80", "1.90", "2.00"};

// The section hands out pointers into the object's own settings, so whoever fills them writes
// straight to that object and must not keep them longer than it lives. The static is built on the
// first call and shared afterwards.
const DataKindSection& BarcodePage_DataKind() {
  static const DataKindSection section = {
      &kLinearDataKindNames, kKindBarcode,
      [](LabelObject& o) -> DataKindFields {
        // An object of another kind gives empty fields, so barcode() is not asked of a body that
        // holds something else.
        if (o.body.kind != kKindBarcode) return {};
        BarcodeSettings& b = o.body.barcode();
        return {&b.dataKind, &b.link, &b.serial, &b.printInput};
      },
      BarcodePage_SetInputLimitForType,
      [](const LabelObject& o) { return o.body.barcode().symbology >= 23 && o.body.barcode().symbology <= 27; }};
  return section;
}

// The samples have to agree with the length rules elsewhere: code 24 has 13 digits and code 23 has
// 8, as BarcodePage_SetInputLimitForType sets them, and the code 22 sample starts and ends with a
// letter because BarcodeData_Check demands it.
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

// For a ratio symbology the list offers just the ratios that make a wide bar a whole number of
// pitches. A module of n pitches gives (2n+i)/n: with a pitch of 2.5 and a module of 10, n is 4
// and the list is 2.00, 2.25, 2.50, 2.75, 3.00.
void BarcodePage_FillRatioCombo(LabelDocument& doc, PropertyForm& form, const char* combo, float module, int code) {
  const Text kept = form.GetText(combo);
  List<Text> items;
  char buffer[32];
  if (IsRatioSymbology(code)) {
    const float pitch = StepPitch(doc);
    // A pitch near zero gives n = 0, which avoids the division here and keeps the loop below,
    // which divides by n, from running. With n of 0 or 1 the list is just 2.00 and 3.00.
    const int n = pitch > kEpsilon ? int(std::floor(double(module) / pitch)) : 0;
    items.Append("2.00");
    for (int i = 1; i <= n - 1; ++i) {
      std::snprintf(buffer, sizeof buffer, "%.2f", double(float(2 * n + i) / float(n)));
      items.Append(buffer);
    }
    items.Append("3.00");
  } else {
    // Other symbologies get fixed tenths from 2.00 to 3.00, eleven items whatever the module is.
    for (int i = 0; i <= 10; ++i) {
      std::snprintf(buffer, sizeof buffer, "%.2f", 2.0 + i / 10.0);
      items.Append(buffer);
    }
  }
  form.SetItems(combo, items);
  // List positions count from 1 and combo items from 0, hence i - 1. A kept text that the new list
  // lacks falls back to item 0, which is 2.00 in both lists. The comparison is by text, so both
  // lists must keep the two-decimal format.
  int chosen = 0;
  for (int i = 1; i <= items.Count(); ++i)
    if (*items.At(i) == kept) chosen = i - 1;
  form.Select(combo, chosen);
}

void BarcodePage_ConfigureForSymbology(PropertyForm& form) {
  // Without a selected type there is no code to configure for; BarcodePage_Show relies on this
  // when an object's symbology is not in the combo.
  if (form.Selection(kType) < 0) return;
  ConfigureRow(form, SelectedCode(form), false, false);
}

void BarcodePage_ShowPrintDriver(LabelDocument& doc, PropertyForm& form) {
  // The selections below come from code, not from the user, and must not be taken for a change to
  // the object.
  UpdatingControls updating;
  if (doc.printSettings.pixelDriver) {
    // Modules snap to printer dots: no magnification step applies.
    form.Select(kMagnification, 0);
    // The disabled state also serves as the memory that the pixel driver was on; the branch below
    // looks at it to tell whether the driver has changed back.
    form.SetEnabled(kMagnification, false);
  } else if (!form.IsEnabled(kMagnification)) {
    // This runs just on the way back from the disabled state. Calling the method again on the
    // standard driver therefore leaves the ratio list and the chosen step alone.
    form.SetEnabled(kMagnification, true);
    // The module comes from the box, but the symbology comes from the current object when there is
    // one, since the type combo may have no selection.
    const LabelObject* o = CurrentBarcode(doc);
    BarcodePage_FillRatioCombo(doc, form, kRatio, float(Form_Number(form, kModule)),
                               o ? o->body.barcode().symbology : SelectedCode(form));
  }
}

void BarcodePage_Show(LabelDocument& doc, PropertyForm& form, const LabelObject& object) {
  const BarcodeSettings& b = object.body.barcode();
  const BarcodeOptions& o = b.options;
  const int code = b.symbology;
  // Each button is cleared before one is set, so the page ends with a single rotation ticked
  // however the form treats grouped buttons.
  for (const char* r : kRotations) form.SetChecked(r, false);
  // An angle other than 0, 90 or 180 shows as the fourth button, matching
  // BarcodePage_BuildNewObject, which reads 270 when none of the first three is ticked.
  form.SetChecked(kRotations[b.rotation == 0 ? 0 : b.rotation == 90 ? 1 : b.rotation == 180 ? 2 : 3], true);
  form.SetColour(kColour, b.barColour);
  form.SetColour(kBackground, b.backgroundColour);
  form.SetChecked(kShowText, b.showText);
  if (!Form_SelectValue(form, kType, code)) form.Select(kType, -1);
  if (form.SelectByName(kFace, b.font.face) < 0) form.SelectByName(kFace, "Arial");
  FontSizeCombo_Select(form, kSize, b.font.size);
  form.SetChecked("字型工具条1_0", b.font.bold);
  form.SetChecked("字型工具条1_1", b.font.italic);
  // Drops the limit left by the object shown before; a limit of 0 is what BarcodeData_Check reads
  // as no fixed length.
  SetMaxLength(form, 0);
  form.SetEnabled(kSize, true);
  for (const char* a : kAlignments) form.SetChecked(a, false);
  const int alignment = b.textAlignment;
  // Values outside 0..2 fall to the last button, which also keeps the index inside the array.
  form.SetChecked(kAlignments[alignment >= 0 && alignment <= 2 ? alignment : 3], true);
  // The ratio list is the one of this object's module before anything selects in it.
  BarcodePage_FillRatioCombo(doc, form, kRatio, o.narrowModule, code);
  // Configures by symbology first, so the object's own values set below have the last word.
  BarcodePage_ConfigureForSymbology(form);
  form.SetEnabled(kAddChars, true);
  form.SetEnabled(kSegments, true);
  form.SetChecked(kCheck, o.checkDigit);
  // Hidden first and shown again just in the bearer bar branch, so the frame of an earlier object
  // does not stay on the page.
  form.SetVisible(kBearerFrame, false);
  if (Barcode_IsEanUpc(code)) {
    form.SetEnabled(kAddChars, false);
    form.SetEnabled(kSegments, false);
    form.SetChecked(kQuiet, o.sizeOptions.quietZoneMarks);
    // A result below 1 means that no step fits the module. The const object cannot be written, so
    // the stored step is reset through the current barcode, outside any edit step.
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
  // Comes after the EAN/UPC branch, which may have moved the ratio to its first item, so that the
  // stored ratio is selected last.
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
  // Code 35 keeps one string in the object but shows it in two boxes: the first two characters in
  // kAi, the rest in kData. The sample 00000144000000918388 shows as 00 and 000144000000918388.
  // ConfigureForType and BarcodePage_OnDataEnter join them again.
  if (code == 35) {
    form.SetText(kAi, b.data.substr(0, std::min<std::size_t>(2, b.data.size())));
    // The size test matters because substr(2) throws on a string shorter than two characters.
    form.SetText(kData, b.data.size() > 2 ? b.data.substr(2) : Text());
  } else {
    form.SetText(kData, b.data);
  }
  // Has to follow the module text and the magnification selection: it reads the module box when it
  // refills the ratio list, and under the pixel driver it replaces the step selected above with
  // "Auto".
  BarcodePage_ShowPrintDriver(doc, form);
}

void BarcodePage_SetInputLimitForType(PropertyForm& form) {
  if (form.Selection(kType) < 0) return;
  UpdatingControls updating;
  const char* box = kLinearDataKindNames.length;
  // Starts from 0 and disabled. A type with a fixed length then keeps the box locked on its
  // number, such as 13 for code 24, while a type without one leaves 0 in an enabled box for the
  // user to fill.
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

namespace barcode_page_detail {

// The type change with, when the print-time length rule applies, that
// length stored in the same edit.
void ConfigureForType(LabelDocument& doc, PropertyForm& form, const Text& data, bool inputLength, const Text* gs1Layout) {
  if (form.Selection(kType) < 0) return;
  const int code = SelectedCode(form);
  // Empty data is the signal that the user picked the type in the combo. That path writes the
  // sample and resets size, bearer bar, module and added characters; given data keeps them.
  const bool comboPath = data.empty();
  // May be null when no barcode can be edited. The controls are still configured, and the method
  // stops before the edit step.
  LabelObject* current = EditableBarcode(doc);
  ConfigureRow(form, code, true, comboPath);
  const TypeRow* row = RowOf(code);
  if (Barcode_IsEanUpc(code)) {
    form.SetChecked(kAbove, false);
    for (const char* box : {kAddChars, kSegments}) {
      form.SetChecked(box, false);
      form.SetEnabled(box, false);
    }
    // The limit is the larger of the data's size and the symbology's own limit. With a base length
    // of 13, data of 15 digits raises the limit to at least 15 and, being longer than the base,
    // ticks the add-on box, which the edit step below then stores.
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
    // A code without a row gets an empty data box on the combo path.
    form.SetText(kData, comboPath ? Text(row ? row->sample : "") : data);
  }
  // Must come before the edit step, which reads this length box to store maxLength.
  if (inputLength) BarcodePage_SetInputLimitForType(form);
  if (!current) return;

  // The lambda fills a copy from the controls configured above, and its result says whether there
  // is something to store. It also writes to the form, so the statements inside depend on their
  // order.
  EditStep_Current(
      doc, EditPath::kPage, [&](LabelObject& copy) {
        LabelObjectBody& body = copy.body;
        BarcodeSettings& s = body.barcode();
        BarcodeOptions& o = s.options;
        s.symbology = code;
        if (gs1Layout) s.gs1Layout = *gs1Layout;
        o.textAbove = form.IsChecked(kAbove);
        s.segmented = form.IsChecked(kSegments);
        s.addCharacters = form.IsChecked(kAddChars);
        o.sizeOptions.addOn = form.IsChecked(kAddOn);
        // Turning segmentation off drops its separator and rule, so old values cannot return when
        // it is turned on again. Prefix and suffix are treated the same way below.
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
          // The bearer button must be enabled as well as the symbology suitable. The values 9 and
          // 2 match those used for a new object and by BarcodePage_OnBearerClicked, so change them
          // together.
          if (Barcode_HasBearerBars(code) && form.IsEnabled(kBearerButton)) {
            s.bearerBar.shown = true;
            s.bearerBar.type = 0;
            s.bearerBar.quietZoneWidth = 9;
            s.bearerBar.barWidth = 2;
          } else if (Barcode_IsEanUpc(code)) {
            // Step 4 and ratio 2.0 go to the object and to the combos alike, because the ratio is
            // read back from its combo further down.
            o.sizeOptions.magnificationStep = 4;
            o.ratio = 2.0f;
            form.Select(kRatio, 0);
            form.Select(kMagnification, 4);
          } else if (code == 43) {
            // On this path the fixed layout replaces one passed in as gs1Layout.
            s.gs1Layout = "2-14";
          }
          {
            UpdatingControls updating;
            // Starting module by type: 12 for codes 35, 37 and 44, the module of step 4 for
            // EAN/UPC, 10 for the rest.
            const float module = code == 35 || code == 37 || code == 44 ? 12.0f
                                 : Barcode_IsEanUpc(code)                 ? Barcode_MagnificationModule(4)
                                                                          : 10.0f;
            // The ratio list is built from the module before snapping; the box then ends with the
            // snapped value, which narrowModule reads below.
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
        // Other data kinds keep their stored length, since the box has no bearing on them.
        if (inputLength && s.dataKind == kBarcodePrintInput)
          s.printInput.maxLength = Form_Whole(form, kLinearDataKindNames.length);
        // Comes last because the fit works from the settings assigned above and on the copy's own
        // points.
        BarcodeFit_Compute(doc, s, *body.points.At(1), *body.points.At(2), false);
        return !(copy == *current);  // the same type and data again: no edit
      });
}

}  // namespace barcode_page_detail

void BarcodePanel_ConfigureForType(LabelDocument& doc, PropertyForm& form, const Text& data, const Text* gs1Layout) {
  // Passing false leaves the print-time length alone; BarcodePage_OnTypeChosen calls
  // ConfigureForType itself to pass the state of the input button.
  ConfigureForType(doc, form, data, false, gs1Layout);
}

void BarcodePage_ResetDefaults(LabelDocument& doc, PropertyForm& form) {
  UpdatingControls updating;
  form.SetColour(kColour, 0);
  form.SetColour(kBackground, kNoColour);
  // Tries both spellings of the font name before falling back; each SelectByName runs just when
  // the one before it found nothing.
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
  // The enabled button counts as much as the tick: the type change and a new object take bearer
  // bars just while it is enabled.
  form.SetEnabled(kBearerButton, true);
  form.SetChecked(kBearer, true);
  ClearWithButton(form, kAddOn, kAddOnButton);
  form.Select(kMagnification, 4);
  form.Select(kRatio, 0);
  // Follows the magnification selection so that the pixel driver can put "Auto" in its place.
  BarcodePage_ShowPrintDriver(doc, form);
  // The check digit box decides the sample for codes 36 and 39. With no type selected the data box
  // keeps its text.
  if (form.Selection(kType) >= 0) form.SetText(kData, Barcode_SampleData(SelectedCode(form), form.IsChecked(kCheck)));
}

void BarcodePage_BuildNewObject(LabelDocument& doc, PropertyForm& form, BarcodeSettings& settings) {
  settings.symbology = SelectedCode(form);
  settings.rotation = form.IsChecked(kRotations[0])   ? 0
               : form.IsChecked(kRotations[1]) ? 90
               : form.IsChecked(kRotations[2]) ? 180
                                               : 270;
  settings.barColour = form.GetColour(kColour);
  settings.backgroundColour = form.GetColour(kBackground);
  settings.showText = form.IsChecked(kShowText);
  settings.font.face = form.GetText(kFace);
  settings.font.size = 9;
  const int code = settings.symbology;
  if (Barcode_HasBearerBars(code) && form.IsEnabled(kBearerButton)) {
    settings.bearerBar.shown = true;
    // The default widths go in just when all three values are zero, so settings already made in
    // the passed record survive.
    if (settings.bearerBar.type == 0 && settings.bearerBar.quietZoneWidth == 0 && settings.bearerBar.barWidth == 0) {
      settings.bearerBar.quietZoneWidth = 9;
      settings.bearerBar.barWidth = 2;
    }
  } else if (Barcode_IsEanUpc(code)) {
    settings.options.sizeOptions = BarcodeSizeOptions{};
    settings.options.sizeOptions.magnificationStep = 4;
    UpdatingControls updating;
    // Written to the box and not to the settings, because narrowModule is read from the box
    // further down, after the pixel driver has had its chance to snap it.
    form.SetText(kModule, ModuleText(Barcode_MagnificationModule(4)));
  } else if (code == 43) {
    settings.gs1Layout = "2-14";
  }
  if (doc.printSettings.pixelDriver) {
    UpdatingControls updating;
    form.SetText(kModule, ModuleText(BarcodeFit_SnapToDots(doc, float(Form_Number(form, kModule)))));
  }
  BarcodeOptions& o = settings.options;
  o.checkDigit = form.IsChecked(kCheck);
  o.ratio = float(Number_ReadTyped(form.GetText(kRatio)));
  // Written as a negated comparison so that a value that is not a number also becomes 2.0; the
  // module test below works the same way, turning 0 into 10.
  if (!(o.ratio >= 2.0f)) o.ratio = 2.0f;
  o.startStop = form.IsChecked(kStartStop);
  o.narrowModule = float(Form_Number(form, kModule));
  if (!(o.narrowModule > kEpsilon)) o.narrowModule = 10.0f;
  o.textAbove = form.IsChecked(kAbove);
  settings.characterSpacing = 0.2f;
  settings.barWidthAdjustment = 0;
  o.code128PreferA = false;
  settings.dataKind = kBarcodeFixed;
  settings.textAlignment = kBarcodeTextCentre;
  settings.data = form.GetText(kData);
  settings.segmented = false;
  settings.addCharacters = false;
  // Replaces the data assigned above with both boxes joined; it has to stand before
  // SymbologyGroups, which gets the finished settings.
  if (code == 35) settings.data = form.GetText(kAi) + form.GetText(kData);
  SymbologyGroups(settings, code);
}

}  // namespace kv
