// The symbology rows and the helpers the barcode page's parts share.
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

namespace barcode_page_detail {

// Holds the table of per-symbology rules and the helpers that carry them into the barcode page's
// controls and the current barcode object. Setting changes run through EditThroughEngine, which
// wraps the form as a BarcodePanel and applies the change inside one edit step; EditBarcode
// instead changes a copy the edit step hands it. ConfigureRow turns a row of kRows into enabled,
// visible and ticked boxes, resetting first and applying the row second. The symbology code is the
// shared key: kRows, BaseLength, IsRatioSymbology and SymbologyGroups each decide by it separately
// and have to agree.
Text G(const char* utf8) { return Text_Utf8ToGbk(utf8); }

// The trailing flags are positional, in the order TypeRow declares them, so a new field belongs at
// the end of the struct or every row shifts. Row 37, for example, sets the second, fourth and
// sixth flag: brackets, segmented and textAbove.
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

// Linear search by code; the result points into the static table and stays valid. A code without a
// row, such as 27, gives null, which callers must test.
const TypeRow* RowOf(int code) {
  for (const TypeRow& r : kRows)
    if (r.code == code) return &r;
  return nullptr;
}

// The main symbol's digits of an EAN/UPC code.
int BaseLength(int code) {
  // Every code not listed falls to 7, not just 26, so the caller has to know already that the code
  // is EAN/UPC.
  switch (code) {
    case 24: return 13;
    case 23: return 8;
    case 25: return 12;
    default: return 7;
  }
}

// The list's selection is only a position; the symbology code is the value attached to that item.
// No selection gives 0, for which RowOf finds no row.
int SelectedCode(PropertyForm& form) {
  const int item = form.Selection(kType);
  return item < 0 ? 0 : form.ItemValue(kType, item);
}

LabelObject* CurrentBarcode(LabelDocument& doc) {
  LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  // The kind is tested here so that callers may use body.barcode() on a non-null result.
  return o && o->body.kind == kKindBarcode ? o : nullptr;
}

// The current barcode when a page edit may change it.
LabelObject* EditableBarcode(LabelDocument& doc) {
  LabelObject* o = CurrentBarcode(doc);
  return o && PropertyEdit_Allowed(*o, EditPath::kPage) ? o : nullptr;
}

void SetMaxLength(PropertyForm& form, int maxLength) {
  // The rules are read back and only the limit replaced, so the digits and upper flags
  // ConfigureRow set from the row survive.
  PropertyForm::EditRules r = form.GetEditRules(kData);
  r.maxLength = maxLength;
  form.SetEditRules(kData, r);
}

Text ModuleText(float module) {
  // %g keeps six significant digits and drops trailing zeros: 10.0 becomes "10" and 12.50 becomes
  // "12.5". WriteModuleText in the panel change code formats the same way, so both have to change
  // together.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", double(module));
  return buffer;
}

namespace {

// The page's side of the engine's apply operations.
class FormBarcodePanel : public BarcodePanel {
 public:
  explicit FormBarcodePanel(PropertyForm& form) : form_(form) {}
  void SetNarrowModuleText(const Text& text) override { form_.SetText(kModule, text); }
  void SetMagnificationItem(int step) override { form_.Select(kMagnification, step); }
  void SetRatioItem(int item) override { form_.Select(kRatio, item); }
  Text DataText() const override { return form_.GetText(kData); }

