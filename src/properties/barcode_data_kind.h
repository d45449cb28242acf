// The data-kind section of the barcode pages: four radio buttons (fixed data,
// a data source field, a serial counter, typed at print time) and a tab
// control with the settings of the three variable kinds. The linear and the
// two-dimensional barcode pages host the same section over their own
// controls and their own record; the section edits the object's data kind,
// DataLink, SerialSpec and PrintInputSpec in place.
#pragma once

#include "properties/property_form.h"
#include "model/label_document.h"

namespace kv {

// The controls of one page's section, by role.
struct DataKindNames {
  const char* fixedRadio;
  const char* fieldRadio;
  const char* serialRadio;
  const char* inputRadio;
  const char* tabs;  // tab 0 数据库, 1 打印时输入, 2 流水条码
  const char* sourceCombo;
  const char* fieldCombo;
  const char* prompt;
  const char* length;
  const char* style;
  const char* up;
  const char* down;
  const char* step;
  const char* thresholdCheck;
  const char* threshold;
};

// The object's fields the section edits; all null when the object is not of
// the section's kind.
struct DataKindFields {
  std::int32_t* dataKind = nullptr;
  DataLink* link = nullptr;
  SerialSpec* serial = nullptr;
  PrintInputSpec* printInput = nullptr;
  explicit operator bool() const { return dataKind != nullptr; }
};

// One page's section: its controls, the object kind it edits and where that
// kind keeps the fields.
struct DataKindSection {
  const DataKindNames* names;
  int objectKind;
  DataKindFields (*fields)(LabelObject& object);
  // The print-input radio sets the length box by the symbology first (linear
  // page); nullptr for none.
  void (*lengthRule)(PropertyForm& form);
  // True when the object's symbology counts in decimal only (the style combo
  // goes back to item 0 with a warning); nullptr for none.
  bool (*decimalOnly)(const LabelObject& object);
};

// The controls of the linear page (条码_...) and of the two-dimensional page (二维_...).
extern const DataKindNames kLinearDataKindNames;
extern const DataKindNames kTwoDDataKindNames;

// The six serial styles of the style combos.
extern const std::array<const char*, 6> kSerialStyleNames;

// Fills the section from the object's values (runs with updatingControls set).
void DataKindSection_Show(LabelDocument& doc, PropertyForm& form, const DataKindSection& section, std::int32_t dataKind,
                          const DataLink& link, const SerialSpec& serial, const PrintInputSpec& printInput);

// The control events. Each changes the current object when it is of the
// section's kind and the edit guard lets a page change it; a change that
// stores something records one undo snapshot.
void DataKindSection_OnFixed(LabelDocument& doc, PropertyForm& form, const DataKindSection& section);
void DataKindSection_OnField(LabelDocument& doc, PropertyForm& form, const DataKindSection& section);
void DataKindSection_OnSerial(LabelDocument& doc, PropertyForm& form, const DataKindSection& section);
void DataKindSection_OnInput(LabelDocument& doc, PropertyForm& form, const DataKindSection& section);
void DataKindSection_OnSourceChosen(LabelDocument& doc, PropertyForm& form, const DataKindSection& section);
void DataKindSection_OnFieldChosen(LabelDocument& doc, PropertyForm& form, const DataKindSection& section);
void DataKindSection_OnStyleChosen(LabelDocument& doc, PropertyForm& form, const DataKindSection& section);
void DataKindSection_OnDirection(LabelDocument& doc, PropertyForm& form, const DataKindSection& section, int direction);
// The step, prompt, length and threshold boxes' text changed (nothing while
// updatingControls is set).
void DataKindSection_OnBoxChanged(LabelDocument& doc, PropertyForm& form, const DataKindSection& section, const char* box);
void DataKindSection_OnThresholdClicked(LabelDocument& doc, PropertyForm& form, const DataKindSection& section);

}  // namespace kv
