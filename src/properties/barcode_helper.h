// The character input helper 条码字符辅助输入 without its widgets: what its data
// box accepts per symbology, the check digit it shows while the operator
// types, how it splits an object's data on opening, and its OK, which hands
// the finished data to the barcode page's type change.
#pragma once

#include <array>
#include <vector>

#include "properties/property_form.h"
#include "model/label_document.h"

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
  Text gs1Layout;
};
HelperEntry BarcodeHelper_Open(const BarcodeSettings& settings);

// The check digit shown while typing ("" none); combined is prefix + data + suffix
// when the object adds characters.
Text BarcodeHelper_CheckDigit(int code, const Text& data, const Text& combined, bool ticked);

// OK: tests the entry (a message and false when it fails) and, when it
// passes, selects the symbology on the page, takes the check digit choice
// and runs the type change with the finished data.
// For symbology 43 the entry's data and gs1Layout are the composed GS1 text
// and its group layout, which are stored with the type change.
bool BarcodeHelper_Ok(LabelDocument& doc, PropertyForm& form, int code, const HelperEntry& entry, const Text& checkText,
                      int dataLimit);

// GS1-128 Multi (symbology 43): up to six rows, each an application
// identifier chosen from the list and its data.
inline constexpr int kHelperGs1Rows = 6;

// The identifier list of the rows' combos (after their blank item): one
// line per identifier of the encoders' AI table, in its order, laid out as
// the identifier in 4 columns, a blank, the title in 34 columns, the length
// ("n" or "n-m").
const std::vector<Text>& BarcodeHelper_AiLines();
// The identifier of a line (its first 4 characters without trailing blanks)
// and the longest data it allows (m of "n-m").
Text BarcodeHelper_LineAi(const Text& line);
int BarcodeHelper_LineLimit(const Text& line);

// A row of the panel: combo item (0 the blank one, k the k-th line) and data.
struct HelperGs1Row {
  int item = 0;
  Text data;
};
using HelperGs1Rows = std::array<HelperGs1Row, kHelperGs1Rows>;

// The rows as the window opens: the data text split by the group layout
// ("a-d" items). An identifier the list lacks leaves its row blank; its
// data is skipped all the same, so the rows after it keep their own.
HelperGs1Rows BarcodeHelper_Gs1Open(const Text& data, const Text& layout);

// OK of the panel: every filled row's length is tested against its line;
// on a failure the message is shown and the failing row (0-based) returned.
// On success data and layout hold the composed text and group layout, and
// -1 is returned; all rows blank shows its message and returns 0.
int BarcodeHelper_Gs1Compose(const HelperGs1Rows& rows, Text& data, Text& layout);

}  // namespace kv
