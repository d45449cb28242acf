#include "output/print_data.h"

namespace kv {

namespace {
PrintDataSource* g_source = nullptr;
}

void PrintData_SetSource(PrintDataSource* source) { g_source = source; }
PrintDataSource* PrintData_Source() { return g_source; }

PrintValue PrintData_ReadField(int objectIndex, int record, const CopiesSettings* copies, int flag) {
  if (!g_source) return PrintValue::NoRecordMarker();
  return g_source->ReadField(objectIndex, record, copies, flag);
}

PrintValue PrintValues_Get(int index) {
  const PrintValue* value = state().printEngine.recordValues.At(index);
  return value ? *value : PrintValue{};
}

int Header_ObjectIndex() { return state().printEngine.headerObjectIndex; }

ValueStep PrintValue_Step(const PrintValue& value, bool emptySkips) {
  if (value.IsAbort()) return ValueStep::kStop;
  if (value.IsNoRecord()) return ValueStep::kSkip;
  if (emptySkips && value.text.empty()) return ValueStep::kSkip;
  return ValueStep::kDraw;
}

}  // namespace kv
