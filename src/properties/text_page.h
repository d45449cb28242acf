// The editing side of the text object page (page 11, 高级文字): prefix and
// suffix, serial settings, date and time offsets, print-time input, spacing,
// arrangement, the data modes with the source and field choice, and the
// four rotation radios that turn the object's box.
#pragma once

#include <optional>

#include "properties/property_form.h"
#include "model/label_document.h"

namespace kv {

// Any subset of the page's values; each given one that differs from the
// record is stored, an unchanged one is skipped. One redraw and one undo
// snapshot when anything changed; 1 then, else 0.
struct TextPageValues {
  std::optional<Text> head{}, tail{};
  std::optional<std::int32_t> serialStyle{}, direction{}, step{};
  std::optional<std::int32_t> dateCode{}, timeCode{};
  std::optional<Text> prompt{};
  std::optional<std::int32_t> lengthLimit{};
  std::optional<bool> thresholdOn{};
  std::optional<std::int32_t> threshold{}, dayOffset{}, minuteOffset{};
};
int TextPage_Apply(LabelDocument& doc, const TextPageValues& values);

// The handlers of the page's controls.
void TextPage_OnHeadChanged(LabelDocument& doc, PropertyForm& form);
void TextPage_OnTailChanged(LabelDocument& doc, PropertyForm& form);
void TextPage_OnSerialStyleChosen(LabelDocument& doc, PropertyForm& form);
void TextPage_OnDirectionClicked(LabelDocument& doc, PropertyForm& form, int direction);
void TextPage_OnStepChanged(LabelDocument& doc, PropertyForm& form);
void TextPage_OnThresholdClicked(LabelDocument& doc, PropertyForm& form);
void TextPage_OnThresholdChanged(LabelDocument& doc, PropertyForm& form);
void TextPage_OnDateStyleChosen(LabelDocument& doc, PropertyForm& form);
void TextPage_OnTimeStyleChosen(LabelDocument& doc, PropertyForm& form);
// The date and time offset boxes: a spin button adds its value (no bound),
// a text change stores the box's whole number.
void TextPage_OnOffsetSpin(PropertyForm& form, bool date, int direction);
void TextPage_OnOffsetChanged(LabelDocument& doc, PropertyForm& form, bool date);
void TextPage_OnPromptChanged(LabelDocument& doc, PropertyForm& form);
void TextPage_OnLengthLimitChanged(LabelDocument& doc, PropertyForm& form);
// 高级字间距框: Enter stores a spacing that differs; a spin button steps it by one.
void TextPage_OnSpacingEnter(LabelDocument& doc, PropertyForm& form);
void TextPage_OnSpacingSpin(LabelDocument& doc, PropertyForm& form, int direction);
void TextPage_OnRightToLeftClicked(LabelDocument& doc, PropertyForm& form);
void TextPage_OnAsPictureClicked(LabelDocument& doc, PropertyForm& form);
// The two segmentation check boxes and their boxes: serial false is the field's.
void TextPage_OnSegmentsClicked(LabelDocument& doc, PropertyForm& form, bool serial);
void TextPage_OnSegmentTextChanged(LabelDocument& doc, PropertyForm& form, bool serial);
// The data mode radios, 0 fixed .. 5 typed at print time.
void TextPage_OnModeChosen(LabelDocument& doc, PropertyForm& form, int mode);
void TextPage_OnSourceChosen(LabelDocument& doc, PropertyForm& form);
void TextPage_OnFieldChosen(LabelDocument& doc, PropertyForm& form);
// The four rotation radios: the checked one is stored; turning between
// level and upright turns the box a quarter about its centre.
void TextPage_ApplyRotation(LabelDocument& doc, PropertyForm& form);

// The automatic spin buttons of a whole-number box: up gives n + 1 within
// lo..hi, else lo; down n - 1, else hi. The box then takes the focus.
void NumberBox_Wrap(PropertyForm& form, const char* box, int direction, std::int32_t lo, std::int32_t hi);

// A source chosen in a source combo (an item after "＠不连接") fills the
// field combo with its fields, none selected; false for item 0.
bool SourceCombo_FillFields(LabelDocument& doc, PropertyForm& form, const char* sourceCombo, const char* fieldCombo);

// The field index a choice of entry position (from 0) of a source's field
// combo gives; keep when no data source has that name.
std::int32_t Binding_FieldIndex(LabelDocument& doc, const Text& sourceName, int position, std::int32_t keep);

}  // namespace kv
