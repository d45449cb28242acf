// The direct print of the open label with its stored settings, and the
// silent "-Print FILE" run built on it.
#pragma once

#include <string>

#include "printjob/job_engine.h"
#include "printjob/pdf_path.h"
#include "model/label_document.h"

namespace kv {

// Exit statuses of a silent run.
enum SilentPrintStatus : int {
  kSilentPrinted = 0,     // every label printed
  kSilentLoadFailed = 3,  // the label file could not be read
  kSilentRefused = 4,     // nothing printed: layout, copies, typed values, printer or resolution refused
  // The job stopped or failed part way, a barcode could not be drawn, or
  // the printer did not answer.
  kSilentNotPrinted = 5,
};

// Loads the label, prints it on the default printer (with no printer at
// all on the PDF-file printer, beside the label, said on standard error),
// asks nothing and returns the exit status. Each barcode that could not be
// drawn is said with its label, record and object.
int PrintJob_Silent(LabelDocument& doc, const std::string& labelPath);

// Says each barcode of a job that could not be drawn (the first few, with
// the label's file name, the record and the object's caption), then how
// many more there were.
void PrintJob_SayUndrawn(const UndrawnBarcodes& undrawn, const std::string& labelPath);

}  // namespace kv
