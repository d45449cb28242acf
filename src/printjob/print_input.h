// Values typed at print time: the objects whose content the operator types
// when a job starts (text mode 5, barcode and 2-D barcode mode 3, paragraph
// mode 2), their prompts and lengths, and the values the input window
// writes into them.
#pragma once

#include <vector>

#include "model/common_records.h"
#include "model/label_document.h"

namespace kv {

struct LabelObject;
struct PrintRun;

// The typed-value record of an object typed at print time, else nullptr.
PrintInputSpec* PrintInput_FieldOf(LabelObject& object);

// Refills the run's inputPrompts and inputMaxLengths from every typed
// object in object order (hidden and non-printing ones too); 1 when any.
bool PrintInput_CollectObjects(PrintRun& run, LabelDocument& doc);

// The objects' current values, in object order.
std::vector<Text> InputPrint_CurrentValues(LabelDocument& doc);
// The k-th typed object gets the k-th value (missing values give "").
void InputPrint_ApplyValues(LabelDocument& doc, const std::vector<Text>& values);
// Every typed object's value becomes empty.
void InputPrint_ClearValues(LabelDocument& doc);

}  // namespace kv
