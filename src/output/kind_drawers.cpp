#include "output/kind_drawers.h"

namespace kv {

FontSpec DefaultFont() { return FontSpec{}; }

int OutputFrame::Record() const {
  const PrintEngineState& e = state().printEngine;
  return IsWholeLabel() ? e.currentRecord : e.headerRecord;
}

PrintValue Frame_FetchValue(const OutputFrame& frame) {
  if (frame.IsWholeLabel()) return PrintValues_Get(frame.index);
  return PrintData_ReadField(frame.index, state().printEngine.headerRecord, nullptr, 0);
}

ValueStep Output_DrawObject(OutputFrame&) { return ValueStep::kDraw; }

}  // namespace kv
