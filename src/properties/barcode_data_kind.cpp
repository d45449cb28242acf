/*
 * Lets the user choose where a barcode's data comes from and keeps the radio buttons, the tab
 * control and the object's record in step. DataKindSection_Show carries the stored values to the
 * form; the On... handlers carry form values back. A handler takes its fields from Target, gives
 * up when they are null, and reads the form before or during the change it passes to Edit. The
 * controls are reached through section.names, so one set of code serves both pages. The
 * updatingControls flag is shared with the other pages: it keeps text set by code from coming back
 * as user input.
 */
#include "properties/barcode_data_kind.h"

#include "data/binding/binding_lists.h"
#include "interaction/services.h"
#include "model/edit_guard.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/text.h"
#include "label_draw/label_redraw.h"
#include "properties/property_edit.h"

namespace kv {

// The position in this list is what SerialSpec::style stores, and item 0 must stay the decimal
// style because DataKindSection_OnStyleChosen falls back to it. Reordering would change the
// meaning of saved styles.
const std::array<const char*, 6> kSerialStyleNames = {
    "10进制(0～9)", "16进制(0～9,A～F)", "26个字母(A～Z)", "36进制(数字+字母)", "32进制(去除I,L,O,Q的进制)",
    "32进制(去除I,O,Q,U的进制)"};

// The strings fill DataKindNames by position. All members have the same type, so two swapped names
// still compile and tie a role to the wrong control.
const DataKindNames kLinearDataKindNames = {
    "条码_固定单选框", "条码_数据库单选框", "条码_流水号单选框", "条码_打印输入单选框", "高级选择夹条码",
    "条码数据源组合框", "条码字段组合框", "条码_提示说明文字框", "条码_限制长度文字框", "条码_流水样式组合框",
    "条码_递增单选框", "条码_递减单选框", "条码_增减量框", "条码_阈值选择框", "条码阈值框"};

// Same member order as the linear list. The names are lookup keys, so the uneven prefixes have to
// stay as they are.
const DataKindNames kTwoDDataKindNames = {
    "二维_条码_固定单选框", "二维_条码_数据库单选框", "二维_条码_流水号单选框", "二维_条码_打印输入单选框",
    "二维_高级选择夹2", "二维_条码数据源组合框", "二维_条码字段组合框", "二维_条码_提示说明文字框",
    "二维_条码_限制长度文字框", "二维_条码_流水样式组合框", "二维_条码_递增单选框", "二维_条码_递减单选框",
    "二维_条码_增减量框", "二维条码_阈值选择框", "二维条码阈值框"};

namespace {

// The current object's fields when the section may change them (to read:
// every change goes through Edit).
DataKindFields Target(LabelDocument& doc, const DataKindSection& section) {
  // A missing target and an object of another kind both end as empty fields, so callers need only
  // the one test on the result.
  LabelObject* o = EditStep_Target(doc, doc.currentObjectIndex, EditPath::kPage);
  if (!o || o->body.kind != section.objectKind) return {};
  return section.fields(*o);
}

// One edit step of the current object's fields; the page keeps the keyboard focus.
void Edit(LabelDocument& doc, const DataKindSection& section, const std::function<void(DataKindFields&)>& change) {
  // The change runs on the copy the edit step hands over. Pointers obtained earlier from Target
  // lead into the current object and must not be written through here.
  EditStep_Current(doc, EditPath::kPage,
                   [&](LabelObject& copy) {
                     if (copy.body.kind != section.objectKind) return false;
                     // Fetched again for the copy, so that the pointers belong to the object being
                     // changed.
                     DataKindFields f = section.fields(copy);
                     change(f);
                     return true;
                   },
                   {.focusCanvas = false});
}

// Shows at least 2 in the threshold box: a stored 0 appears as 2, a stored 5 as 5. The record
// itself is not touched.
void ShowThreshold(PropertyForm& form, const DataKindNames& n, const SerialSpec& serial) {
  UpdatingControls updating;
  form.SetChecked(n.thresholdCheck, serial.thresholdOn);
  form.SetText(n.threshold, Number_Text(serial.threshold > 2 ? serial.threshold : 2));
  form.SetEnabled(n.threshold, serial.thresholdOn);
}

// Whether the tab control shows this tab.
bool Showing(PropertyForm& form, const DataKindNames& n, int tab) {
  // Both tests are needed: a hidden tab control can still have this page selected from earlier
  // use.
  return form.IsVisible(n.tabs) && form.PageOf(n.tabs) == tab;
}

}  // namespace

// Resets every control of the section first and then fills in the part for the given kind, so
// nothing from the previously shown object's kind stays ticked or visible.
void DataKindSection_Show(LabelDocument& doc, PropertyForm& form, const DataKindSection& section, std::int32_t dataKind,
                          const DataLink& link, const SerialSpec& serial, const PrintInputSpec& printInput) {
  const DataKindNames& n = *section.names;
  UpdatingControls updating;
  for (const char* radio : {n.fixedRadio, n.fieldRadio, n.serialRadio, n.inputRadio}) form.SetChecked(radio, false);
  form.SetVisible(n.tabs, false);
  List<Text> sources;
  for (const BindingItem& item : DataBind_SourceItems(doc)) sources.Append(item.text);
  form.SetItems(n.sourceCombo, sources);
  // Item 0 stands for no source; DataKindSection_OnSourceChosen treats only items above 0 as a
  // source.
  form.Select(n.sourceCombo, 0);
  form.SetItems(n.fieldCombo, {});
  form.SetEnabled(n.fieldCombo, true);
  switch (dataKind) {
    case kBarcodeField: {
      form.SetChecked(n.fieldRadio, true);
      // Source positions count from 1, so a result below 1 means the document has no such source
      // and the combo stays on item 0.
      if (!link.sourceName.empty() && DataBind_FindSource(doc, link.sourceName) >= 1)
        form.SelectByName(n.sourceCombo, link.sourceName);
      List<Text> fields;
      if (DataBind_FieldItems(doc, link.sourceName, fields)) {
        form.SetItems(n.fieldCombo, fields);
        // Drops the selection before the stored field name is looked up.
        form.Select(n.fieldCombo, -1);
        form.SelectByName(n.fieldCombo, link.fieldName);
      }
      form.ShowPageOf(n.tabs, 0);
      form.SetVisible(n.tabs, true);
      break;
    }
    case kBarcodeSerial:
      form.SetChecked(n.serialRadio, true);
      // A style outside the combo's items leaves its selection alone.
      if (serial.style >= 0 && serial.style < form.ItemCount(n.style)) form.Select(n.style, serial.style);
      ShowThreshold(form, n, serial);
      // Direction 0 counts up; any other value shows as down.
      form.SetChecked(n.up, serial.direction == 0);
      form.SetChecked(n.down, serial.direction != 0);
      form.SetText(n.step, Number_Text(serial.step));
      form.ShowPageOf(n.tabs, 2);
      form.SetVisible(n.tabs, true);
      break;
    case kBarcodePrintInput:
      form.SetChecked(n.inputRadio, true);
      form.SetText(n.prompt, printInput.prompt);
      form.SetText(n.length, Number_Text(printInput.maxLength));
      form.ShowPageOf(n.tabs, 1);
      form.SetVisible(n.tabs, true);
      break;
    // Any kind without a case of its own is shown as fixed data, with the tabs hidden.
    default:
      form.SetChecked(n.fixedRadio, true);
      break;
  }
}

void DataKindSection_OnFixed(LabelDocument& doc, PropertyForm& form, const DataKindSection& section) {
  const DataKindNames& n = *section.names;
  DataKindFields f = Target(doc, section);
  // Nothing to do only when both the form and the record already say fixed; if either differs, the
  // step goes ahead.
  if (!f || (!form.IsVisible(n.tabs) && *f.dataKind == kBarcodeFixed)) return;
  form.SetVisible(n.tabs, false);
  Edit(doc, section, [](DataKindFields& c) { *c.dataKind = kBarcodeFixed; });
}

// Stores the kind alone. The link keeps its old names until a field is picked in
// DataKindSection_OnFieldChosen.
void DataKindSection_OnField(LabelDocument& doc, PropertyForm& form, const DataKindSection& section) {
  const DataKindNames& n = *section.names;
  DataKindFields f = Target(doc, section);
  // The visible tab stands for the kind in use, so a second click on the same radio makes no
  // further edit.
  if (!f || Showing(form, n, 0)) return;
  form.ShowPageOf(n.tabs, 0);
  form.SetVisible(n.tabs, true);
  Edit(doc, section, [](DataKindFields& c) { *c.dataKind = kBarcodeField; });
}

// Besides the kind, stores the style and step as the boxes show them, so the record matches what
// the user sees on the opened tab.
void DataKindSection_OnSerial(LabelDocument& doc, PropertyForm& form, const DataKindSection& section) {
  const DataKindNames& n = *section.names;
  DataKindFields f = Target(doc, section);
  if (!f || Showing(form, n, 2)) return;
  form.ShowPageOf(n.tabs, 2);
  form.SetVisible(n.tabs, true);
  // A combo without a selection reports a negative item, which is stored as style 0.
  const int style = form.Selection(n.style) < 0 ? 0 : form.Selection(n.style);
  const std::int32_t step = Form_Whole(form, n.step);
  ShowThreshold(form, n, *f.serial);
  Edit(doc, section, [&](DataKindFields& c) {
    *c.dataKind = kBarcodeSerial;
    c.serial->style = style;
    c.serial->step = step;
  });
}

void DataKindSection_OnInput(LabelDocument& doc, PropertyForm& form, const DataKindSection& section) {
  const DataKindNames& n = *section.names;
  DataKindFields f = Target(doc, section);
  if (!f || Showing(form, n, 1)) return;
  // Has to come before the length box is read below, or the value from before the rule would be
  // stored.
  if (section.lengthRule) section.lengthRule(form);
  form.ShowPageOf(n.tabs, 1);
  form.SetVisible(n.tabs, true);
  const Text prompt = form.GetText(n.prompt);
  const std::int32_t length = Form_Whole(form, n.length);
  Edit(doc, section, [&](DataKindFields& c) {
    *c.dataKind = kBarcodePrintInput;
    c.printInput->prompt = prompt;
    c.printInput->maxLength = length;
  });
}

// Refills the field combo for the new source. Choosing a source stores nothing yet; choosing the
// blank item clears both names of the link.
void DataKindSection_OnSourceChosen(LabelDocument& doc, PropertyForm& form, const DataKindSection& section) {
  const DataKindNames& n = *section.names;
  DataKindFields f = Target(doc, section);
  if (!f) return;
  const int item = form.Selection(n.sourceCombo);
  if (item > 0) {
    List<Text> fields;
    DataBind_FieldItems(doc, form.GetText(n.sourceCombo), fields);
    form.SetItems(n.fieldCombo, fields);
    form.Select(n.fieldCombo, -1);
    form.SetEnabled(n.fieldCombo, true);
  } else {
    form.SetItems(n.fieldCombo, {});
    form.SetEnabled(n.fieldCombo, true);
  }
  Edit(doc, section, [&](DataKindFields& c) {
    // The names are written together by DataKindSection_OnFieldChosen, so the record never pairs
    // the new source with a field of the old one.
    if (item > 0) return;
    c.link->sourceName.clear();
    c.link->fieldName.clear();
  });
}

void DataKindSection_OnFieldChosen(LabelDocument& doc, PropertyForm& form, const DataKindSection& section) {
  const DataKindNames& n = *section.names;
  DataKindFields f = Target(doc, section);
  const int position = form.Selection(n.fieldCombo);
  if (!f || position < 0) return;
  const Text sourceName = form.GetText(n.sourceCombo);
  const Text fieldName = form.GetText(n.fieldCombo);
  const int source = DataBind_FindSource(doc, sourceName);
  // Combo items count from 0 and fields from 1: item 0 asks for field 1. An unknown source gives
  // index 0.
  const std::int32_t fieldIndex = source >= 1 ? DataBind_FieldIndex(doc, source, position + 1) : 0;
  Edit(doc, section, [&](DataKindFields& c) {
    *c.dataKind = kBarcodeField;
    c.link->sourceName = sourceName;
    c.link->fieldName = fieldName;
    c.link->fieldIndex = fieldIndex;
  });
}

void DataKindSection_OnStyleChosen(LabelDocument& doc, PropertyForm& form, const DataKindSection& section) {
  const DataKindNames& n = *section.names;
  LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  DataKindFields f = Target(doc, section);
  if (!f) return;
  // Resetting the combo before the style is read below makes 0 the stored value too. The warning
  // appears only when another item was chosen.
  if (section.decimalOnly && section.decimalOnly(*o)) {
    if (form.Selection(n.style) != 0) {
      Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("当前条码类型只能采用10进制(0～9)的样式！")),
                    kMbIconWarning);
    }
    form.Select(n.style, 0);
  }
  const int style = form.Selection(n.style) < 0 ? 0 : form.Selection(n.style);
  Edit(doc, section, [&](DataKindFields& c) { c.serial->style = style; });
}

