#include "printjob/print_input.h"

#include "model/data_links.h"
#include "model/global_state.h"
#include "model/label_object.h"

namespace kv {

PrintInputSpec* PrintInput_FieldOf(LabelObject& object) {
  if (DataBind_DataOf(object) != ObjectData::kPrintInput) return nullptr;
  PrintInputSpec* field = nullptr;
  Body_WithOwnRecord(object.body, [&field](auto& record) {
    if constexpr (requires { record.printInput; }) field = &record.printInput;
  });
  return field;
}

bool PrintInput_CollectObjects(LabelDocument& doc) {
  GlobalState& s = state();
  s.printInputPrompts.Clear();
  s.printInputMaxLengths.Clear();
  for (LabelObject& o : doc.labelObjects) {
    if (const PrintInputSpec* f = PrintInput_FieldOf(o)) {
      s.printInputPrompts.Append(f->prompt);
      s.printInputMaxLengths.Append(f->maxLength);
    }
  }
  return !s.printInputPrompts.Empty();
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
