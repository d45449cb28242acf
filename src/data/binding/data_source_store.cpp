/*
 * Moves data source settings between one program-wide working copy and the label's current object.
 * Edits go into the working copy, and storing it writes them to the object at
 * doc.currentObjectIndex, so that index must point at the intended source by then. Storing and
 * disconnecting change nothing and return false when the current object is missing or is not a
 * data source.
 */
#include "data/binding/data_source_store.h"

#include "model/global_state.h"
#include "model/label_object.h"

namespace kv {

namespace {

DataSourceSettings* CurrentSourceSettings(LabelDocument& doc) {
  LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (!o || o->body.kind != kKindDataSource) return nullptr;
  return &o->body.dataSource();
}

}  // namespace

DataSourceSettings& Data_WorkingSettings() { return state().dataSourceWorkingCopy; }

void DataSource_CopyKindRecord(const DataSourceSettings& from, DataSourceSettings& to, int kind) {
  switch (kind) {
    case kSourceText: to.text = from.text; break;
    case kSourceExcel: to.excel = from.excel; break;
    case kSourceAccess: to.access = from.access; break;
    case kSourceMySql: to.mysql = from.mysql; break;
    case kSourceSqlServer: to.sqlServer = from.sqlServer; break;
    case kSourceEdb: to.edb = from.edb; break;
    case kSourceDbf: to.dbf = from.dbf; break;
    case kSourceOracle: to.oracle = from.oracle; break;
    case kSourceSqlite: to.sqlite = from.sqlite; break;
    case kSourceDb2: to.db2 = from.db2; break;
    case kSourceCustom: to.custom = from.custom; break;
    // Kind 0 and unknown kinds have no record, so nothing is copied.
    default: break;
  }
}

bool DataSource_StoreWorkingCopy(LabelDocument& doc) {
  DataSourceSettings* target = CurrentSourceSettings(doc);
  if (!target) return false;
  const DataSourceSettings& working = Data_WorkingSettings();
  target->kind = working.kind;
  // Only the record of the working copy's kind is taken, as assigning the whole struct would also
  // carry over the records of other kinds.
  DataSource_CopyKindRecord(working, *target, working.kind);
  target->fieldNames = working.fieldNames;
  target->recordCount = working.recordCount;
  return true;
}

bool DataSource_Disconnect(LabelDocument& doc) {
  DataSourceSettings* target = CurrentSourceSettings(doc);
  if (!target) return false;
  target->kind = kSourceNone;
  return true;
}

void DataSourceSettings_Reset() { Data_WorkingSettings() = DataSourceSettings{}; }

}  // namespace kv
