// Record counting: how many records every data source object of the label
// can print, stored in its recordCount and, source after source, in the
// print quantity (the last source decides). Each count opens and closes its
// own connection; failures count 0 without a message. The result tells the
// first failure the caller must name: a data file that exists but could not
// be read (too large or damaged), a statement refused, timed out or with too
// large a result, or a stop request that ended a count.
#pragma once

#include "data/access/backend.h"
#include "model/common_records.h"
#include "model/data_source_settings.h"
#include "model/label_document.h"

namespace kv {

struct CountFailure {
  // What failed (kFailed): the data file that exists but is unreadable, a
  // line of it holding a field longer than a label uses, the connection, or
  // the statement itself.
  enum class Part { kFile, kLongField, kConnection, kStatement };
  BackendFailure why = BackendFailure::kNone;
  Text source;  // the data source object's caption
  Text file;    // the data file's name (kFile, kLongField)
  Text detail;  // the engine's words for a refusal or a failure
  Part part = Part::kFile;
};

// The data file of a file kind as stored ("" for servers and custom texts).
Text DataSource_FileOf(const DataSourceSettings& settings);

// What a failed read of a source's records says (GBK); "" for no failure,
// a stop, or a failure that is no data file's.
Text SourceFailure_Message(const CountFailure& failure);

struct SourceConnection;

// intoJob: the sources are counted into the job's connection table
// (PrintData_ResetConnections built it), whose entries keep their records
// for the print.
CountFailure DataSources_CountRecords(LabelDocument& doc, bool intoJob = false);
// The count of one source's records: a range from its two numbers (never
// below 0, the source not opened), a statement or the whole source by the
// kind's count query; with a job's entry, an ADO, MySQL or SQLite source's
// records are run once and kept in it for the print. *failure (when given)
// says why a count failed.
int DataSource_CountRecords(LabelDocument& doc, const DataSourceSettings& settings, CountFailure* failure = nullptr,
                            SourceConnection* entry = nullptr);

}  // namespace kv
