// Print-time values of bound objects. The data layer answers
// PrintData_ReadField through the installed source; the job gathers the
// values of a record into the engine's list, which PrintValues_Get reads.
// The value rule turns a fetched value into what the drawer does next.
#pragma once

#include "model/global_state.h"
#include "model/print_value.h"

namespace kv {

// The data layer's field reader.
class PrintDataSource {
 public:
  virtual ~PrintDataSource() = default;
  // The value of object index's bound field for a record number (1-based);
  // copies is the copies record when the quantity field is asked for.
  virtual PrintValue ReadField(int objectIndex, int record, const CopiesSettings* copies, int flag) = 0;
  // Closes the connections the reads of the last job opened.
  virtual void CloseAll() {}
};

// Installs the reader (nullptr: none; every field then reads NoRecordMarker).
void PrintData_SetSource(PrintDataSource* source);
PrintDataSource* PrintData_Source();
PrintValue PrintData_ReadField(int objectIndex, int record, const CopiesSettings* copies, int flag);

// Entry index (1-based) of the current record's values; an empty value
// beyond the list.
PrintValue PrintValues_Get(int index);

// The first page-header object merged from another label file, 0 for none.
int Header_ObjectIndex();

// What a drawer does with a fetched value.
enum class ValueStep { kDraw, kSkip, kStop };
// Abort stops, NoRecord skips, an empty value skips when emptySkips (the
// barcodes); anything else draws.
ValueStep PrintValue_Step(const PrintValue& value, bool emptySkips);

}  // namespace kv
