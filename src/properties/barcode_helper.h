// The character input helper 条码字符辅助输入 without its widgets: what its data
// box accepts per symbology, the check digit it shows while the operator
// types, how it splits an object's data on opening, and its OK, which hands
// the finished data to the barcode page's type change.
#pragma once

#include "model/global_state.h"
#include "properties/property_form.h"

namespace kv {

// The data box's rules and the check digit box of a symbology.
struct HelperRules {
  PropertyForm::EditRules data;
  int addOnLimit = 0;        // the add-on box's limit (EAN/UPC with an add-on)
  bool checkTicked = false;  // the check digit is not optional: ticked, disabled
  bool checkEnabled = false; // the operator chooses
};
HelperRules BarcodeHelper_Rules(int code);

// The window's boxes as it opens on an object.
struct HelperEntry {
  Text data;
  Text addOn;
  int addOnLimit = 0;
  bool checkDigit = false;
};
HelperEntry BarcodeHelper_Open(const BarcodeSettings& settings);

// The check digit shown while typing ("" none); combined is prefix + data + suffix
// when the object adds characters.
Text BarcodeHelper_CheckDigit(int code, const Text& data, const Text& combined, bool ticked);

// OK: tests the entry (a message and false when it fails) and, when it
// passes, selects the symbology on the page, takes the check digit choice
// and runs the type change with the finished data.
bool BarcodeHelper_Ok(PropertyForm& form, int code, const HelperEntry& entry, const Text& checkText,
                      int dataLimit);

}  // namespace kv