 private:
  // Borrowed, not owned; the adapter is a local of EditThroughEngine, so it ends before the
  // caller's form does.
  PropertyForm& form_;
};

}  // namespace

// One setting of the page through the engine, as one edit step of the
// current barcode; the page keeps the keyboard focus.
void EditThroughEngine(LabelDocument& doc, PropertyForm& form, const std::function<bool(BarcodePanel&)>& apply) {
  FormBarcodePanel panel(form);
  // The kind test comes before apply because the engine operations read the body as a barcode
  // without testing it. The lambda refers to the local panel, so it must not be kept beyond this
  // call.
  EditStep_InPlace(doc, doc.currentObjectIndex, EditPath::kPage,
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
    // Refit works on the object in the document, looked up by index, not on the copy the change
    // was made in.
    options.settle = [&doc](int index) { BarcodeEngine().Refit(Objects_At(doc, index)->body); };
  }
  // The copy's kind is tested first, so change may use body.barcode() at once; its false result
  // marks an edit without effect.
  return EditStep_Current(
      doc, EditPath::kPage, [&](LabelObject& copy) { return copy.body.kind == kKindBarcode && change(copy); }, options);
}

// These are the codes whose row in kRows has a ratio rule other than kRatioOff, plus 27, which has
// no row. Changing a row's ratio rule means changing this list too.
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
  // Each number is the length of one group: "5,5,5,5" adds up to 20, the length limit of rows 35
  // and 44.
  const char* rule = code == 35 || code == 44 ? "5,5,5,5" : code == 37 ? "4,1,7,9,1" : code == 45 ? "2,4,4,1" : nullptr;
  // Other codes leave the settings untouched, so groups stored for an earlier symbology are not
  // cleared here.
  if (!rule) return;
  s.segmented = true;
  s.groupSeparator.clear();
  s.groupRule = rule;
  // The segmented, textAbove and addCharacters flags of kRows tick the matching boxes in
  // ConfigureRow; the two must agree, or the page shows something other than the object stores.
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
  // There are three uses: showing an object (typeChange false), a type picked in the list (both
  // true) and a type change by another route (typeChange only). The reset comes first because a
  // code without a row returns early and keeps exactly this state.
  form.SetEditRules(kData, {});
  form.SetChecked(kStartStop, false);
  form.SetEnabled(kStartStop, false);
  form.SetEnabled(kCheck, false);
  form.SetVisible(kAiFrame, false);
  form.SetVisible(kBearerFrame, false);
  form.SetEnabled(kModule, true);
  form.SetEnabled(kRatio, true);
  form.ShowPageOf(kTabs, 2);
  // A type change by another route skips this block, so the two boxes stay visible if they were.
  if (!typeChange || comboPath) {
    form.SetVisible(kBrackets, false);
    form.SetVisible(kAutoA, false);
    if (!typeChange) form.SetChecked(kAutoA, false);
  }
  // Only picking a type in the list drops the earlier ticks. This has to precede the row's part,
  // which would otherwise lose the ticks it sets.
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
  // kRatioOff and kRatioFirst both force the first item, but only kRatioOff locks the list;
  // kRatioFree leaves the selection alone.
  if (row->ratio != kRatioFree) {
    form.Select(kRatio, 0);
    form.SetEnabled(kRatio, row->ratio == kRatioFirst);
  }
  switch (row->check) {
    // The box stays disabled from the reset, so the user cannot untick a check digit that belongs
    // to the symbology.
    case kCheckOn:
      if (typeChange) form.SetChecked(kCheck, true);
      break;
    case kCheckEnabled: form.SetEnabled(kCheck, true); break;
    // Here the box may be unticked, so it is ticked only when the type comes from the list; other
    // routes keep the user's choice.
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
  // When an object is merely shown, these ticks are left alone, since they belong to its own
  // settings.
  if (typeChange && row->segmented) {
    form.SetChecked(kSegments, true);
    form.SetEnabled(kSegmentsButton, true);
  }
  if (typeChange && row->addCharacters) {
    form.SetChecked(kAddChars, true);
    form.SetEnabled(kAddCharsButton, true);
  }
  if (typeChange && row->textAbove) form.SetChecked(kAbove, true);
  // The quiet zone box carries a different caption for 25 and 26 than for the other EAN/UPC codes,
  // and tab page 0 replaces the page 2 chosen in the reset.
  if (Barcode_IsEanUpc(code)) {
    form.SetText(kQuiet, Tr(code == 25 || code == 26 ? "字号统一" : "显示空白区标记"));
    form.ShowPageOf(kTabs, 0);
  }
}

// The data box's limit with the object's add-on (EAN/UPC).
int AddOnLimit(int code, const BarcodeSizeOptions& z) {
  // Code 24 gives 13 without an add-on, 15 with a two-digit one and 18 when addOnLength is not 0.
  return BaseLength(code) + (z.addOn ? (z.addOnLength != 0 ? 5 : 2) : 0);
}

// Barcode_ApplyAddOnDigits: the data box's limit and text by the add-on box.
void ApplyAddOnDigits(PropertyForm& form, const LabelObject& o) {
  // Has to be a named local: it lasts until the function returns and so covers each text written
  // below.
  UpdatingControls updating;
  const int base = BaseLength(o.body.barcode().symbology);
  // The check box decides whether there is an add-on, while its length comes from the object.
  if (form.IsChecked(kAddOn)) {
    const int add = o.body.barcode().options.sizeOptions.addOnLength != 0 ? 5 : 2;
    SetMaxLength(form, base + add);
    const Text box = form.GetText(kData);
    // Text of the full length is kept, so add-on digits already typed are not overwritten.
    if (int(box.size()) == base + add) return;
    // Pads with zeros, then cuts: 13 digits and a two-digit add-on give the 13 digits plus "00",
    // while 18 characters are cut to their first 15.
    form.SetText(kData, (box + Text(std::size_t(add), '0')).substr(0, std::size_t(base + add)));
  } else {
    SetMaxLength(form, base);
    // The text comes from the object, not the box, so anything typed but not stored is dropped.
    form.SetText(kData, o.body.barcode().data.substr(0, std::size_t(base)));
  }
}

// Returns false in every case, so a failed input check can show its message and end in one return
// statement.
bool Message(const Text& text, std::int32_t icon) {
  Ui_MessageBox(text, icon);
  return false;
}

bool LengthMessage(const char* list) { return Message(Tr("条码长度应该是") + list, kMbIconWarning); }

// Upper case only; "a" to "d" do not count.
bool IsAbcd(char c) { return c == 'A' || c == 'B' || c == 'C' || c == 'D'; }

}  // namespace barcode_page_detail

}  // namespace kv
