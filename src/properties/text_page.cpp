/*
 * Carries edits between the controls of the text page and the current text object's record.
 * Handlers read their boxes first, then pass a small change function to EditText, which runs it on
 * the record; the function returns true only when something is to be recorded. Handlers of text
 * changes first ask Updating(), so that values written by code are not stored back as edits.
 * Binding to a data source takes several steps: choosing the field mode clears the old binding,
 * choosing a source fills the field combo, and choosing a field stores the new binding.
 */
#include "properties/text_page.h"

#include <cmath>
#include <utility>

#include "data/binding/binding_lists.h"
#include "interaction/services.h"
#include "properties/property_edit.h"
#include "variable/date_text.h"
#include "model/global_state.h"

namespace kv {

namespace {

constexpr const char* kModeTabs = "高级文字选择夹";
constexpr const char* kSourceCombo = "高级文字_数据源组合框";
constexpr const char* kFieldCombo = "高级文字_字段组合框";
constexpr const char* kThresholdCheck = "高级文字_阈值选择框";
constexpr const char* kThresholdBox = "高级阈值框";
constexpr const char* kSpacingBox = "高级字间距框";

// Control names of one segmentation set, so that the same handlers serve the serial tab and the
// field tab. The group holds the separator and rule boxes and is shown only while the check box is
// on.
struct Segments {
  const char* check;
  const char* group;
  const char* separator;
  const char* rule;
};
// The two sets differ only in the trailing 1 of the field tab's names.
constexpr Segments kSerialSegments = {"是否分段效果选择框_高级文字", "分段分组框_高级文字", "分段符号编辑框_高级文字",
                                      "分段规则编辑框_高级文字"};
constexpr Segments kFieldSegments = {"是否分段效果选择框_高级文字1", "分段分组框_高级文字1",
                                     "分段符号编辑框_高级文字1", "分段规则编辑框_高级文字1"};

// Shared by the whole program's state, not kept per page; the UpdatingControls objects below mark
// the scopes in which code fills controls.
bool Updating() { return state().updatingControls; }

// A page edit of the current text object that keeps the focus in the page.
int EditText(LabelDocument& doc, const std::function<bool(TextSettings&)>& change) {
  // The kind is tested before body.text() is reached, so a change function never runs on an object
  // that is not text; such an object counts as unchanged.
  return EditStep_Current(doc, EditPath::kPage,
                          [&](LabelObject& o) { return o.body.kind == kKindText && change(o.body.text()); },
                          {.focusCanvas = false});
}

// Stores a given value that differs. It sets changed but never clears it, so several calls in a
// row add up: a new head followed by an equal tail still leaves changed true. An empty optional
// leaves the field alone.
template <typename T>
void Take(const std::optional<T>& value, T& field, bool& changed) {
  if (value && !(*value == field)) {
    field = *value;
    changed = true;
  }
}

// The field combo without items and the field's segmentation off.
void ClearFieldChoice(PropertyForm& form) {
  // The combo stays enabled though empty, while the segmentation check box is disabled;
  // TextPage_OnSourceChosen enables it again once a source has filled the combo.
  form.SetItems(kFieldCombo, {});
  form.SetEnabled(kFieldCombo, true);
  form.SetEnabled(kFieldSegments.check, false);
  form.SetChecked(kFieldSegments.check, false);
  form.SetVisible(kFieldSegments.group, false);
}

// The tab of each mode: fixed text has none.
constexpr int kModeTab[] = {-1, 3, 0, 1, 2, 4};

}  // namespace

// All values go through one EditText call, so a handler that passes two of them makes one step,
// not two.
int TextPage_Apply(LabelDocument& doc, const TextPageValues& values) {
  return EditText(doc, [&](TextSettings& t) {
    bool changed = false;
    Take(values.head, t.head, changed);
    Take(values.tail, t.tail, changed);
    Take(values.serialStyle, t.serial.style, changed);
    Take(values.direction, t.serial.direction, changed);
    Take(values.step, t.serial.step, changed);
    Take(values.dateCode, t.date.code, changed);
    Take(values.timeCode, t.time.code, changed);
    Take(values.prompt, t.printInput.prompt, changed);
    Take(values.lengthLimit, t.printInput.maxLength, changed);
    Take(values.thresholdOn, t.serial.thresholdOn, changed);
    Take(values.threshold, t.serial.threshold, changed);
    Take(values.dayOffset, t.date.dayOffset, changed);
    Take(values.minuteOffset, t.time.minuteOffset, changed);
    return changed;
  });
}

void TextPage_OnHeadChanged(LabelDocument& doc, PropertyForm& form) {
  if (!Updating()) TextPage_Apply(doc, {.head = form.GetText("高级文字_首部文字框")});
}

void TextPage_OnTailChanged(LabelDocument& doc, PropertyForm& form) {
  if (!Updating()) TextPage_Apply(doc, {.tail = form.GetText("高级文字_尾部文字框")});
}

void TextPage_OnSerialStyleChosen(LabelDocument& doc, PropertyForm& form) {
  const int item = form.Selection("高级文字_流水样式组合框");
  // A negative index means that nothing is selected, and the record then keeps its style.
  // Otherwise the item's position is itself the stored style.
  if (item >= 0) TextPage_Apply(doc, {.serialStyle = item});
}

// Direction 0 counts up and 1 counts down, as the serial tab's two radios show in
// TextPage_OnModeChosen.
void TextPage_OnDirectionClicked(LabelDocument& doc, PropertyForm&, int direction) { TextPage_Apply(doc, {.direction = direction}); }

void TextPage_OnStepChanged(LabelDocument& doc, PropertyForm& form) {
  // The number is passed on as read; replacing a step of 0 by 1 happens only when the serial mode
  // is entered.
  if (!Updating()) TextPage_Apply(doc, {.step = Form_Whole(form, "高级文字_增减量框")});
}

void TextPage_OnThresholdClicked(LabelDocument& doc, PropertyForm& form) {
  const bool on = form.IsChecked(kThresholdCheck);
  form.SetEnabled(kThresholdBox, on);
  // The box's number is stored together with the switch, so the record holds the threshold the
  // user sees, even if the box was never edited.
  TextPage_Apply(doc, {.thresholdOn = on, .threshold = Form_Whole(form, kThresholdBox)});
}

void TextPage_OnThresholdChanged(LabelDocument& doc, PropertyForm& form) {
  if (!Updating()) TextPage_Apply(doc, {.threshold = Form_Whole(form, kThresholdBox)});
}

void TextPage_OnDateStyleChosen(LabelDocument& doc, PropertyForm& form) {
  const int item = form.Selection("日期样式组合框");
  // The date code is the position in the sample list that TextPage_OnModeChosen fills, so the
  // order of the samples must stay in step with the codes.
  if (item >= 0) TextPage_Apply(doc, {.dateCode = item});
}

void TextPage_OnTimeStyleChosen(LabelDocument& doc, PropertyForm& form) {
  const int item = form.Selection("时间样式组合框");
  if (item >= 0) TextPage_Apply(doc, {.timeCode = item});
}

void TextPage_OnOffsetSpin(PropertyForm& form, bool date, int direction) {
  const char* box = date ? "高级文字_日期增减" : "高级文字_时间增减";
  // Only the box is rewritten here; TextPage_OnOffsetChanged does the storing. The direction is
  // added as it is, so callers pass 1 or -1: 5 with -1 gives 4. Adding in double keeps the largest
  // 32-bit number from overflowing.
  form.SetText(box, Number_Text(double(Form_Whole(form, box)) + direction));
}

void TextPage_OnOffsetChanged(LabelDocument& doc, PropertyForm& form, bool date) {
  if (Updating()) return;
  if (date) TextPage_Apply(doc, {.dayOffset = Form_Whole(form, "高级文字_日期增减")});
  else TextPage_Apply(doc, {.minuteOffset = Form_Whole(form, "高级文字_时间增减")});
}

void TextPage_OnPromptChanged(LabelDocument& doc, PropertyForm& form) {
  if (!Updating()) TextPage_Apply(doc, {.prompt = form.GetText("高级文字_提示说明文字框")});
}

void TextPage_OnLengthLimitChanged(LabelDocument& doc, PropertyForm& form) {
  if (!Updating()) TextPage_Apply(doc, {.lengthLimit = Form_Whole(form, "高级文字_限制长度文字框")});
}

void TextPage_OnSpacingEnter(LabelDocument& doc, PropertyForm& form) {
  const double typed = Form_Number(form, kSpacingBox);
  EditText(doc, [&](TextSettings& t) {
    // A difference of up to 1e-7 counts as equal, so Enter on an unedited box records nothing.
    if (std::fabs(typed - t.spacing) <= 1e-7) return false;
    t.spacing = Form_Whole(form, kSpacingBox);
    return true;
  });
}

void TextPage_OnSpacingSpin(LabelDocument& doc, PropertyForm& form, int direction) {
  // Every direction other than 1 steps down. The new text is then stored by calling the Enter
  // handler directly, unlike the offset boxes, which wait for their change handler.
  form.SetText(kSpacingBox, Number_Text(Form_Number(form, kSpacingBox) + (direction == 1 ? 1 : -1)));
  TextPage_OnSpacingEnter(doc, form);
}

void TextPage_OnRightToLeftClicked(LabelDocument& doc, PropertyForm& form) {
  if (Updating()) return;
  const bool on = form.IsChecked("高级文字_右排列选择框");
  // std::exchange stores the new state and returns the old one, so the comparison tells whether
  // the click changed the record.
  EditText(doc, [&](TextSettings& t) { return std::exchange(t.rightToLeft, on) != on; });
}

void TextPage_OnAsPictureClicked(LabelDocument& doc, PropertyForm& form) {
  const bool on = form.IsChecked("高级文字_图片方式选择框");
  EditText(doc, [&](TextSettings& t) { return std::exchange(t.asPicture, on) != on; });
}

void TextPage_OnSegmentsClicked(LabelDocument& doc, PropertyForm& form, bool serial) {
  const Segments& n = serial ? kSerialSegments : kFieldSegments;
  const bool on = form.IsChecked(n.check);
  form.SetVisible(n.group, on);
  // Switched off, the record's separator and rule become empty, but the boxes keep their text;
  // switching on again reads it back from them.
  const Text separator = on ? form.GetText(n.separator) : Text();
  const Text rule = on ? form.GetText(n.rule) : Text();
  EditText(doc, [&](TextSettings& t) {
    bool changed = false;
    bool& segmented = serial ? t.serial.segmented : t.link.segmented;
    // The values are wrapped in optionals explicitly because Take deduces its type from both
    // arguments and a plain bool or Text would not match.
    Take(std::optional<bool>(on), segmented, changed);
    Take(std::optional<Text>(separator), serial ? t.serial.separator : t.link.separator, changed);
    Take(std::optional<Text>(rule), serial ? t.serial.rule : t.link.rule, changed);
    return changed;
  });
}

void TextPage_OnSegmentTextChanged(LabelDocument& doc, PropertyForm& form, bool serial) {
  if (Updating()) return;
  const Segments& n = serial ? kSerialSegments : kFieldSegments;
  const Text separator = form.GetText(n.separator), rule = form.GetText(n.rule);
  EditText(doc, [&](TextSettings& t) {
    bool changed = false;
    Take(std::optional<Text>(separator), serial ? t.serial.separator : t.link.separator, changed);
    Take(std::optional<Text>(rule), serial ? t.serial.rule : t.link.rule, changed);
    return changed;
  });
}

// The tabs and sample lists follow the mode even without a current text object; only the later
// part needs one. Boxes are filled before the record is edited, so that the page and the record
// end with the same values.
void TextPage_OnModeChosen(LabelDocument& doc, PropertyForm& form, int mode) {
  // Guards the index into kModeTab, which has six entries.
  if (mode < 0 || mode > 5) return;
  if (kModeTab[mode] < 0) {
    form.SetVisible(kModeTabs, false);
  } else {
    form.SetVisible(kModeTabs, true);
    form.ShowPageOf(kModeTabs, kModeTab[mode]);
  }
  if (mode == kTextDate || mode == kTextTime) {
    // The guard lives to the end of this block and covers refilling the list and selecting in it.
    // The selected items, 0 for date and 1 for time, must equal the codes stored further down.
    UpdatingControls updating;
    const bool date = mode == kTextDate;
    form.SetItems(date ? "日期样式组合框" : "时间样式组合框", date ? DateFormat_Samples() : TimeFormat_Samples());
    form.Select(date ? "日期样式组合框" : "时间样式组合框", date ? 0 : 1);
  }
  const LabelObject* current = Objects_At(doc, doc.currentObjectIndex);
  if (!current || current->body.kind != kKindText) return;
  const TextSettings& stored = current->body.text();
  // Clicking serial again on a serial object keeps its settings and edits nothing. Choosing the
  // field mode again, by contrast, clears the binding.
  if (mode == kTextSerial && stored.sourceMode == kTextSerial) return;
  if (mode == kTextField) {
    form.Select(kSourceCombo, 0);
    ClearFieldChoice(form);
  }
  if (mode == kTextSerial) {
    // The serial tab shows the record's settings; a threshold of 2 or less shows and stores 2.
    UpdatingControls updating;
    const SerialSpec& s = stored.serial;
    // A style outside the combo's items leaves the selection as it is instead of selecting a
    // missing item.
    if (s.style >= 0 && s.style < form.ItemCount("高级文字_流水样式组合框")) form.Select("高级文字_流水样式组合框", s.style);
    form.SetChecked("高级文字_递增单选框", s.direction == 0);
    form.SetChecked("高级文字_递减单选框", s.direction == 1);
    // A step of 0 is shown as 1, the same value the edit below stores.
    form.SetText("高级文字_增减量框", Number_Text(s.step == 0 ? 1 : s.step));
    form.SetChecked(kThresholdCheck, s.thresholdOn);
    form.SetText(kThresholdBox, Number_Text(s.threshold > 2 ? s.threshold : 2));
    form.SetEnabled(kThresholdBox, s.thresholdOn);
  }
  if (mode == kTextDate || mode == kTextTime) {
    UpdatingControls updating;
    form.SetText(mode == kTextDate ? "高级文字_日期增减" : "高级文字_时间增减",
                 Number_Text(mode == kTextDate ? stored.date.dayOffset : stored.time.minuteOffset));
  }
  // Head and tail are taken from the boxes in every mode; prompt and length limit are stored only
  // for input at print time.
  const Text head = form.GetText("高级文字_首部文字框"), tail = form.GetText("高级文字_尾部文字框");
  const Text prompt = form.GetText("高级文字_提示说明文字框");
  const std::int32_t limit = Form_Whole(form, "高级文字_限制长度文字框");
  EditText(doc, [&](TextSettings& t) {
    // The copy allows one comparison at the end instead of a flag for each field. Choosing fixed
    // text on an object that already is fixed, with the same head and tail, returns false and
    // records nothing.
    const TextSettings before = t;
    t.sourceMode = mode;
    switch (mode) {
      case kTextField:  // a binding is cleared: it stays empty until a field is chosen
        t.link.sourceName.clear();
        t.link.fieldName.clear();
        t.link.fieldIndex = 0;
        t.link.segmented = false;
        break;
      case kTextSerial:
        if (t.serial.threshold <= 2) t.serial.threshold = 2;
        if (t.serial.step == 0) t.serial.step = 1;
        break;
      // Entering the mode resets the style to the item selected above, but the day offset of the
      // record is kept.
      case kTextDate: t.date.code = 0; break;
      case kTextTime: t.time.code = 1; break;
      case kTextPrintInput:
        t.printInput.prompt = prompt;
        t.printInput.maxLength = limit;
        break;
      default: break;
    }
    t.head = head;
    t.tail = tail;
    return !(t == before);
  });
}

void TextPage_OnSourceChosen(LabelDocument& doc, PropertyForm& form) {
  if (!Objects_At(doc, doc.currentObjectIndex)) return;
  if (SourceCombo_FillFields(doc, form, kSourceCombo, kFieldCombo)) {
    form.SetEnabled(kFieldSegments.check, true);
    return;  // the binding changes when a field is chosen
  }
  ClearFieldChoice(form);
  EditText(doc, [](TextSettings& t) {
    // An object without a bound source is left alone and keeps its mode; only dropping a real
    // binding turns it back into fixed text.
    if (t.link.sourceName.empty()) return false;
    t.sourceMode = kTextFixed;
    t.link.sourceName.clear();
    t.link.fieldName.clear();
    t.link.fieldIndex = 0;
    t.link.segmented = false;
    return true;
  });
}

bool SourceCombo_FillFields(LabelDocument& doc, PropertyForm& form, const char* sourceCombo, const char* fieldCombo) {
  // Covers both item 0, which stands for no connection, and a combo without a selection.
  if (form.Selection(sourceCombo) <= 0) return false;
  List<Text> fields;
  DataBind_FieldItems(doc, form.GetText(sourceCombo), fields);
  form.SetItems(fieldCombo, fields);
  // With nothing selected, TextPage_OnFieldChosen returns early, so filling the list cannot bind
  // the first field by itself.
  form.Select(fieldCombo, -1);
  return true;
}

std::int32_t Binding_FieldIndex(LabelDocument& doc, const Text& sourceName, int position, std::int32_t keep) {
  const int source = DataBind_FindSource(doc, sourceName);
  // Sources and fields are counted from 1 here while combo positions start at 0: position 0 asks
  // for entry 1. A source result below 1 means not found.
  return source >= 1 ? DataBind_FieldIndex(doc, source, position + 1) : keep;
}

void TextPage_OnFieldChosen(LabelDocument& doc, PropertyForm& form) {
  const int position = form.Selection(kFieldCombo);
  if (!Objects_At(doc, doc.currentObjectIndex) || position < 0) return;
  const Text source = form.Selection(kSourceCombo) > 0 ? form.GetText(kSourceCombo) : Text();
  const Text field = form.GetText(kFieldCombo);
  EditText(doc, [&](TextSettings& t) {
    const TextSettings before = t;
    // The mode is set again because choosing no connection may have made the object fixed text in
    // the meantime.
    t.sourceMode = kTextField;
    t.link.sourceName = source;
    t.link.fieldName = field;
    // The old index is passed as the fallback, so it survives when the source name is not found.
    t.link.fieldIndex = Binding_FieldIndex(doc, source, position, t.link.fieldIndex);
    return !(t == before);
  });
}

// Edits the whole object rather than going through EditText, because the box's points must turn
// together with the text setting.
void TextPage_ApplyRotation(LabelDocument& doc, PropertyForm& form) {
  const int rotation = form.IsChecked("高级文字0单选框")    ? 0
                       : form.IsChecked("高级文字90单选框")  ? 90
                       : form.IsChecked("高级文字180单选框") ? 180
                                                            : 270;
  EditStep_Current(doc, EditPath::kPage, [&](LabelObject& o) {
    if (o.body.kind != kKindText) return false;
    const int r = o.body.text().rotation;
    const bool upright = rotation == 90 || rotation == 270;
    // True when the text keeps lying level or standing upright. From 0 to 180 the box stays as it
    // is; from 0 to 90 its width and height must change places.
    const bool same = (upright && (r == 90 || r == 270)) || (!upright && (r == 0 || r == 180));
    if (r == rotation) return false;
    // Both points are dereferenced without a test, so a text object must own its two box points
    // before it can be rotated.
    if (!same) Box_TurnQuarter(*o.body.points.At(1), *o.body.points.At(2));
    o.body.text().rotation = rotation;
    return true;
  });
}

void NumberBox_Wrap(PropertyForm& form, const char* box, int direction, std::int32_t lo, std::int32_t hi) {
  const std::int64_t n = Form_Whole(form, box);
  // The 64-bit sum cannot overflow at the ends of the 32-bit range. With limits 0 and 9, up from 9
  // gives 0 and down from 0 gives 9; a typed 50 stepped up is also outside and gives 0.
  std::int64_t next = direction == 1 ? n + 1 : n - 1;
  if (next < lo || next > hi) next = direction == 1 ? lo : hi;
  form.SetText(box, Number_Text(double(next)));
  form.Focus(box);
}

}  // namespace kv
