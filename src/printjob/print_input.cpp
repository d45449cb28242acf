#include "printjob/print_input.h"

#include "model/global_state.h"
#include "model/label_object.h"

namespace kv {

PrintInputSpec* PrintInput_FieldOf(LabelObject& object) {
  LabelObjectBody& b = object.body;
  switch (b.kind) {
    case kKindText: return b.text().sourceMode == kTextPrintInput ? &b.text().printInput : nullptr;
    case kKindParagraph: return b.paragraph().dataMode == kParagraphPrintInput ? &b.paragraph().printInput : nullptr;
    case kKindBarcode: return b.barcode().dataKind == kBarcodePrintInput ? &b.barcode().printInput : nullptr;
    case kKindBarcode2D: return b.barcode2D().dataKind == kBarcodePrintInput ? &b.barcode2D().printInput : nullptr;
    default: return nullptr;
  }
}

bool PrintInput_CollectObjects() {
  GlobalState& s = state();
  s.printInputPrompts.Clear();
  s.printInputMaxLengths.Clear();
  for (LabelObject& o : s.labelObjects) {
    if (const PrintInputSpec* f = PrintInput_FieldOf(o)) {
      s.printInputPrompts.Append(f->prompt);
      s.printInputMaxLengths.Append(f->maxLength);
    }
  }
  return !s.printInputPrompts.Empty();
}

std::vector<Text> InputPrint_CurrentValues() {
  std::vector<Text> values;
  for (LabelObject& o : state().labelObjects) {
    if (const PrintInputSpec* f = PrintInput_FieldOf(o)) values.push_back(f->value);
  }
  return values;
}

void InputPrint_ApplyValues(const std::vector<Text>& values) {
  std::size_t k = 0;
  for (LabelObject& o : state().labelObjects) {
    if (PrintInputSpec* f = PrintInput_FieldOf(o)) {
      f->value = k < values.size() ? values[k] : Text();
      ++k;
    }
  }
}

void InputPrint_ClearValues() {
  for (LabelObject& o : state().labelObjects) {
    if (PrintInputSpec* f = PrintInput_FieldOf(o)) f->value.clear();
  }
}

}  // namespace kv
