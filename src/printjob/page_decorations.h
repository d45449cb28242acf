// What every printed or previewed page carries after its labels: the page
// numbers (one per page, or one per label column on a label printer, with
// the production-line mark) and the page header (a text, an object of the
// label, or the header label merged from another file). Each drawer has a
// canvas twin (hundredths of a millimetre) and a printer twin (printer
// units); both place by the same arithmetic.
#pragma once

#include "model/common_records.h"
#include "output/label_context.h"
#include "model/label_document.h"

namespace kv {

class OutputTarget;
struct PrintJob;
struct PrintRun;

// The page-number text of number n: prefix + the styled number
// n + startNumber - 1 + suffix; empty when page numbers are off. The styled
// number is empty when the mark is on and hides it.
Text PageNumber_Format(LabelDocument& doc, int n);

namespace PrintEngine {

// The page's numbers of the job (as its pass draws it, with the run's
// paper, start position and corrections); with the
// production-line mark on, each shows the page's marks (first and last; a
// page whose last is empty shows its first twice).
void DrawPageNumbersOnCanvas(const PrintRun& run, LabelDocument& doc, OutputTarget& canvas, const PrintJob& job, int page,
                             const PageMarks& marks);
void PrintPageNumbers(const PrintRun& run, LabelDocument& doc, OutputTarget& printer, const PrintJob& job, int page,
                      const PageMarks& marks);

// The job's page header, its values read through the job's data reader.
// 1 done (or the header is off); 0 a header object or label was not drawn;
// -1 a value of the header was the abort marker (the job must stop).
int DrawPageHeaderOnCanvas(const PrintRun& run, LabelDocument& doc, OutputTarget& canvas, const PrintJob& job, int page);
int PrintPageHeader(const PrintRun& run, LabelDocument& doc, OutputTarget& printer, const PrintJob& job, int page);

// Second defining point minus the first (0.01 mm; negative when reversed).
float GetObjectWidth(LabelDocument& doc, int index);
float GetObjectHeight(LabelDocument& doc, int index);

}  // namespace PrintEngine

}  // namespace kv