// The direction comes from the caller, with 0 for up as DataKindSection_Show reads it.
void DataKindSection_OnDirection(LabelDocument& doc, PropertyForm& /*form*/, const DataKindSection& section, int direction) {
  DataKindFields f = Target(doc, section);
  if (!f) return;
  Edit(doc, section, [&](DataKindFields& c) { c.serial->direction = direction; });
}

void DataKindSection_OnBoxChanged(LabelDocument& doc, PropertyForm& form, const DataKindSection& section, const char* box) {
  // Text set by ShowThreshold or DataKindSection_Show arrives here as well and must not be stored
  // as an edit.
  if (state().updatingControls) return;
  const DataKindNames& n = *section.names;
  DataKindFields f = Target(doc, section);
  if (!f) return;
  // A std::string makes the comparisons below go by characters; two const char* would be compared
  // by address.
  const std::string which = box;
  if (which != n.step && which != n.prompt && which != n.length && which != n.threshold) return;
  Edit(doc, section, [&](DataKindFields& c) {
    if (which == n.step) c.serial->step = Form_Whole(form, box);
    else if (which == n.prompt) c.printInput->prompt = form.GetText(box);
    else if (which == n.length) c.printInput->maxLength = Form_Whole(form, box);
    else c.serial->threshold = Form_Whole(form, box);
  });
}

void DataKindSection_OnThresholdClicked(LabelDocument& doc, PropertyForm& form, const DataKindSection& section) {
  const DataKindNames& n = *section.names;
  const bool on = form.IsChecked(n.thresholdCheck);
  form.SetEnabled(n.threshold, on);
  DataKindFields f = Target(doc, section);
  if (!f) return;
  // The shown number is stored along with the tick: a record holding 0 is displayed as 2, and
  // ticking the box saves 2.
  const std::int32_t threshold = Form_Whole(form, n.threshold);
  Edit(doc, section, [&](DataKindFields& c) {
    c.serial->thresholdOn = on;
    c.serial->threshold = threshold;
  });
}

}  // namespace kv
