// The working copy through which the data source windows edit a source, and
// the one rule by which a window's OK stores it into the current data source
// object.
#pragma once

#include "model/data_source_settings.h"
#include "model/label_document.h"

namespace kv {

// The program's one working copy (state().dataSourceWorkingCopy).
DataSourceSettings& Data_WorkingSettings();

// Stores the working copy into the current object (a data source object):
// its kind, the record of that kind, the field names and the record count.
// The object's records of the other kinds stay as they were, so settings a
// window left in the working copy for another source (a server password)
// never travel into this one. false when the current object is not a data
// source.
bool DataSource_StoreWorkingCopy(LabelDocument& doc);

// Sets the current data source object's kind to 0 and nothing else.
bool DataSource_Disconnect(LabelDocument& doc);

// Replaces the working copy by an empty record (a new data source object).
void DataSourceSettings_Reset();

// Copies the record of `kind` from one settings record into another.
void DataSource_CopyKindRecord(const DataSourceSettings& from, DataSourceSettings& to, int kind);

}  // namespace kv
