/*
 * Reads and writes the typed-value records inside a label's objects. Prompts, lengths and values
 * carry no object id: they match by position alone, so the label's objects and their data modes
 * must stay unchanged between collecting and applying.
 */
#include "printjob/print_input.h"

#include "model/data_links.h"
#include "model/label_object.h"
#include "printjob/print_run.h"

namespace kv {

PrintInputSpec* PrintInput_FieldOf(LabelObject& object) {
  if (DataBind_DataOf(object) != ObjectData::kPrintInput) return nullptr;
  PrintInputSpec* field = nullptr;
  Body_WithOwnRecord(object.body, [&field](auto& record) {
    // The generic lambda must compile for record types without a printInput member too; those
    // leave field null.
    if constexpr (requires { record.printInput; }) field = &record.printInput;
  });
  return field;
}

bool PrintInput_CollectObjects(PrintRun& run, LabelDocument& doc) {
  // Cleared first so that a second call on the same run does not append the prompts twice.
  run.inputPrompts.Clear();
  run.inputMaxLengths.Clear();
  for (LabelObject& o : doc.labelObjects) {
    if (const PrintInputSpec* f = PrintInput_FieldOf(o)) {
      run.inputPrompts.Append(f->prompt);
      run.inputMaxLengths.Append(f->maxLength);
    }
  }
  return !run.inputPrompts.Empty();
}

std::vector<Text> InputPrint_CurrentValues(LabelDocument& doc) {
  std::vector<Text> values;
  for (LabelObject& o : doc.labelObjects) {
    if (const PrintInputSpec* f = PrintInput_FieldOf(o)) values.push_back(f->value);
  }
  return values;
}

void InputPrint_ApplyValues(LabelDocument& doc, const std::vector<Text>& values) {
  std::size_t k = 0;
  for (LabelObject& o : doc.labelObjects) {
    if (PrintInputSpec* f = PrintInput_FieldOf(o)) {
      // With three typed objects and two values, the third is emptied rather than keeping its old
      // text; surplus values are ignored.
      f->value = k < values.size() ? values[k] : Text();
      ++k;
    }
  }
}

void InputPrint_ClearValues(LabelDocument& doc) {
  for (LabelObject& o : doc.labelObjects) {
    if (PrintInputSpec* f = PrintInput_FieldOf(o)) f->value.clear();
  }
}

}  // namespace kv
