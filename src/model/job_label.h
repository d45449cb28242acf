// The label an output job draws and what the job set for its labels: handed
// to the output engine with every label (output/label_context.h), so the
// drawers read the label they draw from their parameters. It refers to the
// records it was made from and lives no longer than the job.
#pragma once

#include <string>
#include <vector>

#include "model/label_document.h"
#include "model/label_object.h"
#include "model/label_page.h"
#include "model/list.h"
#include "model/print_settings.h"

namespace kv {

// Where a bound object's value comes from, found once for a job by the data
// layer: the source's name, the source object (0: none of that name), the
// source's entry in the job's connection table (0: none), the field's place.
struct FieldBinding {
  Text sourceName;
  int source = 0;
  int connection = 0;
  int fieldIndex = 0;
};

struct JobLabel {
  // The listed objects; a serial object notes its restart base in its own.
  List<LabelObject>& objects;
  const LabelPage& page;
  const PrintSettings& settings;
  // The folder (UTF-8) a linked picture's stored relative path resolves against.
  std::string folder{};
  // The first page-header object merged at the end of the list from another
  // label file; 0 when none is.
  int headerObjectIndex = 0;
  // The AI a 20-digit supervision code gets in front.
  Text supervisionAiText{};
  // The cell mark of the job: the first that is on.
  bool printBorder = false;
  bool printCutLines = false;
  bool printCutPoints = false;
  // The resolution the pixel driver converts with.
  int printerDpi = 0;
  // Where the job notes that the missing-picture message was shown (once a
  // job); none: it is shown every time. The message box's title.
  bool* pictureErrorShown = nullptr;
  Text messageTitle{};
  // The bound objects' fields by object index - 1 and the copies field, as
  // the job bound them before its first read (fieldsBound); unbound, each
  // read finds its own.
  std::vector<FieldBinding> fields{};
  FieldBinding copiesField{};
  bool fieldsBound = false;

  // The object at a 1-based index, or nullptr.
  LabelObject* Object(int index) const { return objects.At(index); }
};

// What a print run sets for the labels of every pass of its job (one lives
// in each PrintRun, printjob/print_run.h).
struct JobPassSettings {
  // The cell mark of the job (the first that is on wins, in this order).
  bool printBorder = false;
  bool printCutLines = false;
  bool printCutPoints = false;
  // The resolution the labels convert with in place of the label's (the
  // picture export's); 0: the label's (LabelDocument::printerDpi).
  int printerDpi = 0;
  bool pictureErrorShown = false;  // the missing-picture message was shown in this job
  Text supervisionAiText;          // the AI a 20-digit supervision code gets in front
};

// The label of a job as its owner hands it over: its records and the folder
// of its file (labelPath, UTF-8; empty for a label never saved). The print
// run sets the rest for each pass of the job (JobLabel_SetPass).
JobLabel JobLabel_Of(List<LabelObject>& objects, const LabelPage& page, const PrintSettings& settings,
                     const std::string& labelPath);

// What the run set for the labels of one pass into the job's label: the
// document's merged header object, the supervision AI, the cell mark, the
// resolution (the pass's, else the label's, else printerResolution, the
// printer's found at start-up), where the missing-picture message is noted,
// and the message title.
void JobLabel_SetPass(JobLabel& label, JobPassSettings& pass, const LabelDocument& doc, int printerResolution,
                      const Text& messageTitle);

}  // namespace kv
